# Installs the build tree into a private prefix, then configures, builds and runs the
# outside project against it.
foreach(var BUILD_DIR PREFIX PROJECT_DIR WORK_DIR LOCALE_DIR GENERATOR)
    if(NOT DEFINED ${var})
        message(FATAL_ERROR "${var} not set")
    endif()
endforeach()

function(run)
    execute_process(COMMAND ${ARGN} RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
    if(NOT rc EQUAL 0)
        message(FATAL_ERROR "failed (${rc}): ${ARGN}\n${out}\n${err}")
    endif()
    set(last_output "${out}" PARENT_SCOPE)
endfunction()

file(REMOVE_RECURSE "${PREFIX}" "${WORK_DIR}")
run(${CMAKE_COMMAND} --install "${BUILD_DIR}" --prefix "${PREFIX}")
# A cross build hands its toolchain to the outside project and runs what that built,
# and the installed tool, through its emulator (both empty otherwise).
set(toolchain)
if(TOOLCHAIN_FILE)
    set(toolchain "-DCMAKE_TOOLCHAIN_FILE=${TOOLCHAIN_FILE}")
endif()
run(${CMAKE_COMMAND} -S "${PROJECT_DIR}" -B "${WORK_DIR}" -G "${GENERATOR}" "-DCMAKE_PREFIX_PATH=${PREFIX}" ${toolchain})
run(${CMAKE_COMMAND} --build "${WORK_DIR}")
run(${EMULATOR} "${WORK_DIR}/consumer" "${LOCALE_DIR}")
message("${last_output}")
# The installed tool finds the installed libraries by itself.
run(${EMULATOR} "${PREFIX}/bin/lyi18n" languages lyi18n-example --locale-dir "${LOCALE_DIR}")
if(NOT last_output MATCHES "de\nen_US\n")
    message(FATAL_ERROR "installed lyi18n answered: ${last_output}")
endif()
