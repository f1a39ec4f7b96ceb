# lyi18n render, and markup through lyi18n translate.
set(_markup "<para>Press <shortcut>ctrl+s</shortcut> to save <filename>/tmp/a b</filename></para>")
lyi18n_add_tool_test(render_plain
    ARGS render "${_markup}" --format plain
    EXPECT "^Press Ctrl\\+s to save ‘/tmp/a b’\n$")
lyi18n_add_tool_test(render_rich
    ARGS render "${_markup}" --format rich
    EXPECT "^<html><p>Press <b>Ctrl\\+s</b> to save ‘<tt>/tmp/a b</tt>’</p></html>\n$")
lyi18n_add_tool_test(render_term
    ARGS render "${_markup}" --format term
    EXPECT "^Press Ctrl\\+s to save ‘/tmp/a b’\n$")
lyi18n_add_tool_test(render_format_from_context
    ARGS render "<emphasis>x</emphasis>" --context "@info:tooltip"
    EXPECT "^<html><i>x</i></html>\n$")
lyi18n_add_tool_test(render_bad_format
    ARGS render x --format html
    EXPECT "^render: --format must be plain, rich or term\n$")
lyi18n_add_tool_test(translate_markup_format
    ARGS translate --markup --format plain -d lyi18n-example "--locale-dir=${LYI18N_EXAMPLE_LOCALE_DIR}" -l de
         -a "<x>" "Hello, %1!"
    EXPECT "^Hallo, <x>!\n$")

# The pseudo-languages: the text and the library's patterns (key names, quotation marks,
# path delimiter) in them; code-like content as written.
lyi18n_add_tool_test(render_pseudo_accented
    ARGS render "${_markup}" --format plain --language en_XA
    EXPECT "^\\[Ƥŕéšš Çţŕļ\\+s ţö šåṽé ‹/tmp/a b› lorem ipsum\\]\n$")
string(ASCII 226 128 143 _rlm)
string(ASCII 226 128 174 _rlo)
string(ASCII 226 128 172 _pdf)
# The file name isolated with its quotation marks (first strong isolate ... pop
# directional isolate), so that it reads as written.
string(ASCII 226 129 168 _fsi)
string(ASCII 226 129 169 _pdi)
lyi18n_add_tool_test(render_pseudo_mirrored
    ARGS render "<filename>/tmp/a</filename> <interface>File|Open</interface>" --format plain --language ar_XB
    EXPECT "^${_rlm}${_fsi}‹/tmp/a›${_pdi} \\|${_rlo}File${_pdf}←${_rlo}Open${_pdf}\\|${_rlm}\n$")
