# The translation cycle of docs/translating.md, from the installed package, on the
# standalone application: install the library into a private prefix, configure the
# application against it, extract, start two languages, translate, build with the
# check, change a source text, update (fuzzy entries with the previous text), install
# the application into a prefix of its own and run it with only the language and the
# platform in its environment.
include("${CMAKE_CURRENT_LIST_DIR}/common.cmake")
require_variables(BUILD_DIR WORK APP_SOURCE FIXTURES GENERATOR)

function(expect text pattern what)
    if(NOT text MATCHES "${pattern}")
        message(FATAL_ERROR "${what}: no match for \"${pattern}\" in:\n${text}")
    endif()
endfunction()

set(lib_prefix "${WORK}/lyi18n")
set(app_prefix "${WORK}/app-prefix")
set(src "${WORK}/standaloneapp")
set(build "${WORK}/build")
file(REMOVE_RECURSE "${WORK}")
run(${CMAKE_COMMAND} --install "${BUILD_DIR}" --prefix "${lib_prefix}")
# The library's own catalogs are installed in its prefix: the application must find them
# there without XDG_DATA_DIRS.
if(NOT EXISTS "${lib_prefix}/share/locale/de/LC_MESSAGES/lyi18n6.mo")
    message(FATAL_ERROR "the library's German catalog is not installed in ${lib_prefix}")
endif()

# The application's sources without their translations.
file(COPY "${APP_SOURCE}/" DESTINATION "${src}")
file(GLOB shipped "${src}/po/*")
file(REMOVE ${shipped})

run(${CMAKE_COMMAND} -S "${src}" -B "${build}" -G "${GENERATOR}" "-DCMAKE_PREFIX_PATH=${lib_prefix}" ${toolchain})
run(${CMAKE_COMMAND} --build "${build}" --target standaloneapp_pot)
file(READ "${src}/po/standaloneapp.pot" pot)
expect("${pot}" "msgctxt \"verb\"\nmsgid \"Search\"" "tr() with a disambiguation")
expect("${pot}" "#: qml/Main.qml\nmsgid \"Welcome\"" "qsTr()")
expect("${pot}" "#\\. The window title\n" "Qt-style comment")

# Start two languages with the documented command, then translate (this test's own
# translations are its fixtures, taken as a compendium).
foreach(lang de fr)
    run(msginit --no-translator --locale=${lang} --input=${src}/po/standaloneapp.pot --output=${src}/po/${lang}.po)
    run(msgcat --use-first "${src}/po/${lang}.po" "${FIXTURES}/${lang}.po" -o "${src}/po/${lang}.po")
endforeach()

# The build picks the new files up by itself and checks them.
run(${CMAKE_COMMAND} --build "${build}")
expect("${last_output}" "po/de.po: 15 translated, 0 fuzzy, 0 untranslated, 0 errors, 0 warnings" "checked build")
expect("${last_output}" "po/fr.po: 15 translated, 0 fuzzy, 0 untranslated, 0 errors, 1 warnings" "checked build")
# The build tree lays the program and its catalogs out as the installation does, so the
# program shows its translations from there, with only the language in its environment.
if(NOT EXISTS "${build}/share/locale/de/LC_MESSAGES/standaloneapp.mo")
    message(FATAL_ERROR "the build tree has no catalogs in share/locale")
endif()
run(env -i LANGUAGE=de QT_QPA_PLATFORM=offscreen ${EMULATOR} "${build}/bin/standaloneapp" --selftest)
expect("${last_output}" "^Notizen\n3 Notizen\nAutor: Bruno\n" "German run in the build tree")
expect("${last_output}" "\nSuchen\nWillkommen\nNotizeditor\n" "German run in the build tree")

# A translation error fails the build.
file(READ "${src}/po/de.po" de)
string(REPLACE "msgstr \"Autor: %1\"" "msgstr \"Autor: %3\"" broken "${de}")
file(WRITE "${src}/po/de.po" "${broken}")
execute_process(COMMAND ${CMAKE_COMMAND} --build "${build}" RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE out)
if(rc EQUAL 0)
    message(FATAL_ERROR "a translation with an invented placeholder was built:\n${out}")
endif()
expect("${out}" "de.po:[0-9]+: error: placeholder %3 not in the source text" "failed check")
# With the check turned into warnings the same file builds, and the finding is shown.
run(${CMAKE_COMMAND} -DLYI18N_CHECK_CATALOGS=WARNING "${build}")
run(${CMAKE_COMMAND} --build "${build}")
expect("${last_output}" "de.po:[0-9]+: warning: placeholder %3 not in the source text" "check as warnings")
run(${CMAKE_COMMAND} -DLYI18N_CHECK_CATALOGS=ERROR "${build}")
file(WRITE "${src}/po/de.po" "${de}")

# A source change, then the update: the changed text becomes a fuzzy entry that keeps
# the previous source text.
file(READ "${src}/src/notewindow.cpp" code)
string(REPLACE "\"Author: %1\"" "\"Author of the note: %1\"" code "${code}")
file(WRITE "${src}/src/notewindow.cpp" "${code}")
run(${CMAKE_COMMAND} --build "${build}" --target standaloneapp_pot)
run(${CMAKE_COMMAND} --build "${build}" --target standaloneapp_catalogs_update)
file(READ "${src}/po/de.po" de)
expect("${de}" "#, fuzzy\n#\\| msgctxt \"@label\"\n#\\| msgid \"Author: %1\"\nmsgctxt \"@label\"\nmsgid \"Author of the note: %1\"\nmsgstr \"Autor: %1\"" "fuzzy entry")
file(GLOB backups "${src}/po/*~")
if(backups)
    message(FATAL_ERROR "the update left backup files: ${backups}")
endif()
run(${CMAKE_COMMAND} --build "${build}" --target standaloneapp_catalogs_statistics)
expect("${last_output}" "de.po: 14 translated messages, 1 fuzzy translation" "statistics")
run(${CMAKE_COMMAND} --build "${build}")

# Installed into a prefix of its own, run with the language and the platform as its
# whole environment: it finds the LyI18n libraries of their private prefix and its own
# catalogs beside itself.
run(${CMAKE_COMMAND} --install "${build}" --prefix "${app_prefix}")
run(env -i LANGUAGE=de QT_QPA_PLATFORM=offscreen
    ${EMULATOR} "${app_prefix}/bin/standaloneapp" --selftest)
expect("${last_output}" "^Notizen\n3 Notizen\nAuthor of the note: Bruno\nIn „/tmp/notes.txt“ gespeichert\n&Speichern\n<html>Drücken Sie <b>Strg\\+S</b> zum Speichern</html>\n" "German run")
expect("${last_output}" "\nSuchen\nWillkommen\nNotizeditor\n2 Anhänge\n<html>Wählen Sie <i>Datei→Öffnen</i>, um eine Notiz zu laden</html>\n" "German run")
run(env -i LANGUAGE=fr QT_QPA_PLATFORM=offscreen
    ${EMULATOR} "${app_prefix}/bin/standaloneapp" --selftest)
expect("${last_output}" "^Notes\n3 notes\nAuthor of the note: Bruno\nEnregistré dans « /tmp/notes.txt »\n" "French run")
expect("${last_output}" "2 notes ont été supprimées de Inbox\n" "French run")
message("${last_output}")
