/*
 * Table-driven test for removing keyboard accelerator markers from labels. It covers the ampersand
 * form, where a doubled ampersand stands for a literal one, and the parenthesised form of East
 * Asian labels, where the whole "(&F)" goes along with its spacing if it stands before or after
 * the label. Each row is one label and the text expected back.
 */
#include "lylocalizedstring.h"

#include <QTest>

class tst_LyAcceleratorMarker : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void removeAcceleratorMarker_data();
    void removeAcceleratorMarker();
};

void tst_LyAcceleratorMarker::removeAcceleratorMarker_data()
{
    QTest::addColumn<QString>("label");
    QTest::addColumn<QString>("expected");

#define ROW(tag, label, expected) QTest::newRow(tag) << QStringLiteral(label) << QStringLiteral(expected)
    // ampersand markers
    ROW("letter", "S&ave", "Save");
    ROW("first letter", "&Open", "Open");
    ROW("digit", "Level &2", "Level 2");
    ROW("non-ASCII letter", "&Überblick", "Überblick");
    ROW("every marker goes", "&File and &Edit", "File and Edit");
    ROW("doubled is literal", "Fish && Chips", "Fish & Chips");
    ROW("doubled before a letter", "A&&B", "A&B");
    // The first two ampersands collapse to a literal one, then the third marks the x and is
    // dropped, which leaves "&x".
    ROW("literal then marker", "&&&x", "&x");
    ROW("before a space", "Save & Exit", "Save & Exit");
    ROW("before punctuation", "Go&!", "Go&!");
    ROW("at the end", "Save&", "Save&");
    ROW("doubled at the end", "Save&&", "Save&");

    // parenthesised markers of East Asian labels
    ROW("marker after the label", "文件(&F)", "文件");
    ROW("marker, space and ellipsis", "文件 (&F)...", "文件...");
    ROW("colon after the marker stays", "名前 (&N):", "名前:");
    ROW("marker without ampersand", "文件 (F)...", "文件...");
    ROW("marker before the label", "(&F) 文件", "文件");
    ROW("marker without ampersand before the label", "(F)  文件", "文件");
    // Between words the parentheses may belong to the sentence, so just the ampersand is removed.
    ROW("marker between words keeps its text", "保存 (&S) 文件", "保存 (S) 文件");
    ROW("marker without ampersand between words", "保存 (S) 文件", "保存 (S) 文件");
    ROW("Latin marker before the label", "(&F) File", "File");
    ROW("Latin marker after the label", "Open (&O)...", "Open...");
    // Without an ampersand a parenthesised letter counts as a marker only next to East Asian text;
    // compare "文件 (F)..." above.
    ROW("Latin label keeps a plain parenthesis", "Open (F)...", "Open (F)...");
    ROW("two letters are no marker", "文件 (FF)", "文件 (FF)");
    ROW("full-width parentheses are no marker", "文件（&F）", "文件（F）");

    // bad input
    ROW("empty", "", "");
    ROW("lone ampersand", "&", "&");
    ROW("two ampersands", "&&", "&");
    ROW("three ampersands", "&&&", "&&");
    // The pair gives one ampersand, and the third has no letter after it and stays, so two remain.
    ROW("four ampersands", "&&&&", "&&");
    ROW("five ampersands", "&&&&&", "&&&");
    ROW("lone parenthesis", "文件 (", "文件 (");
    ROW("marker letter at the end", "文件 (F", "文件 (F");
    // A surrogate is no letter, so an ampersand before one stays; the high code units
    // still count as East Asian text.
    ROW("ampersand before a surrogate pair", "&\U0001D400bc", "&\U0001D400bc");
    // The marker is removed, but here the space before it stays.
    ROW("surrogate pair before a marker", "\U0001F600 (F)", "\U0001F600 ");
#undef ROW
}

void tst_LyAcceleratorMarker::removeAcceleratorMarker()
{
    QFETCH(QString, label);
    QFETCH(QString, expected);

    // Kept to show that the call leaves the string of the caller unchanged.
    const QString original = label;
    QCOMPARE(LyLocalizedString::removeAcceleratorMarker(label), expected);
    QCOMPARE(label, original);
}

QTEST_APPLESS_MAIN(tst_LyAcceleratorMarker)
#include "tst_lyacceleratormarker.moc"
