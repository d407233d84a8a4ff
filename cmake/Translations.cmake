# The program's translations: Hungarian and Romanian (the texts are written in English).
# `update_translations` runs lupdate over every source, form and header of the program into the .ts files;
# the build compiles them into <build>/src/translations, where the program looks for them beside itself.
find_package(Qt6 REQUIRED COMPONENTS LinguistTools)

set(ZN_TS_FILES
    ${PROJECT_SOURCE_DIR}/resources/translations/zentrio_hu.ts
    ${PROJECT_SOURCE_DIR}/resources/translations/zentrio_ro.ts)
set(ZN_QM_DIR ${PROJECT_BINARY_DIR}/src/translations)
set_source_files_properties(${ZN_TS_FILES} PROPERTIES OUTPUT_LOCATION ${ZN_QM_DIR})

file(GLOB_RECURSE zn_translated_sources CONFIGURE_DEPENDS
    ${PROJECT_SOURCE_DIR}/src/*.cpp ${PROJECT_SOURCE_DIR}/src/*.h ${PROJECT_SOURCE_DIR}/src/*.ui)
# No line numbers in the .ts files: an edit elsewhere in a source then leaves them alone.
qt_add_lupdate(zentrio-notifier TS_FILES ${ZN_TS_FILES} SOURCES ${zn_translated_sources}
    OPTIONS -no-obsolete -locations none)
qt_add_lrelease(zentrio-notifier TS_FILES ${ZN_TS_FILES} QM_FILES_OUTPUT_VARIABLE ZN_QM_FILES)

include(GNUInstallDirs)
install(FILES ${ZN_QM_FILES} DESTINATION ${CMAKE_INSTALL_DATADIR}/zentrio-notifier/translations)
