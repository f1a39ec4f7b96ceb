/*
 * Compares the tables and helper functions shared by markup rendering with fixed values: escaping,
 * attribute keys, entities, key names and delimiters. The tables come from one shared instance
 * that is only read here, so the tests can run in any order. Translatable entries are compared by
 * domain, context and source text through describe(), which keeps languages and catalogs out of
 * the results.
 */
#include "lylocalizedstring_p.h"
#include "lyuitrenderer_p.h"
#include "lyuitshareddata_p.h"

#include <QTest>

namespace
{
// Joins the untranslated parts of a message with bars, for example
// "lyi18n6|keyboard-key-name|AltGr", so that one comparison covers all three.
QString describe(const LyLocalizedString &message)
{
    const auto &d = LyLocalizedStringPrivate::data(message);
    return QString::fromUtf8(d.domain + '|' + d.context + '|' + d.text);
}
}

class tst_LyuitSharedData : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void escape_data();
    void escape();
    void attributeKey_data();
    void attributeKey();
    void entities();
    void resolver_data();
    void resolver();
    void keysAndDelimiters();
};

void tst_LyuitSharedData::escape_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expected");

// A macro and not a function, because QStringLiteral takes only string literals.
#define ROW(tag, text, expected) QTest::newRow(tag) << QStringLiteral(text) << QStringLiteral(expected)
    ROW("all five", "a<b & 'c' \"d\">", "a&lt;b &amp; &apos;c&apos; &quot;d&quot;&gt;");
    // Escaping does not look for existing references, so it must be applied once only: a second
    // pass would turn this result into "&amp;amp;nbsp;".
    ROW("reference escaped, not kept", "&nbsp;", "&amp;nbsp;");
    // The no-break space is not turned into a reference although it has an entity name, and
    // control characters are passed on, not filtered.
    ROW("others untouched", "x\u00a0\t\u0001é", "x\u00a0\t\u0001é");
    ROW("empty", "", "");
#undef ROW
}

void tst_LyuitSharedData::escape()
{
    QFETCH(QString, text);
    QFETCH(QString, expected);
    QCOMPARE(escapeMarkup(text), expected);
}

void tst_LyuitSharedData::attributeKey_data()
{
    QTest::addColumn<QStringList>("names");
    QTest::addColumn<QString>("expected");

    // An empty list still gives a key, so a tag used without attributes can be looked up like any
    // other combination.
    QTest::newRow("none") << QStringList() << QStringLiteral("[]");
    QTest::newRow("one") << QStringList{QStringLiteral("label")} << QStringLiteral("[label]");
    // Sorting makes the key independent of the order in which the names are given.
    QTest::newRow("sorted") << QStringList{QStringLiteral("url"), QStringLiteral("label")}
                            << QStringLiteral("[label url]");
    QTest::newRow("already sorted") << QStringList{QStringLiteral("label"), QStringLiteral("url")}
                                    << QStringLiteral("[label url]");
    // UTF-16 order: upper case before lower case.
    QTest::newRow("case-sensitive order") << QStringList{QStringLiteral("b"), QStringLiteral("a"), QStringLiteral("B")}
                                          << QStringLiteral("[B a b]");
}

void tst_LyuitSharedData::attributeKey()
{
    QFETCH(QStringList, names);
    QFETCH(QString, expected);
    // The leading colons are needed: inside this class the plain name would find the test slot,
    // not the function under test.
    QCOMPARE(::attributeKey(names), expected);
}

void tst_LyuitSharedData::entities()
{
    const LyuitSharedData &shared = LyuitSharedData::instance();
    const QHash<QString, QString> texts{
        {QStringLiteral("lt"), QStringLiteral("<")},      {QStringLiteral("gt"), QStringLiteral(">")},
        {QStringLiteral("amp"), QStringLiteral("&")},     {QStringLiteral("apos"), QStringLiteral("'")},
        {QStringLiteral("quot"), QStringLiteral("\"")},   {QStringLiteral("nbsp"), QString(QChar(0x00A0))}};
    QCOMPARE(shared.entityTexts, texts);
    // The resolver has a map of its own, which must agree with the table above.
    QCOMPARE(shared.entityResolver.entityMap, texts);
    // The inverse has the five XML specials only.
    const QHash<QString, QString> names{
        {QStringLiteral("<"), QStringLiteral("lt")},     {QStringLiteral(">"), QStringLiteral("gt")},
        {QStringLiteral("&"), QStringLiteral("amp")},    {QStringLiteral("'"), QStringLiteral("apos")},
        {QStringLiteral("\""), QStringLiteral("quot")}};
    // The no-break space is missing here, in line with escapeMarkup() leaving it as it is.
    QCOMPARE(shared.entityNames, names);
}

void tst_LyuitSharedData::resolver_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("expected");

    QTest::newRow("nbsp") << QStringLiteral("nbsp") << QString(QChar(0x00A0));
    QTest::newRow("lt") << QStringLiteral("lt") << QStringLiteral("<");
    // The name is familiar from HTML but is not in the table, so it must not be resolved.
    QTest::newRow("unknown") << QStringLiteral("copy") << QString();
    QTest::newRow("case matters") << QStringLiteral("NBSP") << QString();
}

void tst_LyuitSharedData::resolver()
{
    QFETCH(QString, name);
    QFETCH(QString, expected);
    const QString resolved = LyuitSharedData::instance().entityResolver.resolveUndeclaredEntity(name);
    QCOMPARE(resolved, expected);
    // Null, not merely empty, is what makes the XML reader report the entity.
    QCOMPARE(resolved.isNull(), expected.isNull());
}

void tst_LyuitSharedData::keysAndDelimiters()
{
    const LyuitSharedData &shared = LyuitSharedData::instance();
    // Only some labels are compared below; the count shows when a key is added to the table or
    // lost from it.
    QCOMPARE(shared.keyLabels.size(), 50);
    QCOMPARE(describe(shared.keyLabels.value(QStringLiteral("altgr"))), QStringLiteral("lyi18n6|keyboard-key-name|AltGr"));
    // The table's keys are in lower case, so a name must be lower-cased before the lookup:
    // "pauseBreak" is found as "pausebreak", while the label keeps its capitals.
    QCOMPARE(describe(shared.keyLabels.value(QStringLiteral("pauseBreak").toLower())),
             QStringLiteral("lyi18n6|keyboard-key-name|PauseBreak"));
    QCOMPARE(describe(shared.keyLabels.value(QStringLiteral("f12"))), QStringLiteral("lyi18n6|keyboard-key-name|F12"));
    // Key names are ordinary messages, whose own text is not treated as markup.
    for (const LyLocalizedString &label : shared.keyLabels)
        QVERIFY(!LyLocalizedStringPrivate::data(label).markupAware);

    QCOMPARE(describe(shared.shortcutDelimiters.value(Lyuit::FormatPlain)),
             QStringLiteral("lyi18n6|shortcut-key-delimiter/plain|+"));
    // Terminal text shares the message of plain text, so one translation serves both formats.
    QCOMPARE(describe(shared.shortcutDelimiters.value(Lyuit::FormatTerm)),
             QStringLiteral("lyi18n6|shortcut-key-delimiter/plain|+"));
    QCOMPARE(describe(shared.shortcutDelimiters.value(Lyuit::FormatRich)),
             QStringLiteral("lyi18n6|shortcut-key-delimiter/rich|+"));
    QCOMPARE(describe(shared.pathDelimiters.value(Lyuit::FormatPlain)),
             QStringLiteral("lyi18n6|gui-path-delimiter/plain|→"));
    QCOMPARE(describe(shared.pathDelimiters.value(Lyuit::FormatTerm)),
             QStringLiteral("lyi18n6|gui-path-delimiter/plain|→"));
    QCOMPARE(describe(shared.pathDelimiters.value(Lyuit::FormatRich)), QStringLiteral("lyi18n6|gui-path-delimiter/rich|→"));
    // Together with the comparisons above, this shows that the table has one entry for each of the
    // three formats and no others.
    QCOMPARE(shared.shortcutDelimiters.size(), 3);
    QCOMPARE(shared.pathDelimiters.size(), 3);
}

QTEST_GUILESS_MAIN(tst_LyuitSharedData)
#include "tst_lyuitshareddata.moc"
