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
lyi18n_add_tool_test(translate_fallback_language
    ARGS translate -d lyi18n-example ${_locale} -l pl:de -c @info:status Open
    EXPECT "^Geöffnet\n$")
lyi18n_add_tool_test(translate_source_language
    ARGS translate -d lyi18n-example ${_locale} -l en_US:de "Hello, %1!" -a World
    EXPECT "^Hello, World!\n$")
lyi18n_add_tool_test(languages
    ARGS languages lyi18n-example ${_locale}
    EXPECT "^de\nen_US\nfr\npl\n$")
