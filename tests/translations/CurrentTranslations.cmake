# Runs lupdate over the program's sources into copies of the .ts files, then checks the copies: a text that
# the sources gained without a translation shows up as unfinished.
# -D LUPDATE=... -D CHECKER=... -D SOURCE_DIR=<project> -D WORK_DIR=<scratch folder>
file(REMOVE_RECURSE ${WORK_DIR})
file(MAKE_DIRECTORY ${WORK_DIR})
file(GLOB ts_files ${SOURCE_DIR}/resources/translations/*.ts)
set(copies)
foreach(ts ${ts_files})
    get_filename_component(name ${ts} NAME)
    file(COPY_FILE ${ts} ${WORK_DIR}/${name})
    list(APPEND copies ${WORK_DIR}/${name})
endforeach()
# The same options as the update_translations target.
execute_process(COMMAND ${LUPDATE} -no-obsolete -locations none ${SOURCE_DIR}/src -ts ${copies}
    RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)
if(NOT result EQUAL 0)
    message(FATAL_ERROR "lupdate failed:\n${output}")
endif()
execute_process(COMMAND ${CHECKER} ${copies} RESULT_VARIABLE result)
if(NOT result EQUAL 0)
    message(FATAL_ERROR "Texts of the sources lack a translation: build the update_translations target, "
        "translate in resources/translations/*.ts (Qt Linguist) and commit them.")
endif()
