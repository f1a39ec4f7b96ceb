# Runs `lyi18n check` in the fixture directory and compares its exit code and its whole
# output with the expected ones. A BIG fixture is written first: a translation of more
# than a megabyte, too large to keep in the source tree.
foreach(var TOOL DIR ARGS EXPECT_RC EXPECTED)
    if(NOT DEFINED ${var})
        message(FATAL_ERROR "${var} not set")
    endif()
endforeach()
if(DEFINED BIG)
    string(REPEAT "x" 1100000 _text)
    file(WRITE "${BIG}" "msgid \"\"\nmsgstr \"\"\n\"Content-Type: text/plain; charset=UTF-8\\n\"\n\nmsgid \"Big\"\nmsgstr \"${_text}\"\n")
endif()
string(REPLACE "|" ";" ARGS "${ARGS}")
execute_process(COMMAND "${TOOL}" check ${ARGS} WORKING_DIRECTORY "${DIR}"
                RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
file(READ "${EXPECTED}" expected)
if(NOT rc STREQUAL EXPECT_RC OR NOT out STREQUAL expected)
    message(FATAL_ERROR "exit code ${rc} (expected ${EXPECT_RC}); output:\n${out}${err}\nexpected:\n${expected}")
endif()
