# Builds discarded.cpp with the compiler of the build and warnings as errors (cmake -P):
# as written it must build; with LYTEST_MISUSE it must fail with one error about the
# discarded result on each line marked "discarded", and with nothing else.
foreach(var COMPILER SOURCE INCLUDES)
    if(NOT DEFINED ${var})
        message(FATAL_ERROR "${var} not set")
    endif()
endforeach()

set(flags -std=c++17 -fsyntax-only -fPIC -Wall -Wextra -Werror ${DEFINES})
foreach(dir IN LISTS INCLUDES)
    list(APPEND flags "-I${dir}")
endforeach()

execute_process(COMMAND ${COMPILER} ${flags} "${SOURCE}" RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE out)
if(NOT rc EQUAL 0)
    message(FATAL_ERROR "the results used as intended do not build:\n${out}")
endif()

execute_process(COMMAND ${COMPILER} ${flags} -DLYTEST_MISUSE "${SOURCE}"
                RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE out)
if(rc EQUAL 0)
    message(FATAL_ERROR "discarded results built without an error:\n${out}")
endif()

# The lines that must be reported, those of the locale data only when it is built.
file(STRINGS "${SOURCE}" lines)
set(number 0)
set(expected)
set(in_localedata FALSE)
foreach(line IN LISTS lines)
    math(EXPR number "${number} + 1")
    if(line MATCHES "^#ifdef LYTEST_LOCALEDATA")
        set(in_localedata TRUE)
    elseif(line MATCHES "^#endif")
        set(in_localedata FALSE)
    elseif(line MATCHES "// discarded$" AND (NOT in_localedata OR DEFINES MATCHES "LYTEST_LOCALEDATA"))
        list(APPEND expected ${number})
    endif()
endforeach()
get_filename_component(name "${SOURCE}" NAME)
foreach(number IN LISTS expected)
    # GCC: "ignoring return value of ..., declared with attribute 'nodiscard'"; clang:
    # "ignoring return value of function declared with 'nodiscard' attribute".
    if(NOT out MATCHES "${name}:${number}:[0-9]+: error: ignoring return value[^\n]*nodiscard")
        message(FATAL_ERROR "line ${number} of ${name} throws a result away without an error:\n${out}")
    endif()
endforeach()
string(REGEX MATCHALL "${name}:[0-9]+:[0-9]+: error:" errors "${out}")
list(LENGTH errors found)
list(LENGTH expected wanted)
if(NOT found EQUAL wanted)
    message(FATAL_ERROR "expected ${wanted} errors, found ${found}:\n${out}")
endif()
message("${wanted} discarded results reported")
