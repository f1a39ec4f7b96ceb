# lyi18n check: each row runs the checker on fixtures from check/ and compares the exit
# code and the exact output with check/<row>.expected. The rules themselves are the
# table of tst_lyi18ncheck; these rows are about the output, the options and bad input.
set(_check_dir "${CMAKE_CURRENT_LIST_DIR}/check")
set(_check_runner "${CMAKE_CURRENT_LIST_DIR}/run_check.cmake")
function(lyi18n_add_check_test name expect_rc)
    cmake_parse_arguments(ARG "" "BIG" "" ${ARGN})
    # A megabyte fixture is written into the build tree by the runner.
    string(REPLACE ";" "|" _args "${ARG_UNPARSED_ARGUMENTS}")
    set(_big)
    set(_dir "${_check_dir}")
    if(ARG_BIG)
        set(_big "-DBIG=${CMAKE_CURRENT_BINARY_DIR}/${ARG_BIG}")
        set(_dir "${CMAKE_CURRENT_BINARY_DIR}")
    endif()
    add_test(NAME tool_check_${name}
        COMMAND ${CMAKE_COMMAND} -DTOOL=$<TARGET_FILE:lyi18n> "-DDIR=${_dir}" "-DARGS=${_args}"
                -DEXPECT_RC=${expect_rc} "-DEXPECTED=${_check_dir}/${name}.expected" ${_big}
                -P "${_check_runner}")
    set_tests_properties(tool_check_${name} PROPERTIES ENVIRONMENT "LANG=;LC_ALL=C.UTF-8;LANGUAGE=")
endfunction()

# Output and options.
lyi18n_add_check_test(several_files 1 accelerators.po scripted.po)
lyi18n_add_check_test(json 1 --json markers.pot tags.po)
lyi18n_add_check_test(errors_as_warnings 0 --errors-as-warnings scripted.po)
# Bad input: a clear message and a failure, never a crash.
lyi18n_add_check_test(invalid_utf8 1 invalid-utf8.po)
lyi18n_add_check_test(not_po 1 not-po.po)
lyi18n_add_check_test(unreadable 1 no-such-file.po)
lyi18n_add_check_test(big_translation 1 big.po BIG big.po)
lyi18n_add_check_test(no_files 1)
