# Builds the extraction target made with lyi18n_extract_messages() for sample.cpp and
# sample.qml and compares the template with expected.pot: the keywords of all sixteen
# creation functions, the QML family, Qt's calls, translator comments, and a header
# without a creation date; the target has checked the template. Then runs the README's recipe without CMake on the same
# sources and compares its template with the helper's.
file(REMOVE "${OUTPUT}" "${RECIPE_OUTPUT}")
execute_process(COMMAND "${CMAKE_COMMAND}" --build "${BUILD_DIR}" --target "${TARGET}"
                RESULT_VARIABLE _result OUTPUT_VARIABLE _log ERROR_VARIABLE _log)
if(NOT _result EQUAL 0)
    message(FATAL_ERROR "building ${TARGET} failed:\n${_log}")
endif()
# The target checks the template it made.
if(NOT _log MATCHES "sample\\.pot: 0 translated, 0 fuzzy, [0-9]+ untranslated, 0 errors, 0 warnings")
    message(FATAL_ERROR "the template was not checked:\n${_log}")
endif()
file(READ "${OUTPUT}" _actual)
file(READ "${EXPECTED}" _expected)
if(NOT _actual STREQUAL _expected)
    message(FATAL_ERROR "${OUTPUT} differs from ${EXPECTED}:\n${_actual}")
endif()

# The recipe, as the README gives it (keyword files from the package's CMake directory).
file(STRINGS "${CMAKE_DIR}/lyi18n-xgettext-keywords.txt" _cpp_keywords)
file(STRINGS "${CMAKE_DIR}/lyi18n-xgettext-qml-keywords.txt" _qml_keywords)
set(_common --from-code=UTF-8 --force-po --add-comments --add-location=file --package-name=LyI18nTest --package-version=1.0
            "--output=${RECIPE_OUTPUT}")
foreach(_step
        "--language=C++;${_cpp_keywords};${_common};sample.cpp"
        "--language=JavaScript;${_qml_keywords};--join-existing;${_common};sample.qml")
    execute_process(COMMAND xgettext ${_step} WORKING_DIRECTORY "${SOURCE_DIR}" RESULT_VARIABLE _result
                    ERROR_VARIABLE _log)
    if(NOT _result EQUAL 0)
        message(FATAL_ERROR "xgettext failed:\n${_log}")
    endif()
endforeach()
execute_process(COMMAND "${CMAKE_COMMAND}" "-DLYI18N_POT_FILE=${RECIPE_OUTPUT}"
                -P "${CMAKE_DIR}/lyi18n-po-tools.cmake" RESULT_VARIABLE _result)
file(READ "${RECIPE_OUTPUT}" _recipe)
# The helper's template differs only by its first line, the note saying which target made it.
string(REGEX REPLACE "^# [^\n]*\n#\n" "" _helper "${_actual}")
if(NOT _result EQUAL 0 OR NOT _recipe STREQUAL _helper)
    message(FATAL_ERROR "the README's recipe gives another template:\n${_recipe}")
endif()
