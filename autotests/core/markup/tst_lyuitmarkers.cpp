/*
 * Checks how a UI marker such as "@info:status/rich" in a message context is taken apart, turned
 * into a visual format and used to change a format in a domain's setup. split covers the text step
 * alone, resolve adds the lookup and its warnings, and setFormat the writing side. vocabulary
 * fixes the numbers of roles and cues, which setFormat uses to find its entry in formatsByMarker.
 * resolve expects untouched defaults in its domain, so setFormat works in others.
 */
#include "lyuitmarkers_p.h"
#include "lyuitsetup_p.h"
#include "lyuitshareddata_p.h"

#include "lytestutil.h"

#include <QTest>

namespace
{
}

class tst_LyuitMarkers : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void split_data();
    void split();
    void resolve_data();
    void resolve();
    void vocabulary();
    void setFormat_data();
    void setFormat();
};

void tst_LyuitMarkers::split_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("role");
    QTest::addColumn<QString>("cue");
    QTest::addColumn<QString>("format");

// The tag names the data row; the other arguments must be string literals, since QStringLiteral is
// applied to them. The macro is undefined after the rows because later functions define a ROW with
// other parameters.
#define ROW(tag, text, role, cue, format) \
    QTest::newRow(tag) << QStringLiteral(text) << QStringLiteral(role) << QStringLiteral(cue) << QStringLiteral(format)
    ROW("full", "@info:status/rich", "info", "status", "rich");
    ROW("role only", "@action", "action", "", "");
    ROW("trimmed, lowered, words after it", "  @Info:Status/Rich trailing words", "info", "status", "rich");
    ROW("tab ends the marker", "@info:tooltip\tmore", "info", "tooltip", "");
    // The text is cut at "/" before ":" is looked for, so the colon after the slash belongs to the
    // format, "plain:status", and the cue stays empty.
    ROW("slash cut first", "@info/plain:status", "info", "", "plain:status");
    ROW("first colon", "@item:a:b", "item", "a:b", "");
    ROW("empty role", "@:cue", "", "cue", "");
    ROW("at sign alone", "@", "", "", "");
    // Without a leading "@" nothing is recognised and all three parts are empty, the same result
    // as for "@" alone.
    ROW("no at sign", "info:status", "", "", "");
    ROW("marker not at the start", "see @info", "", "", "");
    ROW("empty", "", "", "", "");
#undef ROW
}

void tst_LyuitMarkers::split()
{
    QFETCH(QString, text);
    QFETCH(QString, role);
    QFETCH(QString, cue);
    QFETCH(QString, format);

    const UiMarker marker = splitUiMarker(text);
    QCOMPARE(marker.role, role);
    QCOMPARE(marker.cue, cue);
    QCOMPARE(marker.format, format);
}

void tst_LyuitMarkers::resolve_data()
{
    QTest::addColumn<QString>("context");
    QTest::addColumn<int>("format");
    QTest::addColumn<QStringList>("warnings");

    const int plain = Lyuit::FormatPlain;
    const int rich = Lyuit::FormatRich;
// The arguments after the format are the expected warnings in the order they are logged; with none
// given the list is empty. The format goes in as int because resolve() fetches that type.
#define ROW(tag, context, format, ...) \
    QTest::newRow(tag) << QStringLiteral(context) << (format) << QStringList{__VA_ARGS__}
    // defaults of a new setup
    ROW("info, cue without entry", "@info:tooltip Shows the file", rich);
    // The default of the role info is rich; the four rows that follow have cues with an entry of
    // their own, which takes precedence over it.
    ROW("info alone", "@info", rich);
    ROW("info status", "@info:status", plain);
    ROW("info progress", "@info:progress", plain);
    ROW("info credit", "@info:credit", plain);
    ROW("info shell", "@info:shell", int(Lyuit::FormatTerm));
    ROW("action button", "@action:button", plain);
    ROW("title", "@title:window", plain);
    ROW("label", "@label:slider", plain);
    ROW("option", "@option:check", plain);
    ROW("item in menu", "@item:inmenu", plain);
    ROW("no marker", "Some context", plain);
    ROW("empty context", "", plain);
    // explicit format names
    ROW("explicit format, trimmed and lowered", "  @Info:Status/Rich trailing words", rich);
    // A format named in the marker wins over the setup: action alone resolves to plain in these
    // rows.
    ROW("explicit terminal", "@action/term", int(Lyuit::FormatTerm));
    // warnings
    ROW("cue of another role", "@title:button", plain,
        QStringLiteral("Subcue ':button' does not belong to role '@title' in UI marker in context {@title:button}."));
    // After the warning the bad cue is ignored and the role's default applies, rich for info here
    // and plain for title above.
    ROW("cue of another role, info default", "@info:button", rich,
        QStringLiteral("Subcue ':button' does not belong to role '@info' in UI marker in context {@info:button}."));
    // The cue isn't checked when the role is unknown, so there is one warning, and the result is
    // plain.
    ROW("unknown role, no cue warning", "@bogus:tooltip", plain,
        QStringLiteral("Unknown role '@bogus' in UI marker in context {@bogus:tooltip}."));
    ROW("unknown cue", "@info:nothing", rich,
        QStringLiteral("Unknown subcue ':nothing' in UI marker in context {@info:nothing}."));
    // "undefined" is a known name in the vocabulary but isn't accepted as an explicit format; the
    // role's default is used instead.
    ROW("format name undefined", "@info/undefined", rich,
        QStringLiteral("Unknown format '/undefined' in UI marker for message {@info/undefined}."));
    ROW("format name swallows the cue", "@info/plain:status", rich,
        QStringLiteral("Unknown format '/plain:status' in UI marker for message {@info/plain:status}."));
    ROW("unknown role and format", "@x/y", plain, QStringLiteral("Unknown role '@x' in UI marker in context {@x/y}."),
        QStringLiteral("Unknown format '/y' in UI marker for message {@x/y}."));
    // The context is quoted as given, not trimmed or lowered.
    ROW("context quoted as given", " @Bogus", plain, QStringLiteral("Unknown role '@bogus' in UI marker in context { @Bogus}."));
    // Built at run time and so not with the macro. The context has 107 characters: "@bogus " with
    // 7 and 100 times "x". The warning shows the first 80, hence 7 + 73, and then "...".
    QTest::newRow("long context clipped")
        << QStringLiteral("@bogus ") + QString(100, QLatin1Char('x')) << plain
        << QStringList{QStringLiteral("Unknown role '@bogus' in UI marker in context {@bogus ")
                       + QString(73, QLatin1Char('x')) + QStringLiteral("...}.")};
#undef ROW
}

void tst_LyuitMarkers::resolve()
{
    QFETCH(QString, context);
    QFETCH(int, format);
    QFETCH(QStringList, warnings);

    // Has to exist before the call, or the warnings wouldn't be recorded.
    const LogCapture log;
    QCOMPARE(int(resolveMarkerFormat(context, Lyuit::setupForDomain("lytest-markers"))), format);
    QCOMPARE(log.texts(LyTest::lyuitCategory), warnings);
    // The comparison above covers one category; the equal total shows that nothing was logged in
    // another.
    QCOMPARE(log.texts().size(), warnings.size());
}

void tst_LyuitMarkers::vocabulary()
{
    const LyuitSharedData &shared = LyuitSharedData::instance();
    // Roles and cues are numbered from 1 in the order of the vocabulary; 0 is "none".
    const QHash<QString, int> roles{{QStringLiteral("action"), 1}, {QStringLiteral("title"), 2},
                                    {QStringLiteral("option"), 3}, {QStringLiteral("label"), 4},
                                    {QStringLiteral("item"), 5},   {QStringLiteral("info"), 6}};
    QCOMPARE(shared.markerRoles, roles);
    const char *const cueNames[] = {"button",  "inmenu",    "intoolbar", "window",      "menu",     "tab",
                                    "group",   "column",    "row",       "slider",      "spinbox",  "listbox",
                                    "textbox", "chooser",   "check",     "radio",       "inlistbox", "intable",
                                    "inrange", "intext",    "valuesuffix", "tooltip",   "whatsthis", "placeholder",
                                    "status",  "progress",  "tipoftheday", "usagetip",  "credit",   "shell"};
    QHash<QString, int> cues;
    // The size is read before the insertion, so the first name gets 1 and the last 30. A name
    // listed twice would overwrite its number and shift those after it.
    for (const char *name : cueNames)
        cues.insert(QLatin1String(name), int(cues.size()) + 1);
    QCOMPARE(shared.markerCues, cues);
    // "inmenu" (2) is a cue of two roles, action and item.
    const QHash<int, QSet<int>> roleCues{{1, {1, 2, 3}},
                                         {2, {4, 5, 6, 7, 8, 9}},
                                         {3, {15, 16}},
                                         {4, {10, 11, 12, 13, 14}},
                                         {5, {2, 17, 18, 19, 20, 21}},
                                         {6, {22, 23, 24, 25, 26, 27, 28, 29, 30}}};
    QCOMPARE(shared.roleCues, roleCues);
    QCOMPARE(shared.formatNames.value(Lyuit::FormatTerm), QStringLiteral("term"));
    // The fallback is deliberately another format: if "undefined" were missing, value() would
    // return FormatPlain and the comparison would fail.
    QCOMPARE(shared.markerFormats.value(QStringLiteral("undefined"), Lyuit::FormatPlain), Lyuit::FormatUndefined);
}

void tst_LyuitMarkers::setFormat_data()
{
    QTest::addColumn<QString>("marker");
    QTest::addColumn<QString>("role");
    QTest::addColumn<QString>("cue");
    QTest::addColumn<QStringList>("warnings");

// Role and cue name the entry expected to change; an empty role means that the setup must stay as
// it was.
#define ROW(tag, marker, role, cue, ...) \
    QTest::newRow(tag) << QStringLiteral(marker) << QStringLiteral(role) << QStringLiteral(cue) \
                       << QStringList{__VA_ARGS__}
    ROW("role and cue", "@item:inmenu", "item", "inmenu");
    ROW("role only", "@info", "info", "");
    ROW("format name ignored", "@info:tooltip/plain", "info", "tooltip");
    // Setting is stricter than resolving: a cue that doesn't fit is refused with a warning and
    // doesn't fall back to the role alone.
    ROW("cue of another role", "@item:button", "", "",
        QStringLiteral("Subcue ':button' does not belong to role '@item' in UI marker {@item:button}, visual format "
                       "not set."));
    ROW("unknown cue", "@item:bogus", "", "",
        QStringLiteral("Unknown subcue ':bogus' in UI marker {@item:bogus}, visual format not set."));
    ROW("unknown role", "@Bogus:inmenu", "", "",
        QStringLiteral("Unknown role '@bogus' in UI marker {@Bogus:inmenu}, visual format not set."));
    ROW("at sign alone", "@", "", "", QStringLiteral("Empty role in UI marker {@}, visual format not set."));
    ROW("empty", "", "", "", QStringLiteral("Empty role in UI marker {}, visual format not set."));
#undef ROW
}

void tst_LyuitMarkers::setFormat()
{
    QFETCH(QString, marker);
    QFETCH(QString, role);
    QFETCH(QString, cue);
    QFETCH(QStringList, warnings);

    // A domain for each row, made from the row's name, so that no row sees a format stored by
    // another.
    const QByteArray domain = "lytest-markers-" + QByteArray(QTest::currentDataTag());
    LyuitSetup &setup = Lyuit::setupForDomain(domain);
    // auto makes a copy here, so the later change to the setup doesn't reach the values kept for
    // comparison.
    const auto before = LyuitSetupPrivate::get(setup).formatsByMarker;
    const LogCapture log;
    // Not one of the four formats: the value is stored unchecked.
    setup.setFormatForMarker(marker, Lyuit::VisualFormat(77));
    QCOMPARE(log.texts(LyTest::lyuitCategory), warnings);

    auto expected = before;
    if (!role.isEmpty()) {
        const LyuitSharedData &shared = LyuitSharedData::instance();
        // An empty cue isn't in the vocabulary, so value() gives 0, the number for "none".
        // "@item:inmenu" changes entry [5][2] and "@info" entry [6][0].
        expected[shared.markerRoles.value(role)][shared.markerCues.value(cue)] = Lyuit::VisualFormat(77);
    }
    // Compares the whole table, so an entry changed by mistake fails the test as well.
    QCOMPARE(LyuitSetupPrivate::get(setup).formatsByMarker, expected);
}

QTEST_GUILESS_MAIN(tst_LyuitMarkers)
#include "tst_lyuitmarkers.moc"
