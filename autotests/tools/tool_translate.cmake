# The user's environment has no LANG at all here: the tool must still translate.
set(_locale "--locale-dir=${LYI18N_EXAMPLE_LOCALE_DIR}")
lyi18n_add_tool_test(translate_plural_pl
    ARGS translate -d lyi18n-example ${_locale} -l pl -p "%1 files were copied to %2." -n 5 -a /tmp
         "%1 file was copied to %2."
    EXPECT "^5 plików zostało skopiowanych do /tmp\\.\n$")
lyi18n_add_tool_test(translate_plural_de_one
    ARGS translate -d lyi18n-example ${_locale} -l de -p "%1 files were copied to %2." -n 1 -a /tmp
         "%1 file was copied to %2."
    EXPECT "^1 Datei wurde nach /tmp kopiert\\.\n$")
lyi18n_add_tool_test(translate_context
    ARGS translate -d lyi18n-example ${_locale} -l fr -c @action:button Open
    EXPECT "^Ouvrir\n$")
# A message that the first language's catalog lacks comes from the next language's.
lyi18n_add_catalogs(tool_fallback_catalogs DOMAIN lyfallback PO_DIR "${CMAKE_CURRENT_LIST_DIR}/fallback"
                    OUTPUT_DIR "${CMAKE_CURRENT_BINARY_DIR}/fallback" CHECK OFF)
lyi18n_add_tool_test(translate_fallback_language
    ARGS translate -d lyfallback "--locale-dir=${CMAKE_CURRENT_BINARY_DIR}/fallback" -l pl:de -c @info:status Open
    EXPECT "^Geöffnet\n$")
lyi18n_add_tool_test(translate_source_language
    ARGS translate -d lyi18n-example ${_locale} -l en_US:de "Hello, %1!" -a World
    EXPECT "^Hello, World!\n$")
lyi18n_add_tool_test(languages
    ARGS languages lyi18n-example ${_locale}
    EXPECT "^de\nen_US\nfr\npl\n$")

# A locale directory that is not there is an error; a domain without any catalog in the
# requested languages answers the source text with a note.
lyi18n_add_tool_exit_test(translate_missing_locale_dir
    ARGS translate -d lyi18n-example --locale-dir=/nonexistent/locale -l de Open
    EXIT 1 STDOUT "^$" STDERR "^translate: the locale directory \"/nonexistent/locale\" does not exist\n$")
lyi18n_add_tool_exit_test(translate_locale_dir_is_a_file
    ARGS translate -d lyi18n-example "--locale-dir=${CMAKE_CURRENT_LIST_FILE}" -l de Open
    EXIT 1 STDOUT "^$"
    STDERR "^translate: the locale directory \"${CMAKE_CURRENT_LIST_FILE}\" is not a directory\n$")
lyi18n_add_tool_exit_test(translate_no_catalog_in_languages
    ARGS translate -d lyi18n-example ${_locale} -l sv:fi Open
    EXIT 0 STDOUT "^Open\n$"
    STDERR "^translate: note: the domain \"lyi18n-example\" has no catalog in any of the languages sv:fi\n$")
lyi18n_add_tool_exit_test(translate_catalog_in_a_fallback_language
    ARGS translate -d lyi18n-example ${_locale} -l sv:de -c @info:status Open
    EXIT 0 STDOUT "^Geöffnet\n$" STDERR "^$")

# A damaged catalog: the library warns and leaves it out, the check names what is wrong.
set(_damaged "${CMAKE_CURRENT_BINARY_DIR}/damaged")
add_custom_command(OUTPUT "${_damaged}/xx/LC_MESSAGES/lyi18n-example.mo"
    COMMAND ${CMAKE_COMMAND} -E make_directory "${_damaged}/xx/LC_MESSAGES"
    COMMAND head -c 20 "${LYI18N_EXAMPLE_LOCALE_DIR}/de/LC_MESSAGES/lyi18n-example.mo"
            > "${_damaged}/xx/LC_MESSAGES/lyi18n-example.mo"
    DEPENDS lyi18n_example_catalogs
    VERBATIM)
add_custom_target(tool_damaged_catalog ALL DEPENDS "${_damaged}/xx/LC_MESSAGES/lyi18n-example.mo")
set(_damaged_file "${_damaged}/xx/LC_MESSAGES/lyi18n-example.mo")
lyi18n_add_tool_exit_test(translate_damaged_catalog
    ARGS translate -d lyi18n-example "--locale-dir=${_damaged}" -l xx Open
    EXIT 0 STDOUT "^Open\n$"
    STDERR "^oru.i18n: The catalog \"${_damaged_file}\" is damaged and is not used: header ends before the hash table size\ntranslate: note: the domain \"lyi18n-example\" has no catalog in any of the languages xx\n$")
lyi18n_add_tool_exit_test(languages_check_damaged
    ARGS languages lyi18n-example "--locale-dir=${_damaged}" --check xx --check pl
    EXIT 3
    STDOUT "^xx: damaged catalog \"${_damaged_file}\": header ends before the hash table size\npl: not translated\n$"
    STDERR "^$")
lyi18n_add_tool_exit_test(languages_check_not_translated
    ARGS languages lyi18n-example ${_locale} --check de --check sv
    EXIT 2 STDOUT "^de: translated\nsv: not translated\n$" STDERR "^$")

# The pseudo-languages need no catalog, so nothing is noted about one.
lyi18n_add_tool_exit_test(translate_pseudo_accented
    ARGS translate -d lyi18n-example ${_locale} -l en_XA -p "%1 files were copied to %2." -n 5 -a /tmp
         "%1 file was copied to %2."
    EXIT 0 STDOUT "^\\[5 ƒîļéš ŵéŕé çöƥîéð ţö /tmp\\. lorem ipsum d\\]\n$" STDERR "^$")
# ar_XB: right-to-left mark, each word in a right-to-left override, the argument in a
# first strong isolate.
string(ASCII 226 128 143 _rlm)
string(ASCII 226 128 174 _rlo)
string(ASCII 226 128 172 _pdf)
string(ASCII 226 129 168 _fsi)
string(ASCII 226 129 169 _pdi)
lyi18n_add_tool_exit_test(translate_pseudo_mirrored
    ARGS translate -d lyi18n-example ${_locale} --language ar_XB -c @action:button "Open %1" -a a.txt
    EXIT 0 STDOUT "^${_rlm}${_rlo}Open${_pdf} ${_fsi}a\\.txt${_pdi}${_rlm}\n$" STDERR "^$")
# A catalog listed before the pseudo-language answers first.
lyi18n_add_tool_exit_test(translate_catalog_before_pseudo
    ARGS translate -d lyi18n-example ${_locale} -l de:en_XA -c @info:status Open
    EXIT 0 STDOUT "^Geöffnet\n$" STDERR "^$")
