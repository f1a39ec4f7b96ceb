#ifndef CHECKRULES_H
#define CHECKRULES_H

// The rules of `lyi18n check` that look at one text at a time: placeholders as
// substitution reads them (and the C conversions that are not placeholders), accelerator
// markers, and markup as the renderer reads it, with findings that name the tags.

#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

class LyuitTagDef;

namespace CheckRules
{
// A placeholder %N as substitution reads it. cConversion: the '%' belongs to a C
// conversion (%1$s, %15s, %%1 ...), so in a text written for C's printf the number is
// an argument position or a field width, not a placeholder.
struct Placeholder {
    int number = 0;
    bool cConversion = false;
};
QList<Placeholder> placeholders(const QString &text);
// Whether the text holds a C conversion (%s, %-15s, %2$d, %%).
bool hasCConversions(const QString &text);
// Whether the text writes the number with a percent sign after it ("100%", "99 %"): a
// language that puts the sign first writes it as "%100", which is no placeholder either.
bool writesPercentOf(const QString &text, int number);

// An ampersand before a letter or digit; "&&" and entity references are none.
bool hasAcceleratorMarker(const QString &text);

struct Element {
    QString name;          // lower case, as the renderer looks tags up
    QStringList attributes; // lower case
};

// A text read as the markup renderer reads it. error is empty when it is well-formed;
// otherwise it names the tags at fault, and errorPosition is the index in the text of
// the place where reading stopped (the end tag at fault, the tag left open, or the
// character the reader could not take).
struct Markup {
    QList<Element> elements;
    QString error;
    qsizetype errorPosition = -1;
};
Markup readMarkup(const QString &text);

// A source text is marked up when it holds a tag and reads as well-formed markup.
bool isMarkedUp(const QString &text, Markup &markup);

// The tags that the forms of a plural message may hold: each tag as often as in the
// singular or the plural source text, whichever has it more often.
QList<Element> combineSources(const QList<Element> &singular, const QList<Element> &plural);

// What a translation's markup must keep of its source's: every tag of the source as
// often as there, and its attributes. Built-in tags (tagDefs) and the application's
// own (extraTags) may be added; a built-in tag may carry only the attributes it
// accepts. Any other tag (HTML, an application tag not named) must be the source's,
// with the source's attributes. Returns the findings, each an error.
QStringList compareMarkup(const QList<Element> &source, const QList<Element> &translation,
                          const QHash<QString, LyuitTagDef> &tagDefs, const QSet<QString> &extraTags);
}

#endif
