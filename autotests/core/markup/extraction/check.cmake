# Builds the extraction target made with lyi18n_extract_messages() for sample.cpp and
# compares the template with expected.pot: the keywords of all sixteen creation
# functions, translator comments, and a header without a creation date.
file(REMOVE "${OUTPUT}")
execute_process(COMMAND "${CMAKE_COMMAND}" --build "${BUILD_DIR}" --target "${TARGET}"
                RESULT_VARIABLE _result OUTPUT_VARIABLE _log ERROR_VARIABLE _log)
if(NOT _result EQUAL 0)
    message(FATAL_ERROR "building ${TARGET} failed:\n${_log}")
endif()
file(READ "${OUTPUT}" _actual)
file(READ "${EXPECTED}" _expected)
if(NOT _actual STREQUAL _expected)
    message(FATAL_ERROR "${OUTPUT} differs from ${EXPECTED}:\n${_actual}")
endif()
