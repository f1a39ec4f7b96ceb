# Installs the build tree into a private prefix and runs the QML test against the
# module installed there.
foreach(var BUILD_DIR PREFIX QML_DIR LIB_DIR TEST)
    if(NOT DEFINED ${var})
        message(FATAL_ERROR "${var} not set")
    endif()
endforeach()

file(REMOVE_RECURSE "${PREFIX}")
execute_process(COMMAND ${CMAKE_COMMAND} --install "${BUILD_DIR}" --prefix "${PREFIX}"
    RESULT_VARIABLE rc OUTPUT_QUIET ERROR_VARIABLE err)
if(NOT rc EQUAL 0)
    message(FATAL_ERROR "install failed (${rc}):\n${err}")
endif()
if(NOT EXISTS "${PREFIX}/${QML_DIR}")
    message(FATAL_ERROR "nothing installed in ${PREFIX}/${QML_DIR}")
endif()

set(ENV{LYTEST_QML_IMPORT_DIR} "${PREFIX}/${QML_DIR}")
# The plug-in finds the locale-data library through its own run path, and that
# library the core library beside it.
# In a cross build the test runs under the build's emulator (EMULATOR is empty otherwise).
execute_process(COMMAND ${EMULATOR} "${TEST}" RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
    message(FATAL_ERROR "the QML test failed against the installed module (${rc})")
endif()
