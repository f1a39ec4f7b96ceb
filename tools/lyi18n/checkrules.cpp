/*
 * Works out which parts of a text a translation has to keep, and words the differences in markup
 * between the two. The percent checks share one scan, cConversions(), which placeholders() uses to
 * tell which placeholders lie inside a C conversion. For markup, readMarkup() turns a text into a
 * list of elements and perhaps an error, with explainError() reading a refused text again to word
 * the failure. Such lists are the input of combineSources(), which merges a singular and a plural
 * source, and of compareMarkup(), which compares counts and attributes by tag name and ignores the
 * order of tags.
 */
#include "checkrules.h"

#include "lyuitentities_p.h"
#include "lyuitrenderer_p.h"
#include "lyuitsetup_p.h"
#include "lyuitshareddata_p.h"

#include <QRegularExpression>
#include <QXmlStreamReader>

#include <algorithm>
#include <limits>
#include <map>

namespace CheckRules
{
namespace
{
bool isAsciiDigit(char16_t c)
{
    return c >= u'0' && c <= u'9';
}

// The length of the C conversion specification that starts with the '%' at p, or 0:
// %[argument$][flags][width][.precision][length]conversion, widths and precisions also
// as * or *argument$, and %%. This is the syntax of printf() in the C library, which
// the catalogs of C programs follow; with an argument number any letter ends it, for the
// programs that add conversions of their own (%1$P, %2$B).
qsizetype cConversionLength(QStringView text, qsizetype p)
{
    const auto at = [text](qsizetype i) -> char16_t { return i < text.size() ? text[i].unicode() : u'\0'; };
    qsizetype i = p + 1;
    if (at(i) == u'%')
        return 2;
    const auto digitsFrom = [&at](qsizetype from) {
        qsizetype end = from;
        while (isAsciiDigit(at(end)))
            ++end;
        return end;
    };
    // An argument number: digits from 1, then '$'.
    qsizetype end = digitsFrom(i);
    // Digits without a '$' are left for the width, and a leading 0 is a flag, so in %05d nothing
    // is consumed here while %1$s moves on to the s.
    const bool positional = end > i && at(i) != u'0' && at(end) == u'$';
    if (positional)
        i = end + 1;
    // The space is a flag too, which makes "50% done" hold a conversion: "% d", of length 3.
    while (at(i) != u'\0' && QStringView(u"-+ #0'I").contains(QChar(at(i))))
        ++i;
    const auto widthOrPrecision = [&]() {
        if (at(i) == u'*') {
            ++i;
            const qsizetype argumentEnd = digitsFrom(i);
            if (argumentEnd > i && at(argumentEnd) == u'$')
                i = argumentEnd + 1;
        } else {
            i = digitsFrom(i);
        }
    };
    widthOrPrecision();
    if (at(i) == u'.') {
        ++i;
        widthOrPrecision();
    }
    // The doubled modifiers come first, because taking one h of %hhd would leave the other where
    // the conversion letter is expected.
    if ((at(i) == u'h' && at(i + 1) == u'h') || (at(i) == u'l' && at(i + 1) == u'l'))
        i += 2;
    else if (at(i) != u'\0' && QStringView(u"hlLqjzZt").contains(QChar(at(i))))
        ++i;
    const char16_t conversion = at(i);
    if (conversion != u'\0' && QStringView(u"diouxXeEfFgGaAcsCSpnm").contains(QChar(conversion)))
        return i + 1 - p;
    // In %1$P the letter is at index 3 from the '%', so the length is 4; without the argument
    // number, %P gives 0.
    if (positional && ((conversion >= u'a' && conversion <= u'z') || (conversion >= u'A' && conversion <= u'Z')))
        return i + 1 - p;
    return 0;
}
}

namespace
{
// Where the C conversions are, read from left to right as printf() reads them.
std::vector<std::pair<qsizetype, qsizetype>> cConversions(const QString &text)
{
    std::vector<std::pair<qsizetype, qsizetype>> conversions;
    for (qsizetype p = text.indexOf(QLatin1Char('%')); p >= 0; p = text.indexOf(QLatin1Char('%'), p)) {
        const qsizetype length = cConversionLength(text, p);
        if (length > 0)
            conversions.emplace_back(p, p + length);
        // A conversion is skipped whole, so the second '%' of "%%d" starts nothing and the d is
        // plain text. Where no conversion starts, the step is one, which also keeps the loop
        // moving.
        p += qMax<qsizetype>(length, 1);
    }
    return conversions;
}
}

bool hasCConversions(const QString &text)
{
    return !cConversions(text).empty();
}

bool writesPercentOf(const QString &text, int number)
{
    const QString digits = QString::number(number);
    for (qsizetype at = text.indexOf(digits); at >= 0; at = text.indexOf(digits, at + 1)) {
        // Rejects the end of a longer number: 5 is not found in "15%". In "50%" it fails further
        // down, as a 0 and not a '%' follows the 5.
        if (at > 0 && text.at(at - 1).isDigit())
            continue;
        qsizetype after = at + digits.size();
        if (after < text.size() && text.at(after).isSpace())
            ++after;
        if (after < text.size() && text.at(after) == QLatin1Char('%'))
            return true;
    }
    return false;
}

// For "%%1" the result is one placeholder, 1, marked as inside a conversion, because its '%' is
// the second half of "%%". In "%1 files" the placeholder stands free: the 1 is read as a width,
// but a space is no conversion letter.
QList<Placeholder> placeholders(const QString &text)
{
    const std::vector<std::pair<qsizetype, qsizetype>> conversions = cConversions(text);
    const auto inConversion = [&conversions](qsizetype p) {
        return std::any_of(conversions.cbegin(), conversions.cend(),
                           [p](const auto &span) { return p >= span.first && p < span.second; });
    };

    // The placeholders as substitution reads them: the placeholder character, a first
    // digit 1 to 9, then digits of any script.
    QList<Placeholder> found;
    const qsizetype size = text.size();
    for (qsizetype p = text.indexOf(QLatin1Char('%')); p >= 0 && p + 1 < size; p = text.indexOf(QLatin1Char('%'), p + 1)) {
        const int first = text.at(p + 1).digitValue();
        if (first < 1 || first > 9)
            continue;
        qint64 number = 0;
        qsizetype q = p + 1;
        // Capping at 2^40 in each step keeps number * 10 + 9 within qint64 however many digits
        // follow; the result is then limited to the largest int.
        for (; q < size && text.at(q).digitValue() >= 0; ++q)
            number = qMin<qint64>(number * 10 + text.at(q).digitValue(), qint64(1) << 40);
        found.append({int(qMin<qint64>(number, std::numeric_limits<int>::max())), inConversion(p)});
        p = q - 1;
    }
    return found;
}

bool hasAcceleratorMarker(const QString &text)
{
    // \G ties the match to the offset given; without it the '&' of "&Open &lt;" would be taken for
    // an entity because one comes later.
    static const QRegularExpression entity(QStringLiteral("\\G&([a-z]+|#[0-9]+|#x[0-9a-fA-F]+);"));
    for (qsizetype i = text.indexOf(QLatin1Char('&')); i >= 0 && i + 1 < text.size();
         i = text.indexOf(QLatin1Char('&'), i + 1)) {
        const QChar next = text.at(i + 1);
        if (next == QLatin1Char('&')) {
            // Skips both halves of "&&", so that in "&&File" the second is not read as a marker.
            ++i;
            continue;
        }
        if (entity.match(text, i).hasMatch())
            continue;
        if (next.isLetterOrNumber())
            return true;
    }
    return false;
}

namespace
{
// The index in the text of an index in protectMarkupAmpersands(text): the protection only
// inserts "amp;" after stray ampersands.
qsizetype unprotectedIndex(const QString &text, const QString &protectedText, qsizetype index)
{
    const QLatin1String amp("&amp;");
    qsizetype i = 0;
    qsizetype j = 0;
    // i walks the text and j the protected text. For "a&b", protected as "a&amp;b", index 6 gives
    // 2: the a moves both by one, the ampersand moves j by 5 and i by 1.
    while (j < index && i < text.size()) {
        if (text.at(i) == QLatin1Char('&') && QStringView(protectedText).mid(j, 5) == amp
            && QStringView(text).mid(i, 5) != amp) {
            if (index < j + 5)
                return i;
            j += 5;
        } else {
            ++j;
        }
        ++i;
    }
    return i;
}

QString quotedTag(const QString &name, bool end = false)
{
    return (end ? QLatin1String("`</") : QLatin1String("`<")) + name + QLatin1String(">`");
}

// Why the renderer's reader refuses the text, told with the tags involved. The reader is
// set up as the renderer's (stray ampersands protected, the internal top element
// around the text, the same entities); only the account of the failure is this tool's.
void explainError(const QString &text, Markup &markup)
{
    const QString top = QLatin1String(LyuitNames::internalTopTag);
    const QString open = QLatin1Char('<') + top + QLatin1Char('>');
    const QString close = QLatin1String("</") + top + QLatin1Char('>');
    const QString protectedText = LyI18nPrivate::protectMarkupAmpersands(text);
    const QString wrapped = open + protectedText + close;
    QXmlStreamReader reader(wrapped);
    reader.setNamespaceProcessing(false);
    reader.setEntityResolver(&LyuitSharedData::instance().entityResolver);
    struct OpenTag {
        QString name;
        qsizetype position;
    };
    QList<OpenTag> stack;
    int depth = 0;
    while (!reader.atEnd()) {
        const QXmlStreamReader::TokenType token = reader.readNext();
        // The first start tag is the wrapper's, at depth 0, so it is not stacked: the stack holds
        // only open tags of the text itself.
        if (token == QXmlStreamReader::StartElement && depth++ > 0) {
            const qsizetype end = qsizetype(reader.characterOffset());
            // XML allows no bare '<' in an attribute value, so the last one before the reader's
            // offset opens this tag.
            const qsizetype start = end > 0 ? wrapped.lastIndexOf(QLatin1Char('<'), end - 1) : 0;
            stack.append({reader.qualifiedName().toString(), qMax<qsizetype>(start, 0)});
        } else if (token == QXmlStreamReader::EndElement && --depth > 0 && !stack.isEmpty()) {
            stack.removeLast();
        }
    }
    if (!reader.hasError()) {
        // The library's reader and this one disagree; say what the library said.
        return;
    }
    const qsizetype stop = qsizetype(reader.characterOffset());
    const auto textIndex = [&](qsizetype wrappedIndex) {
        const qsizetype inProtected = qBound<qsizetype>(0, wrappedIndex - open.size(), protectedText.size());
        return unprotectedIndex(text, protectedText, inProtected);
    };
    const auto openList = [&stack]() {
        QStringList names;
        for (auto it = stack.crbegin(); it != stack.crend(); ++it)
            names.append(quotedTag(it->name));
        return names;
    };

    // An end tag that does not match: the reader stops right after it.
    static const QRegularExpression endTag(QStringLiteral("^</([^\\s>]+)\\s*>$"));
    const qsizetype endStart = stop > 0 ? wrapped.lastIndexOf(QLatin1String("</"), stop - 1) : -1;
    // The pattern has to match right up to where the reader stopped; an end tag further back has
    // nothing to do with the error.
    const QRegularExpressionMatch match =
        endStart >= 0 ? endTag.match(QStringView(wrapped).mid(endStart, stop - endStart)) : QRegularExpressionMatch();
    if (match.hasMatch()) {
        const QString name = match.captured(1);
        // The wrapper's end tag is the one that fails, so the text ended with tags still open. The
        // position is that of the innermost one: 0 for a text that is just an opening b tag and an
        // x.
        if (endStart == wrapped.size() - close.size() && !stack.isEmpty()) {
            const QStringList names = openList();
            markup.error = names.size() == 1 ? QStringLiteral("%1 is not closed").arg(names.first())
                                             : QStringLiteral("%1 are not closed").arg(names.join(QLatin1String(", ")));
            markup.errorPosition = textIndex(stack.last().position);
            return;
        }
        markup.errorPosition = textIndex(endStart);
        // Three cases: nothing is open, the tag is open but another was opened inside it, or it is
        // not open while others are. After opening b and then i, an end tag for b is the second
        // case, and the message names i, the innermost.
        if (stack.isEmpty()) {
            markup.error = QStringLiteral("%1 closes nothing").arg(quotedTag(name, true));
        } else if (std::any_of(stack.cbegin(), stack.cend(), [&name](const OpenTag &tag) { return tag.name == name; })) {
            markup.error = QStringLiteral("%1 comes while %2 is still open").arg(quotedTag(name, true), quotedTag(stack.last().name));
        } else {
            markup.error = QStringLiteral("%1 closes nothing; %2 is open").arg(quotedTag(name, true), quotedTag(stack.last().name));
        }
        return;
    }
    markup.errorPosition = textIndex(stop - 1);
    markup.error = QStringLiteral("markup does not parse: %1").arg(reader.errorString());
}
}

Markup readMarkup(const QString &text)
{
    const LyuitOutline outline = outlineMarkup(text);
    Markup markup;
    for (const LyuitOutline::Element &element : outline.elements)
        markup.elements.append({element.name, element.attributes});
    // The general message is set first, since explainError() leaves it in place when its own
    // reader finds no error.
    if (!outline.error.isEmpty()) {
        markup.error = QStringLiteral("markup does not parse: %1").arg(outline.error);
        explainError(text, markup);
    }
    return markup;
}

// Without a '<' the caller's markup is left as it was; otherwise it is overwritten, and it holds
// the error when that is why the result is false.
bool isMarkedUp(const QString &text, Markup &markup)
{
    if (!text.contains(QLatin1Char('<')))
        return false;
    markup = readMarkup(text);
    return markup.error.isEmpty() && !markup.elements.isEmpty();
}

namespace
{
QString sortedJoin(QStringList names)
{
    names.sort();
    return names.join(QLatin1String(", "));
}

QStringList sorted(const QSet<QString> &names)
{
    QStringList list = names.values();
    list.sort();
    return list;
}

// Attributes are gathered over all elements of one name, so two tags of that name, one with x and
// one with y, give a count of 2 and both attributes.
struct TagCount {
    int count = 0;
    QSet<QString> attributes;
};

std::map<QString, TagCount> countTags(const QList<Element> &elements)
{
    std::map<QString, TagCount> tags;
    for (const Element &element : elements) {
        TagCount &tag = tags[element.name];
        ++tag.count;
        for (const QString &attribute : element.attributes)
            tag.attributes.insert(attribute);
    }
    return tags;
}
}

QList<Element> combineSources(const QList<Element> &singular, const QList<Element> &plural)
{
    std::map<QString, TagCount> merged = countTags(singular);
    for (const auto &[name, tag] : countTags(plural)) {
        TagCount &into = merged[name];
        // The larger count is taken, not the sum: one b in the singular and two in the plural make
        // two. A tag found only in the plural starts from a fresh count of 0.
        into.count = qMax(into.count, tag.count);
        into.attributes |= tag.attributes;
    }
    QList<Element> combined;
    for (const auto &[name, tag] : merged) {
        // The attributes go on the first element only, which is enough because countTags() joins
        // them again by name. The elements come out sorted by name, not in text order.
        for (int i = 0; i < tag.count; ++i)
            combined.append({name, i == 0 ? sorted(tag.attributes) : QStringList()});
    }
    return combined;
}

QStringList compareMarkup(const QList<Element> &source, const QList<Element> &translation,
                          const QHash<QString, LyuitTagDef> &tagDefs, const QSet<QString> &extraTags)
{
    const std::map<QString, TagCount> sourceTags = countTags(source);
    const std::map<QString, TagCount> translationTags = countTags(translation);
    // Only chooses the wording for a tag that neither the source nor the known tags include. A
    // source without tags counts as vocabulary only, as all_of() is true for an empty range.
    const bool vocabularyOnly = std::all_of(sourceTags.cbegin(), sourceTags.cend(), [&](const auto &tag) {
        return tagDefs.contains(tag.first) || extraTags.contains(tag.first);
    });
    QStringList problems;
    QSet<QString> misspeltAttributes; // tags with an attribute the tag does not take
    for (const auto &[name, tag] : translationTags) {
        const auto inSource = sourceTags.find(name);
        const auto def = tagDefs.constFind(name);
        // A known tag is accepted even where the source lacks it; only its attributes are checked.
        if (def != tagDefs.cend()) {
            // The vocabulary's rules; an attribute the source itself has is the template's fault.
            for (const QString &attribute : sorted(tag.attributes)) {
                if (def->acceptedAttributes.contains(attribute)
                    || (inSource != sourceTags.end() && inSource->second.attributes.contains(attribute)))
                    continue;
                const QStringList valid = def->acceptedAttributes.values();
                problems.append(QStringLiteral("markup tag <%1> has no attribute '%2'%3")
                                    .arg(name, attribute,
                                         valid.isEmpty() ? QStringLiteral(" (it takes none)")
                                                         : QStringLiteral("; valid: ") + sortedJoin(valid)));
                // Remembered so that the next loop does not report the same slip twice, once as a
                // wrong attribute and once as a missing one.
                misspeltAttributes.insert(name);
            }
        } else if (extraTags.contains(name)) {
            // Extra tags pass here with any attributes, but the loop over the source's tags below
            // still demands those that the source has.
            continue;
        } else if (inSource == sourceTags.end()) {
            problems.append(vocabularyOnly ? QStringLiteral("unknown markup tag <%1>").arg(name)
                                           : QStringLiteral("markup tag <%1> is not in the source text").arg(name));
        } else {
            for (const QString &attribute : sorted(tag.attributes)) {
                if (!inSource->second.attributes.contains(attribute)) {
                    problems.append(QStringLiteral("markup tag <%1> has attribute '%2', which the source text's has not")
                                        .arg(name, attribute));
                }
            }
        }
    }
    for (const auto &[name, tag] : sourceTags) {
        const auto inTranslation = translationTags.find(name);
        if (inTranslation == translationTags.end()) {
            problems.append(QStringLiteral("markup tag <%1> of the source text is missing").arg(name));
            continue;
        }
        // Only a shortfall is a problem: three in the translation against two in the source
        // passes.
        if (inTranslation->second.count < tag.count) {
            problems.append(QStringLiteral("markup tag <%1> occurs %2 times in the source text, %3 in the translation")
                                .arg(name)
                                .arg(tag.count)
                                .arg(inTranslation->second.count));
        }
        if (misspeltAttributes.contains(name))
            continue;
        for (const QString &attribute : sorted(tag.attributes)) {
            if (!inTranslation->second.attributes.contains(attribute)) {
                problems.append(
                    QStringLiteral("attribute '%1' of markup tag <%2> in the source text is missing").arg(attribute, name));
            }
        }
    }
    return problems;
}
}
