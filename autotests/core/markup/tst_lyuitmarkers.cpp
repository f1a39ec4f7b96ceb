#include "lyuitmarkers_p.h"
#include "lyuitsetup_p.h"
#include "lyuitshareddata_p.h"

#include "lytestutil.h"

#include <QTest>

namespace
{
const char lyuit[] = "oru.i18n.lyuit";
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

#define ROW(tag, text, role, cue, format) \
    QTest::newRow(tag) << QStringLiteral(text) << QStringLiteral(role) << QStringLiteral(cue) << QStringLiteral(format)
    ROW("full", "@info:status/rich", "info", "status", "rich");
    ROW("role only", "@action", "action", "", "");
    ROW("trimmed, lowered, words after it", "  @Info:Status/Rich trailing words", "info", "status", "rich");
    ROW("tab ends the marker", "@info:tooltip\tmore", "info", "tooltip", "");
    ROW("slash cut first", "@info/plain:status", "info", "", "plain:status");
    ROW("first colon", "@item:a:b", "item", "a:b", "");
    ROW("empty role", "@:cue", "", "cue", "");
    ROW("at sign alone", "@", "", "", "");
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
#define ROW(tag, context, format, ...) \
    QTest::newRow(tag) << QStringLiteral(context) << (format) << QStringList{__VA_ARGS__}
    // defaults of a new setup
    ROW("info, cue without entry", "@info:tooltip Shows the file", rich);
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
    ROW("explicit terminal", "@action/term", int(Lyuit::FormatTerm));
    // warnings
    ROW("cue of another role", "@title:button", plain,
        QStringLiteral("Subcue ':button' does not belong to role '@title' in UI marker in context {@title:button}."));
    ROW("cue of another role, info default", "@info:button", rich,
        QStringLiteral("Subcue ':button' does not belong to role '@info' in UI marker in context {@info:button}."));
    ROW("unknown role, no cue warning", "@bogus:tooltip", plain,
        QStringLiteral("Unknown role '@bogus' in UI marker in context {@bogus:tooltip}."));
    ROW("unknown cue", "@info:nothing", rich,
        QStringLiteral("Unknown subcue ':nothing' in UI marker in context {@info:nothing}."));
    ROW("format name undefined", "@info/undefined", rich,
        QStringLiteral("Unknown format '/undefined' in UI marker for message {@info/undefined}."));
    ROW("format name swallows the cue", "@info/plain:status", rich,
        QStringLiteral("Unknown format '/plain:status' in UI marker for message {@info/plain:status}."));
    ROW("unknown role and format", "@x/y", plain, QStringLiteral("Unknown role '@x' in UI marker in context {@x/y}."),
        QStringLiteral("Unknown format '/y' in UI marker for message {@x/y}."));
    // The context is quoted as given, not trimmed or lowered.
    ROW("context quoted as given", " @Bogus", plain, QStringLiteral("Unknown role '@bogus' in UI marker in context { @Bogus}."));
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

    const LogCapture log;
    QCOMPARE(int(resolveMarkerFormat(context, Lyuit::setupForDomain("lytest-markers"))), format);
    QCOMPARE(log.texts(lyuit), warnings);
    QCOMPARE(log.texts().size(), warnings.size());
}

void tst_LyuitMarkers::vocabulary()
{
    const LyuitSharedData &shared = LyuitSharedData::instance();
    QCOMPARE(shared.markerRoles.size(), 6);
    QCOMPARE(shared.markerCues.size(), 30);
    QCOMPARE(shared.markerCues.value(QStringLiteral("button")), 1);
    QCOMPARE(shared.markerCues.value(QStringLiteral("shell")), 30);
    QCOMPARE(shared.markerRoles.value(QStringLiteral("info")), 6);
    // One cue, two roles.
    const int inmenu = shared.markerCues.value(QStringLiteral("inmenu"));
    QVERIFY(shared.roleCues.value(shared.markerRoles.value(QStringLiteral("action"))).contains(inmenu));
    QVERIFY(shared.roleCues.value(shared.markerRoles.value(QStringLiteral("item"))).contains(inmenu));
    int cues = 0;
    for (const QSet<int> &set : shared.roleCues)
        cues += int(set.size());
    QCOMPARE(cues, 31);
    QCOMPARE(shared.formatNames.value(Lyuit::FormatTerm), QStringLiteral("term"));
    QCOMPARE(shared.markerFormats.value(QStringLiteral("undefined"), Lyuit::FormatPlain), Lyuit::FormatUndefined);
}

void tst_LyuitMarkers::setFormat_data()
{
    QTest::addColumn<QString>("marker");
    QTest::addColumn<QString>("role");
    QTest::addColumn<QString>("cue");
    QTest::addColumn<QStringList>("warnings");

#define ROW(tag, marker, role, cue, ...) \
    QTest::newRow(tag) << QStringLiteral(marker) << QStringLiteral(role) << QStringLiteral(cue) \
                       << QStringList{__VA_ARGS__}
    ROW("role and cue", "@item:inmenu", "item", "inmenu");
    ROW("role only", "@info", "info", "");
    ROW("format name ignored", "@info:tooltip/plain", "info", "tooltip");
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

    const QByteArray domain = "lytest-markers-" + QByteArray(QTest::currentDataTag());
    LyuitSetup &setup = Lyuit::setupForDomain(domain);
    const auto before = LyuitSetupPrivate::get(setup).formatsByMarker;
    const LogCapture log;
    // Not one of the four formats: the value is stored unchecked.
    setup.setFormatForMarker(marker, Lyuit::VisualFormat(77));
    QCOMPARE(log.texts(lyuit), warnings);

    auto expected = before;
    if (!role.isEmpty()) {
        const LyuitSharedData &shared = LyuitSharedData::instance();
        expected[shared.markerRoles.value(role)][shared.markerCues.value(cue)] = Lyuit::VisualFormat(77);
    }
    QCOMPARE(LyuitSetupPrivate::get(setup).formatsByMarker, expected);
}

QTEST_GUILESS_MAIN(tst_LyuitMarkers)
#include "tst_lyuitmarkers.moc"
