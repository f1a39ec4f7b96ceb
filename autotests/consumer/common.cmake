# Helpers of the scripts that drive an installed package from the outside (cmake -P).

# Stops unless every named variable was given with -D.
function(require_variables)
    foreach(var IN LISTS ARGN)
        if(NOT DEFINED ${var})
            message(FATAL_ERROR "${var} not set")
        endif()
    endforeach()
endfunction()

# Runs a command that must succeed; last_output is what it printed (standard output,
# then standard error), last_stdout its standard output alone.
function(run)
    execute_process(COMMAND ${ARGN} RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
    if(NOT rc EQUAL 0)
        message(FATAL_ERROR "failed (${rc}): ${ARGN}\n${out}\n${err}")
    endif()
    set(last_output "${out}${err}" PARENT_SCOPE)
    set(last_stdout "${out}" PARENT_SCOPE)
endfunction()

# A cross build hands its toolchain (TOOLCHAIN_FILE) to the outside project, and runs
# what that built through its emulator (EMULATOR); both are empty otherwise.
set(toolchain)
if(TOOLCHAIN_FILE)
    set(toolchain "-DCMAKE_TOOLCHAIN_FILE=${TOOLCHAIN_FILE}")
endif()
