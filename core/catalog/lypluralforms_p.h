#ifndef LYPLURALFORMS_P_H
#define LYPLURALFORMS_P_H

//
//  W A R N I N G
//  -------------
//
// This file is not part of the LyI18n API. It may change from version to version
// without notice, or even be removed.
//

#include <QByteArrayView>
#include <QString>

#include <vector>

// Like the catalog validator, the grammar needs nothing but Qt Core, so that a fuzzing
// harness can build it alone; inside the library it is exported for the lyi18n tool.
#if __has_include("lyi18n_export.h")
#include "lyi18n_export.h"
#define LYI18N_PLURALFORMS_EXPORT LYI18N_EXPORT
#else
#define LYI18N_PLURALFORMS_EXPORT
#endif

namespace LyI18nPrivate
{

/*
    The plural rule of a catalog, read from the "Plural-Forms" of its header: the number
    of forms and the C expression that picks one for a count n. This is the one reader
    of that grammar in the project: the catalog validator, the catalog look-up and the
    lyi18n tool's checker all use it, so that a formula one of them accepts the others
    accept too.

    The grammar is gettext's: "nplurals=" and "plural=" found anywhere in the text, in
    any order; the expression is made of n, unsigned decimal constants (computed modulo
    2^64, as the C runtime's unsigned long), parentheses, ! and the binary operators
    * / % + - < > <= >= == != && || and ?:, with C's precedence (?: lowest and right
    associative, ! highest, no unary minus); blanks and tabs separate tokens; the
    expression ends at ';', a line break or the end of the text. Expressions nested
    deeper than maxNesting levels are refused.

    Evaluation is C's unsigned arithmetic in 64 bits, with && || ?: evaluating only what
    they need. A division or remainder by zero yields 0 and is reported through
    value(); it never traps.
*/
class LYI18N_PLURALFORMS_EXPORT PluralForms
{
public:
    enum class Status {
        // The text has no "nplurals=" or no "plural=": the rule of English applies.
        Missing,
        Valid,
        // "nplurals=" is not followed by a positive decimal number.
        BadCount,
        Malformed,
        TooDeep,
    };

    // Parentheses and operators nested deeper than this are refused. No language's rule
    // comes near it: the deepest in real catalogs nest about a dozen levels.
    static constexpr int maxNesting = 100;

    // The rule of English and of a header without Plural-Forms: two forms, the first
    // exactly for n == 1.
    PluralForms();

    // Reads \a text (a catalog header, or the value of its Plural-Forms field) as the
    // runtime reads a header.
    static PluralForms fromHeader(QByteArrayView text);

    Status status() const { return m_status; }
    bool isValid() const { return m_status == Status::Valid; }
    // What is wrong, for a status other than Missing and Valid ("malformed plural
    // expression in Plural-Forms"); a null string otherwise.
    QString error() const;

    // The number of forms of the rule in effect: the header's when it is valid, else 2
    // (a header that cannot be read falls back to the rule of English).
    quint64 count() const { return m_count; }
    // The expression's value for \a n; sets \a dividedByZero (when given) if a division
    // or remainder by zero took place.
    quint64 value(quint64 n, bool *dividedByZero = nullptr) const;
    // The form for \a n: value(n), or 0 when that is not below count() (a rule that
    // yields more forms than it declares falls back to the first).
    quint64 form(quint64 n) const
    {
        const quint64 v = value(n);
        return v < m_count ? v : 0;
    }

    // Node of the parsed expression; public for the parser in the implementation.
    struct Node {
        quint8 op = 0;
        quint32 first = 0;
        quint32 second = 0;
        quint32 third = 0;
        quint64 number = 0;
    };

private:
    quint64 evaluate(quint32 index, quint64 n, bool &dividedByZero) const;

    std::vector<Node> m_nodes;
    quint32 m_root = 0;
    quint64 m_count = 2;
    Status m_status = Status::Missing;
};

}

#endif
