// The rules of `lyi18n check`, one row per case: each row writes a small .po file (or
// template), runs the built tool on it and compares the whole report and the exit code.

#include "lytestutil.h"

#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

// Holds the catalog checker to its exact output, as a table of small catalogs and the reports they
// must give. Qt Test calls check_data() first to fill the table, then runs check() once per row;
// the five columns are the only link between the two. A row names a file, its content, extra
// options, the exit code and the report lines. check() writes the content to a fresh temporary
// directory, starts the tool there and compares its output as an ordered list, so an extra,
// missing or moved line fails the row.
class tst_Lyi18nCheck : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Tied to check() by its name alone: Qt Test looks for a slot with the test's name plus
    // "_data", so the two must be renamed together.
    void check_data();
    void check();
};

namespace
{
// Entries written after this header start at line 6.
QByteArray po(const QByteArray &entries, const QByteArray &pluralForms = "nplurals=2; plural=(n != 1);")
{
    return "msgid \"\"\nmsgstr \"\"\n\"Content-Type: text/plain; charset=UTF-8\\n\"\n\"Plural-Forms: " + pluralForms
        + "\\n\"\n\n" + entries;
}

// Worked through: n = 1 gives form 0, 2 to 4 and 22 give form 1, 0 and 5 give form 2. 12 ends in 2
// but 12 % 100 is neither below 10 nor at least 20, so it also gives form 2.
const QByteArray polish = "nplurals=3; plural=(n==1 ? 0 : n%10>=2 && n%10<=4 && (n%100<10 || n%100>=20) ? 1 : 2);";
}

// Rows state the tool's messages word for word, so a change of wording in the tool has to be made
// here as well. Row names must stay distinct enough to find a failure by.
void tst_Lyi18nCheck::check_data()
{
    // Column names and types must match the QFETCH calls in check(), and their order must match
    // the order in which ROW streams its values.
    QTest::addColumn<QString>("file");
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QStringList>("expected");

// The arguments parameter is written with its own parentheses: () becomes QStringList() and
// ({"--tag", "app"}) becomes QStringList({"--tag", "app"}). The parentheses also keep the commas
// inside from splitting the macro argument. Whatever follows the exit code becomes the list of
// expected lines, the summary line last.
#define ROW(name, file, content, arguments, exitCode, ...)                                                            \
    QTest::newRow(name) << QStringLiteral(file) << QByteArray(content) << QStringList arguments << exitCode            \
                        << QStringList{__VA_ARGS__}

    // placeholders: an invented one is an error, a dropped one a warning
    ROW("invented %3", "x.po", po("msgid \"%1 got a note from %2\"\nmsgstr \"%1 hat eine Notiz von %3 erhalten\"\n"),
        (), 1, "x.po:7: error: placeholder %3 not in the source text (users would see it as written)",
        "x.po:7: warning: placeholder %2 of the source text is missing",
        "x.po: 1 translated, 0 fuzzy, 0 untranslated, 1 errors, 1 warnings");
    // Warnings alone leave the exit code at 0; it takes an error to make it 1.
    ROW("dropped %2", "x.po", po("msgid \"Copy %1 to %2\"\nmsgstr \"%1 kopieren\"\n"), (), 0,
        "x.po:7: warning: placeholder %2 of the source text is missing",
        "x.po: 1 translated, 0 fuzzy, 0 untranslated, 0 errors, 1 warnings");
    // Placeholders are compared as a set: neither their order nor the second %1 matters. Markup
    // tags, further down, are counted.
    ROW("reordered and repeated", "x.po", po("msgid \"Copy %1 to %2\"\nmsgstr \"Nach %2 kopieren: %1 (%1)\"\n"), (), 0,
        "x.po: 1 translated, 0 fuzzy, 0 untranslated, 0 errors, 0 warnings");
    // All digits belong to the number. Read as %1 followed by a 2, the source would seem to hold
    // the translation's %1 and the row would wrongly pass.
    ROW("%12 is one placeholder", "x.po", po("msgid \"Item %12\"\nmsgstr \"Eintrag %1\"\n"), (), 1,
        "x.po:7: error: placeholder %1 not in the source text (users would see it as written)",
        "x.po:7: warning: placeholder %12 of the source text is missing",
        "x.po: 1 translated, 0 fuzzy, 0 untranslated, 1 errors, 1 warnings");
    // Without a digit after it, a percent sign starts no placeholder.
    ROW("a percent sign alone", "x.po", po("msgid \"100%\"\nmsgstr \"100 %\"\n"), (), 0,
        "x.po: 1 translated, 0 fuzzy, 0 untranslated, 0 errors, 0 warnings");
    // plural forms: a form for one count may drop the count, the others may not
    ROW("one-count form drops the count", "x.po",
        po("msgid \"%1 file\"\nmsgid_plural \"%1 files\"\nmsgstr[0] \"Eine Datei\"\nmsgstr[1] \"Dateien\"\n"), (), 0,
        "x.po:9: warning: placeholder %1 of the source text is missing",
        "x.po: 1 translated, 0 fuzzy, 0 untranslated, 0 errors, 1 warnings");
    // The plural rule decides which form may leave out the count. Form 0 serves n = 1 alone, so
    // "Jeden plik" passes; form 2 serves 0, 5, 12 and more, so its missing %1 is reported at its
    // own line, 10.
    ROW("three forms by the formula", "x.po",
        po("msgid \"%1 file\"\nmsgid_plural \"%1 files\"\nmsgstr[0] \"Jeden plik\"\nmsgstr[1] \"%1 pliki\"\n"
           "msgstr[2] \"plików\"\n",
           polish),
        (), 0, "x.po:10: warning: placeholder %1 of the source text is missing",
        "x.po: 1 translated, 0 fuzzy, 0 untranslated, 0 errors, 1 warnings");
    // Reported once for the entry, at its first msgstr line (8). The entry still counts as
    // translated.
    ROW("plural count", "x.po",
        po("msgid \"%1 file\"\nmsgid_plural \"%1 files\"\nmsgstr[0] \"%1 plik\"\nmsgstr[1] \"%1 pliki\"\n", polish), (), 1,
        "x.po:8: error: 2 plural forms, the header's Plural-Forms says nplurals=3",
        "x.po: 1 translated, 0 fuzzy, 0 untranslated, 1 errors, 0 warnings");
    // The opposite case to the row above: a surplus form is as much an error as a lacking one.
    ROW("too many plural forms", "x.po",
        po("msgid \"%1 file\"\nmsgid_plural \"%1 files\"\nmsgstr[0] \"%1 Datei\"\nmsgstr[1] \"%1 Dateien\"\n"
           "msgstr[2] \"%1 Dateien\"\n"),
        (), 1, "x.po:8: error: 3 plural forms, the header's Plural-Forms says nplurals=2",
        "x.po: 1 translated, 0 fuzzy, 0 untranslated, 1 errors, 0 warnings");
    // An empty form gets this one warning and not a second one for the %1 it lacks too. Forms are
    // numbered from 0, as in msgstr[1].
    ROW("empty plural form", "x.po",
        po("msgid \"%1 file\"\nmsgid_plural \"%1 files\"\nmsgstr[0] \"%1 Datei\"\nmsgstr[1] \"\"\n"), (), 0,
        "x.po:9: warning: plural form 1 is empty", "x.po: 1 translated, 0 fuzzy, 0 untranslated, 0 errors, 1 warnings");
    // %3 and %9 would both be errors in a live translation. The obsolete entry appears in none of
    // the totals, which count one fuzzy and one untranslated entry.
    ROW("fuzzy, untranslated and obsolete entries are not checked", "x.po",
        po("#, fuzzy\nmsgid \"%1 folder\"\nmsgstr \"%3 Ordner\"\n\nmsgid \"%1 file\"\nmsgstr \"\"\n\n"
           "#~ msgid \"Old\"\n#~ msgstr \"Alt %9\"\n"),
        (), 0, "x.po: 0 translated, 1 fuzzy, 1 untranslated, 0 errors, 0 warnings");

    // the header's plural rule
    ROW("missing Plural-Forms", "x.po",
        "msgid \"\"\nmsgstr \"\"\n\"Content-Type: text/plain; charset=UTF-8\\n\"\n\n"
        "msgid \"%1 file\"\nmsgid_plural \"%1 files\"\nmsgstr[0] \"%1 Datei\"\nmsgstr[1] \"%1 Dateien\"\n",
        (), 1, "x.po:2: error: the header has no Plural-Forms",
        "x.po: 1 translated, 0 fuzzy, 0 untranslated, 1 errors, 0 warnings");
    ROW("Plural-Forms left as msginit's placeholder", "x.po",
        po("msgid \"%1 file\"\nmsgid_plural \"%1 files\"\nmsgstr[0] \"%1 Datei\"\nmsgstr[1] \"%1 Dateien\"\n",
           "nplurals=INTEGER; plural=EXPRESSION;"),
        (), 1, "x.po:2: error: the header's Plural-Forms \"nplurals=INTEGER; plural=EXPRESSION;\" is malformed",
        "x.po: 1 translated, 0 fuzzy, 0 untranslated, 1 errors, 0 warnings");
    // Form 0 has no %1 here. With no usable rule, nobody can tell whether that form serves one
    // count or many, so the header error must stand alone.
    ROW("a malformed rule gives no follow-on warnings", "x.po",
        po("msgid \"%1 file\"\nmsgid_plural \"%1 files\"\nmsgstr[0] \"Eine Datei\"\nmsgstr[1] \"%1 Dateien\"\n",
           "nplurals=2; plural=n !=;"),
        (), 1, "x.po:2: error: the header's Plural-Forms \"nplurals=2; plural=n !=;\" is malformed",
        "x.po: 1 translated, 0 fuzzy, 0 untranslated, 1 errors, 0 warnings");
    // The message quotes the first 80 characters of the field: "nplurals=2; plural=" takes 19,
    // which leaves 61 of the 101 parentheses before the dots. The row with 32 parentheses below
    // must pass, so the depth limit has to lie between the two.
    ROW("nested too deeply", "x.po",
        po("msgid \"%1 file\"\nmsgid_plural \"%1 files\"\nmsgstr[0] \"%1 Datei\"\nmsgstr[1] \"%1 Dateien\"\n",
           "nplurals=2; plural=" + QByteArray(101, '(') + "n != 1" + QByteArray(101, ')') + ";"),
        (), 1,
        "x.po:2: error: the header's Plural-Forms \"nplurals=2; plural=" + QString(61, QLatin1Char('(')) + "...\" is malformed",
        "x.po: 1 translated, 0 fuzzy, 0 untranslated, 1 errors, 0 warnings");
    // For n = 5 the divisor is 0. The first bad count ends the report: n = 6 would give 6 / 1 = 6,
    // beyond the two forms, yet no line is expected for it.
    ROW("rule divides by zero", "x.po",
        po("msgid \"%1 file\"\nmsgid_plural \"%1 files\"\nmsgstr[0] \"%1 Datei\"\nmsgstr[1] \"%1 Dateien\"\n",
           "nplurals=2; plural=n / (n - 5);"),
        (), 1, "x.po:2: error: the header's Plural-Forms \"nplurals=2; plural=n / (n - 5);\" divides by zero for n = 5",
        "x.po: 1 translated, 0 fuzzy, 0 untranslated, 1 errors, 0 warnings");
    // n = 0 and n = 1 give the valid forms 0 and 1; n = 2 is the first count to leave the range 0
    // to nplurals - 1.
    ROW("rule picks a form beyond nplurals", "x.po",
        po("msgid \"%1 file\"\nmsgid_plural \"%1 files\"\nmsgstr[0] \"%1 Datei\"\nmsgstr[1] \"%1 Dateien\"\n",
           "nplurals=2; plural=n % 3;"),
        (), 1, "x.po:2: error: the header's Plural-Forms \"nplurals=2; plural=n % 3;\" picks form 2 for n = 2, but nplurals=2",
        "x.po: 1 translated, 0 fuzzy, 0 untranslated, 1 errors, 0 warnings");
    // what gettext accepts, the checker accepts
    ROW("field name in lower case", "x.po",
        "msgid \"\"\nmsgstr \"\"\n\"Content-Type: text/plain; charset=UTF-8\\n\"\n\"plural-forms: nplurals=2; plural=(n != 1);\\n\"\n\n"
        "msgid \"%1 file\"\nmsgid_plural \"%1 files\"\nmsgstr[0] \"Eine Datei\"\nmsgstr[1] \"%1 Dateien\"\n",
        (), 0, "x.po: 1 translated, 0 fuzzy, 0 untranslated, 0 errors, 0 warnings");
    // msgstr[0] has no %1, so a report without warnings also shows that the rule was understood:
    // form 0 serves n = 1 alone.
    ROW("rule without the final semicolon", "x.po",
        po("msgid \"%1 file\"\nmsgid_plural \"%1 files\"\nmsgstr[0] \"Eine Datei\"\nmsgstr[1] \"%1 Dateien\"\n",
           "nplurals=2; plural=(n != 1)"),
        (), 0, "x.po: 1 translated, 0 fuzzy, 0 untranslated, 0 errors, 0 warnings");
    // The two fields are found by name, whichever comes first.
    ROW("rule with the fields swapped", "x.po",
        po("msgid \"%1 file\"\nmsgid_plural \"%1 files\"\nmsgstr[0] \"Eine Datei\"\nmsgstr[1] \"%1 Dateien\"\n",
           "plural=n != 1; nplurals=2;"),
        (), 0, "x.po: 1 translated, 0 fuzzy, 0 untranslated, 0 errors, 0 warnings");
    // Form 0 is picked for a single, huge count, so trying small counts never reaches it. That
    // must not be taken for a fault in the rule.
    ROW("rule with a large constant", "x.po",
        po("msgid \"%1 file\"\nmsgid_plural \"%1 files\"\nmsgstr[0] \"%1 Datei\"\nmsgstr[1] \"%1 Dateien\"\n",
           "nplurals=2; plural=n != 1000000000;"),
        (), 0, "x.po: 1 translated, 0 fuzzy, 0 untranslated, 0 errors, 0 warnings");
    // Counterpart of the row with 101 parentheses: a limit on depth must leave room for nesting
    // like this.
    ROW("rule in 32 parentheses", "x.po",
        po("msgid \"%1 file\"\nmsgid_plural \"%1 files\"\nmsgstr[0] \"Eine Datei\"\nmsgstr[1] \"%1 Dateien\"\n",
           "nplurals=2; plural=" + QByteArray(32, '(') + "n != 1" + QByteArray(32, ')') + ";"),
        (), 0, "x.po: 1 translated, 0 fuzzy, 0 untranslated, 0 errors, 0 warnings");

    // C format strings are not placeholders
    ROW("flagged c-format: gettext's rules", "x.po",
        po("#, c-format\nmsgid \"%s: %d files\"\nmsgstr \"%2$d Dateien: %1$s\"\n\n"
           "#, c-format\nmsgid \"%s and %d\"\nmsgstr \"%d und %s\"\n"),
        (), 1, "x.po:12: error: format specifications in 'msgid' and 'msgstr' for argument 1 are not the same",
        "x.po:12: error: format specifications in 'msgid' and 'msgstr' for argument 2 are not the same",
        "x.po: 2 translated, 0 fuzzy, 0 untranslated, 2 errors, 0 warnings");
    // Digits followed by $ give a C argument position. Taken as placeholders, %2 and %1 would both
    // count as invented, as the source has neither.
    ROW("unflagged C positions", "x.po", po("msgid \"%s: %s\"\nmsgstr \"%2$s: %1$s\"\n"), (), 0,
        "x.po: 1 translated, 0 fuzzy, 0 untranslated, 0 errors, 0 warnings");
    // The 15 in "%15s" is a field width. The source writes it as "%-15s", so a plain search for %
    // and digits would find a new %15 in the translation.
    ROW("unflagged C widths", "x.po", po("msgid \"%-15s %s\"\nmsgstr \"%15s %-3.2s\"\n"), (), 0,
        "x.po: 1 translated, 0 fuzzy, 0 untranslated, 0 errors, 0 warnings");
    // "%%%1$d" has to be read from the left: first the pair %%, then the conversion %1$d.
    ROW("unflagged C percent signs", "x.po", po("msgid \"%1$d%% done\"\nmsgstr \"%%%1$d bitti\"\n"), (), 0,
        "x.po: 1 translated, 0 fuzzy, 0 untranslated, 0 errors, 0 warnings");
    // The position before $ settles it, even with letters such as P that are no standard printf
    // conversions. The four conversions are numbered 1 to 4, and the translation swaps the last
    // two.
    ROW("unflagged conversions of a program's own", "x.po",
        po("msgid \"%P%X: %s does not support %s\\n\"\nmsgstr \"%1$P%2$X: %4$s %3$s desteklemiyor\\n\"\n"), (), 0,
        "x.po: 1 translated, 0 fuzzy, 0 untranslated, 0 errors, 0 warnings");
    // The 4 in "%4Y" is a width, which the source has behind a plus sign as "%+4Y"; it is not a
    // placeholder %4.
    ROW("C widths of strftime", "x.po", po("msgid \"%d: %+4Y-%m-%d\"\nmsgstr \"%d: %4Y.%m.%d\"\n"), (), 0,
        "x.po: 1 translated, 0 fuzzy, 0 untranslated, 0 errors, 0 warnings");
    // Turkish puts the percent sign first. %100 and %50 pass because the source has the same
    // numbers with the sign after them, with or without a space.
    ROW("percent sign before the number", "x.po",
        po("msgid \"Allow volume above 100%\"\nmsgstr \"Sesin %100’ü geçmesine izin ver\"\n\n"
           "msgid \"Zoom to 50 %\"\nmsgstr \"%50 yakınlaştır\"\n"),
        (), 0, "x.po: 2 translated, 0 fuzzy, 0 untranslated, 0 errors, 0 warnings");
    // "%1s" could also be a C string of width 1. Here the translation's "%1 s" shows it as a
    // placeholder, and neither side may be reported as missing or invented.
    ROW("a placeholder before a letter", "x.po", po("msgid \"%1s left\"\nmsgstr \"noch %1 s\"\n"), (), 0,
        "x.po: 1 translated, 0 fuzzy, 0 untranslated, 0 errors, 0 warnings");
    // C conversions in a text don't switch off the placeholder rules: beside the matching %s, the
    // change from %1 to %2 is still found.
    ROW("invented placeholder beside C conversions", "x.po", po("msgid \"%s of %1\"\nmsgstr \"%s von %2\"\n"), (), 1,
        "x.po:7: error: placeholder %2 not in the source text (users would see it as written)",
        "x.po:7: warning: placeholder %1 of the source text is missing",
        "x.po: 1 translated, 0 fuzzy, 0 untranslated, 1 errors, 1 warnings");

    // charsets: what the runtime can read is read in its charset
    ROW("ISO-8859-1", "x.po",
        "msgid \"\"\nmsgstr \"\"\n\"Content-Type: text/plain; charset=ISO-8859-1\\n\"\n\n"
        "msgid \"Delete <filename>%1</filename>\"\nmsgstr \"L\xf6schen \xe0 <filename>%1</filenam> %3\"\n",
        (), 1, "x.po:6: error: placeholder %3 not in the source text (users would see it as written)",
        "x.po:6:31: error: `</filenam>` closes nothing; `<filename>` is open",
        "x.po: 1 translated, 0 fuzzy, 0 untranslated, 2 errors, 0 warnings");
    // Plain ASCII reads the same in the usual charsets, so the missing declaration needs no
    // warning. The next row has the same header with an Ö in the text.
    ROW("ASCII without a charset", "x.po", "msgid \"\"\nmsgstr \"\"\n\"Language: de\\n\"\n\nmsgid \"Yes\"\nmsgstr \"Ja\"\n",
        (), 0, "x.po: 1 translated, 0 fuzzy, 0 untranslated, 0 errors, 0 warnings");
    ROW("UTF-8 without a charset", "x.po", "msgid \"\"\nmsgstr \"\"\n\"Language: de\\n\"\n\nmsgid \"Open\"\nmsgstr \"Öffnen\"\n",
        (), 0, "x.po:2: warning: the header declares no charset; the texts are read as UTF-8",
        "x.po: 1 translated, 0 fuzzy, 0 untranslated, 0 errors, 1 warnings");
    // The entry has a msgstr but isn't counted: with no way to decode the file, its entries are
    // left out and the header error is the whole report.
    ROW("unknown charset", "x.po",
        "msgid \"\"\nmsgstr \"\"\n\"Content-Type: text/plain; charset=NO-SUCH-SET\\n\"\n\nmsgid \"Open\"\nmsgstr \"\xd6\"\n",
        (), 1, "x.po:2: error: the header's charset \"NO-SUCH-SET\" is unknown; no translation of the file would be used",
        "x.po: 0 translated, 0 fuzzy, 0 untranslated, 1 errors, 0 warnings");

    // markup: the vocabulary for built-in tags
    ROW("broken markup", "x.po", po("msgid \"Press <shortcut>Ctrl+S</shortcut>\"\nmsgstr \"Drücken Sie <shortcut>Strg+S</shortcut\"\n"),
        (), 1, "x.po:7:47: error: markup does not parse: Expected '>', but got '<'.",
        "x.po: 1 translated, 0 fuzzy, 0 untranslated, 1 errors, 0 warnings");
    // One error for the renamed attribute: 'href' is reported as invalid, and the lost 'url' is
    // not reported on top of it.
    ROW("unknown attribute", "x.po", po("msgid \"See <link url='%1'>the site</link>\"\nmsgstr \"Siehe <link href='%1'>die Seite</link>\"\n"),
        (), 1, "x.po:7: error: markup tag <link> has no attribute 'href'; valid: url",
        "x.po: 1 translated, 0 fuzzy, 0 untranslated, 1 errors, 0 warnings");
    // Where the source uses built-in tags alone, a foreign tag is "unknown", even a common HTML
    // one. The rows with HTML in the source expect another wording.
    ROW("unknown tag and dropped source tag", "x.po", po("msgid \"Open <filename>%1</filename>\"\nmsgstr \"<b>%1</b> öffnen\"\n"),
        (), 1, "x.po:7: error: unknown markup tag <b>", "x.po:7: error: markup tag <filename> of the source text is missing",
        "x.po: 1 translated, 0 fuzzy, 0 untranslated, 2 errors, 0 warnings");
    // <email> is kept, so the added <b> is the one fault.
    ROW("unknown tag added", "x.po", po("msgid \"Send to <email>%1</email>\"\nmsgstr \"An <email>%1</email> senden, <b>jetzt</b>\"\n"),
        (), 1, "x.po:7: error: unknown markup tag <b>", "x.po: 1 translated, 0 fuzzy, 0 untranslated, 1 errors, 0 warnings");
    // &nbsp; is not among the five entities XML predefines, so a bare XML parser would reject it;
    // the check has to accept it along with the numeric &#160;. <nl/> closes itself and must not
    // count as left open.
    ROW("entities and empty elements", "x.po",
        po("msgid \"Use <nl/> &amp; <emphasis strong='1'>this</emphasis>&nbsp;&#160;\"\n"
           "msgstr \"Benutze <nl/> &amp; <emphasis strong='1'>dies</emphasis>&nbsp;&#160;\"\n"),
        (), 0, "x.po: 1 translated, 0 fuzzy, 0 untranslated, 0 errors, 0 warnings");
    // A built-in tag may be added freely, unlike <b> in the rows above.
    ROW("built-in tag added", "x.po", po("msgid \"Open %1\"\nmsgstr \"<filename>%1</filename> öffnen\"\n"), (), 0,
        "x.po: 1 translated, 0 fuzzy, 0 untranslated, 0 errors, 0 warnings");
    // The option makes <app> a known tag, so the translation may use it though the source does
    // not.
    ROW("application tag named", "x.po", po("msgid \"Run <filename>%1</filename>\"\nmsgstr \"<app>%1</app> <filename>%1</filename>\"\n"),
        ({"--tag", "app"}), 0, "x.po: 1 translated, 0 fuzzy, 0 untranslated, 0 errors, 0 warnings");
    // markup: every tag of the source kept, whatever the tag
    ROW("mixed tags, end tag misspelt", "x.po",
        po("msgid \"<b>Careful:</b> this overwrites <filename>%1</filename>\"\n"
           "msgstr \"<b>Vorsicht:</b> das überschreibt <filename>%1</filenam>\"\n"),
        (), 1, "x.po:7:55: error: `</filenam>` closes nothing; `<filename>` is open",
        "x.po: 1 translated, 0 fuzzy, 0 untranslated, 1 errors, 0 warnings");
    // Columns count from 1 in the line of the file: msgstr, space and quote take 8, <app> 9 to 13
    // and %1 14 to 15, so the end tag starts at 16.
    ROW("application tag not named, end tag misspelt", "x.po",
        po("msgid \"Run <app>%1</app> now\"\nmsgstr \"<app>%1</ap> jetzt ausführen\"\n"), (), 1,
        "x.po:7:16: error: `</ap>` closes nothing; `<app>` is open",
        "x.po: 1 translated, 0 fuzzy, 0 untranslated, 1 errors, 0 warnings");
    // <app> raises nothing although no option names it, since the source has it too. The lost
    // <filename> is still an error.
    ROW("application tag not named, tag dropped", "x.po",
        po("msgid \"Open <app>%1</app> in <filename>%2</filename>\"\nmsgstr \"<app>%1</app> in %2 öffnen\"\n"), (), 1,
        "x.po:7: error: markup tag <filename> of the source text is missing",
        "x.po: 1 translated, 0 fuzzy, 0 untranslated, 1 errors, 0 warnings");
    ROW("HTML end tag of another element", "x.po", po("msgid \"<h2>%1</h2>\"\nmsgstr \"<h2>%1</h3>\"\n"), (), 1,
        "x.po:7:15: error: `</h3>` closes nothing; `<h2>` is open",
        "x.po: 1 translated, 0 fuzzy, 0 untranslated, 1 errors, 0 warnings");
    // Column 17 is the % itself, where the parser expected a quote. Text that doesn't parse gets
    // this one error and no comparison of tags or attributes.
    ROW("HTML attribute unquoted", "x.po", po("msgid \"<a href=\\\"%1\\\">%1</a>\"\nmsgstr \"<a href=%1>%1</a>\"\n"), (), 1,
        "x.po:7:17: error: markup does not parse: Expected ''' or '\"', but got '%'.",
        "x.po: 1 translated, 0 fuzzy, 0 untranslated, 1 errors, 0 warnings");
    // No placeholder warning is due, as %1 is still there in the link text.
    ROW("HTML attribute dropped", "x.po", po("msgid \"<a href=\\\"%1\\\">%1</a>\"\nmsgstr \"<a>%1</a>\"\n"), (), 1,
        "x.po:7: error: attribute 'href' of markup tag <a> in the source text is missing",
        "x.po: 1 translated, 0 fuzzy, 0 untranslated, 1 errors, 0 warnings");
    // The source's own tags set the measure here, so <i> is an error for not being in the source,
    // and the lost <b> is a second one.
    ROW("HTML tag replaced", "x.po", po("msgid \"A <b>bold</b> label\"\nmsgstr \"Ein <i>fettes</i> Etikett\"\n"), (), 1,
        "x.po:7: error: markup tag <i> is not in the source text",
        "x.po:7: error: markup tag <b> of the source text is missing",
        "x.po: 1 translated, 0 fuzzy, 0 untranslated, 2 errors, 0 warnings");
    // The position is that of the opening tag (column 21), not the end of the text, where the lack
    // shows.
    ROW("tag left open", "x.po", po("msgid \"Press <b>%1</b> now\"\nmsgstr \"Drücken Sie <b>%1 jetzt\"\n"), (), 1,
        "x.po:7:21: error: `<b>` is not closed", "x.po: 1 translated, 0 fuzzy, 0 untranslated, 1 errors, 0 warnings");
    // With no element open at all, the message has no second half naming the open one.
    ROW("end tag with nothing open", "x.po", po("msgid \"<b>%1</b> now\"\nmsgstr \"%1</b> jetzt\"\n"), (), 1,
        "x.po:7:11: error: `</b>` closes nothing", "x.po: 1 translated, 0 fuzzy, 0 untranslated, 1 errors, 0 warnings");
    // <i> is open but not innermost, hence another wording than for an end tag that matches
    // nothing. The fault is reported once; the </b> after it adds no line.
    ROW("end tag inside another element", "x.po", po("msgid \"<i><b>%1</b></i>\"\nmsgstr \"<i><b>%1</i></b>\"\n"), (), 1,
        "x.po:7:17: error: `</i>` comes while `<b>` is still open",
        "x.po: 1 translated, 0 fuzzy, 0 untranslated, 1 errors, 0 warnings");
    // Tags are compared by number, 2 against 1. %2 itself is kept, so there is no placeholder
    // warning.
    ROW("tag kept fewer times", "x.po",
        po("msgid \"<filename>%1</filename> or <filename>%2</filename>\"\nmsgstr \"<filename>%1</filename> oder %2\"\n"), (),
        1, "x.po:7: error: markup tag <filename> occurs 2 times in the source text, 1 in the translation",
        "x.po: 1 translated, 0 fuzzy, 0 untranslated, 1 errors, 0 warnings");
    ROW("error on a continuation line", "x.po",
        po("msgid \"\"\n\"<b>Careful:</b> \"\n\"this overwrites <filename>%1</filename>\"\nmsgstr \"\"\n"
           "\"<b>Vorsicht:</b> \"\n\"das \\\"überschreibt\\\" <filename>%1</filenam>\"\n"),
        (), 1, "x.po:11:35: error: `</filenam>` closes nothing; `<filename>` is open",
        "x.po: 1 translated, 0 fuzzy, 0 untranslated, 1 errors, 0 warnings");

    // UI markers are checked in the template, at the context's line
    ROW("markers in the template", "x.pot",
        "msgid \"\"\nmsgstr \"\"\n\"Content-Type: text/plain; charset=UTF-8\\n\"\n\n"
        "msgctxt \"@acton:button\"\nmsgid \"Open\"\nmsgstr \"\"\n\n"
        "msgctxt \"@title:button\"\nmsgid \"Files\"\nmsgstr \"\"\n\n"
        "msgctxt \"@info:tooltp\"\nmsgid \"Tip\"\nmsgstr \"\"\n\n"
        "msgctxt \"@info/html\"\nmsgid \"Info\"\nmsgstr \"\"\n\n"
        "msgctxt \"@info:status\"\nmsgid \"Ready\"\nmsgstr \"\"\n",
        (), 1, "x.pot:5: error: unknown UI marker role '@acton'; valid roles: action, info, item, label, option, title",
        "x.pot:9: error: misplaced UI marker cue ':button' for role '@title'; valid cues: column, group, menu, row, tab, window",
        "x.pot:13: error: unknown UI marker cue ':tooltp' for role '@info'; valid cues: credit, placeholder, progress, "
        "shell, status, tipoftheday, tooltip, usagetip, whatsthis",
        "x.pot:17: error: unknown UI marker format '/html'; valid formats: plain, rich, term",
        "x.pot: 0 translated, 0 fuzzy, 5 untranslated, 4 errors, 0 warnings");
    // The context is the faulty one from the row above, yet neither the translated nor the
    // untranslated entry is reported.
    ROW("markers not again in every language", "x.po",
        po("msgctxt \"@acton:button\"\nmsgid \"Open\"\nmsgstr \"Öffnen\"\n\nmsgctxt \"@acton:button\"\nmsgid \"Close\"\nmsgstr \"\"\n"),
        (), 0, "x.po: 1 translated, 0 fuzzy, 1 untranslated, 0 errors, 0 warnings");
    // With the translations empty, the two source texts are still compared with each other, at the
    // msgid's line.
    ROW("template: msgid_plural with another line break", "x.pot",
        po("msgid \"%1 file\\n\"\nmsgid_plural \"%1 files\"\nmsgstr[0] \"\"\nmsgstr[1] \"\"\n"), (), 1,
        "x.pot:6: error: 'msgid' and 'msgid_plural' entries do not both end with '\\n'",
        "x.pot: 0 translated, 0 fuzzy, 1 untranslated, 1 errors, 0 warnings");

    // line breaks at the start and end, as msgfmt compares them
    ROW("line breaks", "x.po",
        po("msgid \"\\nHello\"\nmsgstr \"Hallo\"\n\nmsgid \"World\\n\"\nmsgstr \"Welt\"\n\n"
           "msgid \"%1 file\\n\"\nmsgid_plural \"%1 files\\n\"\nmsgstr[0] \"%1 Datei\\n\"\nmsgstr[1] \"%1 Dateien\"\n"),
        (), 1, "x.po:7: error: 'msgid' and 'msgstr' entries do not both begin with '\\n'",
        "x.po:10: error: 'msgid' and 'msgstr' entries do not both end with '\\n'",
        "x.po:15: error: 'msgid' and 'msgstr[1]' entries do not both end with '\\n'",
        "x.po: 3 translated, 0 fuzzy, 0 untranslated, 3 errors, 0 warnings");

    // domains: each with its own header, at the true lines
    ROW("domain directives", "x.po",
        po("msgid \"Yes\"\nmsgstr \"Ja\"\n\ndomain \"other\"\n\n"
           "msgid \"\"\nmsgstr \"\"\n\"Content-Type: text/plain; charset=UTF-8\\n\"\n\"Plural-Forms: " + polish + "\\n\"\n\n"
           "msgid \"%1 file\"\nmsgid_plural \"%1 files\"\nmsgstr[0] \"%1 plik\"\nmsgstr[1] \"%1 pliki\"\n\n"
           "msgid \"No\"\nmsgstr \"Nein %3\"\n\n"
           "domain \"messages\"\n\nmsgid \"%1 item\"\nmsgstr \"%2 Element\"\n"),
        (), 1, "x.po:18: error: 2 plural forms, the header's Plural-Forms says nplurals=3",
        "x.po:22: error: placeholder %3 not in the source text (users would see it as written)",
        "x.po:27: error: placeholder %2 not in the source text (users would see it as written)",
        "x.po:27: warning: placeholder %1 of the source text is missing",
        "x.po: 4 translated, 0 fuzzy, 0 untranslated, 3 errors, 1 warnings");

    // accelerators and scripted parts
    ROW("accelerators", "x.po",
        po("msgid \"&Open\"\nmsgstr \"Ö&ffnen\"\n\nmsgid \"&Save\"\nmsgstr \"Speichern\"\n\n"
           "msgid \"Close\"\nmsgstr \"&Schließen\"\n\nmsgid \"Fish && Chips\"\nmsgstr \"Fisch && Pommes\"\n\n"
           "msgid \"Salt && Pepper\"\nmsgstr \"Salz und Pfeffer\"\n\n"
           "msgid \"Press &lt;Enter&gt;\"\nmsgstr \"Drücken Sie &lt;Eingabe&gt;\"\n\n"
           "msgid \"&Print\"\nmsgstr \"&Drucken&&Senden\"\n"),
        (), 0, "x.po:10: warning: the source text has an accelerator marker (&), the translation none",
        "x.po:13: warning: the translation has an accelerator marker (&), the source text none",
        "x.po: 7 translated, 0 fuzzy, 0 untranslated, 0 errors, 2 warnings");
    // What follows |/| is the scripted part. An invented placeholder is an error there too (%2 in
    // the last entry), but a scripted part may leave out %1 as long as the ordinary text before it
    // has it, as the last two entries show.
    ROW("scripts", "x.po",
        po("msgid \"Delete %1\"\nmsgstr \"%1 löschen|/|$[artikel ^1] %1 löschen\"\n\n"
           "msgid \"Shout %1\"\nmsgstr \"Ruf %1|/|Ruf $[gross '%1!]\"\n\n"
           "msgid \"Where %1\"\nmsgstr \"Hier %1|/|$[wo\"\n\n"
           "msgid \"Go %1\"\nmsgstr \"Los %1|/|$[geh %2]\"\n"),
        (), 1,
        "x.po:10: error: scripted part does not parse: Unclosed quote in interpolation \"$[gross '%1!]\" in message "
        "\"Ruf $[gross '%1!]\"",
        "x.po:13: error: scripted part does not parse: Non-terminated interpolation \"$[wo\" in message \"$[wo\"",
        "x.po:16: error: placeholder %2 not in the source text (users would see it as written)",
        "x.po: 4 translated, 0 fuzzy, 0 untranslated, 3 errors, 0 warnings");
#undef ROW
}

// A failing QVERIFY or QCOMPARE returns from the function at once, so the steps go from setup to
// result, and the first failure is the one reported.
void tst_Lyi18nCheck::check()
{
    QFETCH(QString, file);
    QFETCH(QByteArray, content);
    QFETCH(QStringList, arguments);
    QFETCH(int, exitCode);
    QFETCH(QStringList, expected);

    // A new directory for every row, removed with its content when the function returns, also
    // after a failure.
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QVERIFY(LyTest::writeFile(dir.filePath(file), content));
    QProcess tool;
    // Running inside the directory lets the file be passed by its bare name, so reports start with
    // "x.po:" and not with a temporary path that changes from run to run.
    tool.setWorkingDirectory(dir.path());
    tool.start(QStringLiteral(LYTEST_TOOL), QStringList{QStringLiteral("check")} + arguments + QStringList{file});
    // Also false when the tool could not be started or does not end within Qt's default 30
    // seconds, so a missing or hanging tool fails here.
    QVERIFY(tool.waitForFinished());
    const QString output = QString::fromUtf8(tool.readAllStandardOutput());
    const QString errors = QString::fromUtf8(tool.readAllStandardError());
    // Compared before the report, so that a message on standard error is shown instead of a
    // puzzling difference in the output. Findings belong on standard output, even errors.
    QCOMPARE(errors, QString());
    // Skipping empty parts drops the piece after the last newline, which would otherwise be an
    // extra element. Blank lines in the output go unnoticed for the same reason.
    QCOMPARE(output.split(QLatin1Char('\n'), Qt::SkipEmptyParts), expected);
    QCOMPARE(tool.exitCode(), exitCode);
}

// Builds main() around a QCoreApplication, so the test needs no display. The .moc file has to be
// included below because the Q_OBJECT class is declared in this source file and not in a header.
QTEST_GUILESS_MAIN(tst_Lyi18nCheck)
#include "tst_lyi18ncheck.moc"
