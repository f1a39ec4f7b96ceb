# Tests of the lyi18n tool: each tool_<command>.cmake file registers the checks of
# one subcommand with lyi18n_add_tool_test(). Included by autotests/tools (the tool of
# this build) and by autotests/installed (the installed tool), which both name the tool
# as the executable target lyi18n and set LYI18N_EXAMPLE_LOCALE_DIR to the compiled
# example catalogs.
#
# The tool runs as for a user with no locale settings at all, on the system's data
# directory, with data and cache directories of its own in the build tree (the checks
# share them and may build the ISO cache at the same moment, as separate processes would).
function(lyi18n_add_tool_test name)
    cmake_parse_arguments(ARG "" "EXPECT" "ARGS" ${ARGN})
    add_test(NAME tool_${name} COMMAND lyi18n ${ARG_ARGS})
    set_tests_properties(tool_${name} PROPERTIES
        ENVIRONMENT "LANG=;LC_ALL=;LC_MESSAGES=;LANGUAGE=;XDG_DATA_DIRS=/usr/share;XDG_DATA_HOME=${CMAKE_CURRENT_BINARY_DIR}/tool-data;XDG_CACHE_HOME=${CMAKE_CURRENT_BINARY_DIR}/tool-cache"
        PASS_REGULAR_EXPRESSION "${ARG_EXPECT}")
endfunction()

# lyi18n_add_tool_exit_test(<name> ARGS <args>... EXIT <code> STDOUT <regex> STDERR <regex>)
# checks the exit code and each output stream on its own.
function(lyi18n_add_tool_exit_test name)
    cmake_parse_arguments(ARG "" "EXIT;STDOUT;STDERR" "ARGS" ${ARGN})
    add_test(NAME tool_${name}
        COMMAND ${CMAKE_COMMAND} "-DTOOL=$<TARGET_FILE:lyi18n>" "-DEXIT=${ARG_EXIT}" "-DSTDOUT=${ARG_STDOUT}"
                "-DSTDERR=${ARG_STDERR}" -P "${CMAKE_CURRENT_FUNCTION_LIST_DIR}/run_tool.cmake" -- ${ARG_ARGS})
    set_tests_properties(tool_${name} PROPERTIES
        ENVIRONMENT "LANG=;LC_ALL=;LC_MESSAGES=;LANGUAGE=;XDG_DATA_DIRS=/usr/share;XDG_DATA_HOME=${CMAKE_CURRENT_BINARY_DIR}/tool-data;XDG_CACHE_HOME=${CMAKE_CURRENT_BINARY_DIR}/tool-cache")
endfunction()

file(GLOB _tool_tests CONFIGURE_DEPENDS "${CMAKE_CURRENT_LIST_DIR}/tool_*.cmake")
foreach(_file IN LISTS _tool_tests)
    include("${_file}")
endforeach()
