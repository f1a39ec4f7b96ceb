# The statistics and update steps of the catalog targets (lyi18n-po-tools.cmake) on
# copies of po-tools/: statistics count the template's messages that a file lacks as
# untranslated, and the update says which files it changed and which it left alone.
#   cmake -DSCRIPT=<lyi18n-po-tools.cmake> -DFIXTURES=<dir> -DWORK=<dir> -DMSGFMT=... -DMSGMERGE=... -DMSGCMP=... -P run_po_tools.cmake
foreach(var SCRIPT FIXTURES WORK MSGFMT MSGMERGE MSGCMP)
    if(NOT DEFINED ${var})
        message(FATAL_ERROR "${var} not set")
    endif()
endforeach()
file(REMOVE_RECURSE "${WORK}")
file(COPY "${FIXTURES}/" DESTINATION "${WORK}")
# Escaped: the list must reach the script as one argument.
set(files "${WORK}/de.po\\;${WORK}/fr.po")

function(step expected)
    execute_process(COMMAND ${CMAKE_COMMAND} ${ARGN} -P "${SCRIPT}"
                    RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE out)
    if(NOT rc EQUAL 0 OR NOT out STREQUAL expected)
        message(FATAL_ERROR "exit code ${rc}; output:\n${out}\nexpected:\n${expected}")
    endif()
endfunction()

step("${WORK}/de.po: 3 translated messages.\n${WORK}/fr.po: 1 translated message, 2 untranslated messages (2 missing from the file).\n"
     -DLYI18N_MODE=statistics "-DLYI18N_PO_FILES=${files}" "-DLYI18N_MSGFMT=${MSGFMT}"
     "-DLYI18N_TEMPLATE=${WORK}/app.pot" "-DLYI18N_MSGCMP=${MSGCMP}")
# Without a template nothing can be missing, and the statistics say so.
step("No template ${WORK}/none.pot: messages missing from a file are not counted.\n${WORK}/de.po: 3 translated messages.\n${WORK}/fr.po: 1 translated message.\n"
     -DLYI18N_MODE=statistics "-DLYI18N_PO_FILES=${files}" "-DLYI18N_MSGFMT=${MSGFMT}"
     "-DLYI18N_TEMPLATE=${WORK}/none.pot" "-DLYI18N_MSGCMP=${MSGCMP}")
step("unchanged ${WORK}/de.po\nupdated ${WORK}/fr.po\n1 updated, 1 unchanged\n"
     -DLYI18N_MODE=update "-DLYI18N_TEMPLATE=${WORK}/app.pot" "-DLYI18N_PO_FILES=${files}" "-DLYI18N_MSGMERGE=${MSGMERGE}")
# After the update the missing messages are in the file, untranslated.
step("${WORK}/de.po: 3 translated messages.\n${WORK}/fr.po: 1 translated message, 2 untranslated messages.\n"
     -DLYI18N_MODE=statistics "-DLYI18N_PO_FILES=${files}" "-DLYI18N_MSGFMT=${MSGFMT}"
     "-DLYI18N_TEMPLATE=${WORK}/app.pot" "-DLYI18N_MSGCMP=${MSGCMP}")
step("unchanged ${WORK}/de.po\nunchanged ${WORK}/fr.po\n0 updated, 2 unchanged\n"
     -DLYI18N_MODE=update "-DLYI18N_TEMPLATE=${WORK}/app.pot" "-DLYI18N_PO_FILES=${files}" "-DLYI18N_MSGMERGE=${MSGMERGE}")
