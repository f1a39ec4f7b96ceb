# Installs the build tree into a private prefix, then configures, builds and runs the
# outside project against it.
include("${CMAKE_CURRENT_LIST_DIR}/common.cmake")
require_variables(BUILD_DIR PREFIX PROJECT_DIR WORK_DIR LOCALE_DIR GENERATOR)

file(REMOVE_RECURSE "${PREFIX}" "${WORK_DIR}" "${WORK_DIR}-no-gettext")
run(${CMAKE_COMMAND} --install "${BUILD_DIR}" --prefix "${PREFIX}")
# A machine without the gettext programs still configures a project that calls no
# catalog function: the tools are looked up only when a function needs them.
file(WRITE "${WORK_DIR}-no-gettext/CMakeLists.txt"
     "cmake_minimum_required(VERSION 3.25)\nproject(NoGettext CXX)\nfind_package(LyI18n REQUIRED)\n")
# No search path outside the ones given: msgfmt cannot be found.
set(no_search -DCMAKE_FIND_USE_SYSTEM_ENVIRONMENT_PATH=OFF -DCMAKE_FIND_USE_CMAKE_SYSTEM_PATH=OFF
    "-DCMAKE_CXX_COMPILER=${CXX_COMPILER}" "-DCMAKE_MAKE_PROGRAM=${MAKE_PROGRAM}" "-DQt6_DIR=${QT6_DIR}"
    "-DCMAKE_PREFIX_PATH=${PREFIX}" ${toolchain})
run(${CMAKE_COMMAND} -S "${WORK_DIR}-no-gettext" -B "${WORK_DIR}-no-gettext/build" -G "${GENERATOR}" ${no_search})
# ... and a catalog function then names the package to install.
file(APPEND "${WORK_DIR}-no-gettext/CMakeLists.txt" "lyi18n_add_catalogs(c DOMAIN d PO_DIR po)\n")
execute_process(COMMAND ${CMAKE_COMMAND} -S "${WORK_DIR}-no-gettext" -B "${WORK_DIR}-no-gettext/build2"
                -G "${GENERATOR}" ${no_search}
                RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE out)
if(rc EQUAL 0 OR NOT out MATCHES "program msgfmt was not found" OR NOT out MATCHES "Debian package[ \n]+\"gettext\"")
    message(FATAL_ERROR "a catalog function without msgfmt:\n${out}")
endif()

run(${CMAKE_COMMAND} -S "${PROJECT_DIR}" -B "${WORK_DIR}" -G "${GENERATOR}" "-DCMAKE_PREFIX_PATH=${PREFIX}"
    "-DWITH_LAYOUTCHECK=${WITH_LAYOUTCHECK}" ${toolchain})
run(${CMAKE_COMMAND} --build "${WORK_DIR}")
run(${EMULATOR} "${WORK_DIR}/consumer" "${LOCALE_DIR}")
message("${last_stdout}")
# Built for a cross target too; run on the host only, where Qt's offscreen platform is
# known to draw.
if(WITH_LAYOUTCHECK AND NOT EMULATOR)
    run(${CMAKE_COMMAND} -E env QT_QPA_PLATFORM=offscreen "${WORK_DIR}/consumer_layoutcheck")
    message("${last_stdout}")
endif()
# The installed tool finds the installed libraries by itself.
run(${EMULATOR} "${PREFIX}/bin/lyi18n" languages lyi18n-example --locale-dir "${LOCALE_DIR}")
if(NOT last_stdout MATCHES "de\nen_US\n")
    message(FATAL_ERROR "installed lyi18n answered: ${last_stdout}")
endif()
