# Installation of what ships beside the program, and the Debian package (`cpack` in the build folder).
# The program finds its shipped files in <prefix>/share/zentrio-notifier, relative to its own folder.
include(GNUInstallDirs)

set(ZN_APP_ID example.zentrio.Notifier)
install(FILES ${PROJECT_SOURCE_DIR}/resources/${ZN_APP_ID}.desktop
    DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${PROJECT_SOURCE_DIR}/resources/${ZN_APP_ID}.metainfo.xml
    DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
install(FILES ${PROJECT_SOURCE_DIR}/resources/zentrio-notifier.svg
    DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
# The tray icon's own drawings at the sizes panels and notices use, sharper there than the scaled picture.
# The desktop's notification service finds the program's icon by this name.
foreach(size 16 22 24 32 48)
    if(size EQUAL 16)
        set(picture default.png)
    else()
        set(picture default-${size}.png)
    endif()
    install(FILES ${PROJECT_SOURCE_DIR}/resources/shell/${picture}
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps RENAME zentrio-notifier.png)
endforeach()
# Debian keeps every package's licence terms beside its documentation.
install(FILES ${PROJECT_SOURCE_DIR}/resources/package/copyright
    DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/zentrio-notifier)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME zentrio-notifier)
set(CPACK_PACKAGE_VENDOR Zentrio)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Tasks, alerts and time tracking of the Zentrio service in the tray")
string(CONCAT CPACK_PACKAGE_DESCRIPTION
    "The desktop companion of the Zentrio web service. It lives in the notification area, turns new log\n"
    "events into a blinking icon, a balloon and a sound, raises alerts for tasks that fall due, shows\n"
    "today's tasks as a check list and tracks working time by status.")
set(CPACK_PACKAGE_CONTACT "Zentrio Notifier developers <notifier@zentrio.example>")
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "https://zentrio.example/")
# The libraries' packages come from dpkg-shlibdeps (dpkg-dev); these are what no library link shows:
# the trusted certificates for the service's TLS.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "ca-certificates")
# Qt's own texts (standard buttons) in Hungarian and Romanian, and Qt's Wayland platform: without it a
# Wayland session runs the program through XWayland.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "qt6-translations-l10n, qt6-wayland")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
include(CPack)
