// The markup renderer's forgiving fallback, used when a translation is not well-formed
// (or renders to nothing): elements found by a scan instead of the XML reader, so that
// the user still gets formatted text and never a failure.

#include "lyuitentities_p.h"
#include "lyuitrenderer_p.h"
#include "lyuitsetup_p.h"

#include <QHash>
#include <QList>

#include <algorithm>

using namespace LyuitRendering;

namespace
{
/*
    The forgiving renderer used after a markup error. It finds the elements a regular
    expression with inverted greediness and without dot-matches-newline would find:
    elements with content "(<\s*(\w+)\b([^>]*)>)(.*)(<\s*\/\s*\2\s*>)", left to right,
    each closed by the nearest end tag of its name on the same line, then empty
    elements "<\s*(\w+)\b([^>]*)\/\s*>". A backtracking engine needs quadratic time (or
    gives up) on long lines with many unclosed tags, so the same matches are found with
    an index of the end tags, and nested contents are handled on an explicit stack.

    As on the XML path, everything is written into one buffer. An unknown element is
    written back around its content, and the search for empty elements is left to the
    nearest enclosing known element (or the end): no empty element can start inside
    the content of an unknown element and end outside it, because its end tag has no
    "/" before its ">", nor start before it and end inside, because its opening tag
    ends in ">". One search over the known element's text therefore finds what a
    search on every level would, without scanning the same text once per level.
*/
class FallbackRenderer
{
public:
    FallbackRenderer(const QString &text, Lyuit::VisualFormat format, const LyuitSetupPrivate &setup,
                     const QStringList &languages, LyuitResolvedTexts *resolved)
        : m_text(text)
        , m_format(format)
        , m_setup(setup)
        , m_languages(languages)
        , m_resolved(resolved)
    {
        indexEndTags();
    }

    QString run()
    {
        struct Level {
            qsizetype pos;
            qsizetype end;
            qsizetype outStart;
            Element element;           // the element whose content this level renders
            const LyuitTagDef *def;    // its definition; null for an unknown tag
        };
        QString out;
        QList<Level> stack;
        stack.append(Level{0, m_text.size(), 0, Element(), nullptr});
        for (;;) {
            Level &level = stack.last();
            Element element;
            if (findElement(level.pos, level.end, element)) {
                out.append(m_text.mid(level.pos, element.openStart - level.pos));
                level.pos = element.closeEnd;
                const QString name =
                    m_text.mid(element.nameStart, element.nameEnd - element.nameStart).toString().toLower();
                const auto def = m_setup.tagDefs.constFind(name);
                const LyuitTagDef *known = def != m_setup.tagDefs.constEnd() ? &*def : nullptr;
                if (!known)
                    out.append(m_text.mid(element.openStart, element.contentStart - element.openStart));
                stack.append(Level{element.contentStart, element.closeStart, out.size(), element, known});
                continue;
            }
            out.append(m_text.mid(level.pos, level.end - level.pos));
            if (stack.size() == 1)
                return renderEmptyElements(out);

            const Level done = stack.takeLast();
            if (done.def) {
                const QString content = renderEmptyElements(QStringView(out).mid(done.outStart));
                out.truncate(done.outStart);
                out.append(done.def->apply(m_languages, {}, content, {}, m_format, m_resolved));
            } else {
                out.append(m_text.mid(done.element.closeStart, done.element.closeEnd - done.element.closeStart));
            }
        }
    }

private:
    struct Element {
        qsizetype openStart = 0;
        qsizetype nameStart = 0;
        qsizetype nameEnd = 0;
        qsizetype contentStart = 0;
        qsizetype closeStart = 0;
        qsizetype closeEnd = 0;
    };
    struct EndTag {
        qsizetype start;
        qsizetype end;
    };

    // The first occurrence of a character at or after a position, remembered: the
    // scan asks with positions that only grow, so each character is looked at once.
    struct NextChar {
        char16_t c;
        qsizetype from = -1;
        qsizetype found = -1;
    };
    qsizetype next(NextChar &cache, qsizetype from) const
    {
        if (cache.from < 0 || from < cache.from || (cache.found >= 0 && from > cache.found)) {
            cache.found = m_text.indexOf(QChar(cache.c), from);
            cache.from = from;
        }
        return cache.found;
    }

    // Every "<\s*/\s*(\w+)\s*>", by name as written, in text order.
    void indexEndTags()
    {
        const qsizetype size = m_text.size();
        for (qsizetype i = m_text.indexOf(u'<'); i >= 0; i = m_text.indexOf(u'<', i + 1)) {
            qsizetype j = i + 1;
            while (j < size && isSpaceChar(m_text[j].unicode()))
                ++j;
            if (j >= size || m_text[j] != u'/')
                continue;
            ++j;
            while (j < size && isSpaceChar(m_text[j].unicode()))
                ++j;
            const qsizetype nameStart = j;
            while (j < size && isWordChar(m_text[j].unicode()))
                ++j;
            if (j == nameStart)
                continue;
            const qsizetype nameEnd = j;
            while (j < size && isSpaceChar(m_text[j].unicode()))
                ++j;
            if (j < size && m_text[j] == u'>')
                m_endTags[m_text.mid(nameStart, nameEnd - nameStart)].append(EndTag{i, j + 1});
        }
    }

    // The leftmost element with content inside [from, end).
    bool findElement(qsizetype from, qsizetype end, Element &element)
    {
        for (qsizetype i = m_text.indexOf(u'<', from); i >= 0 && i < end; i = m_text.indexOf(u'<', i + 1)) {
            qsizetype j = i + 1;
            while (j < end && isSpaceChar(m_text[j].unicode()))
                ++j;
            const qsizetype nameStart = j;
            while (j < end && isWordChar(m_text[j].unicode()))
                ++j;
            if (j == nameStart)
                continue;
            const qsizetype gt = next(m_nextGt, j);
            if (gt < 0 || gt >= end)
                return false; // no later opening tag can be closed inside the range either
            const qsizetype contentStart = gt + 1;

            const auto endTags = m_endTags.constFind(m_text.mid(nameStart, j - nameStart));
            if (endTags == m_endTags.constEnd())
                continue;
            const auto close = std::lower_bound(endTags->cbegin(), endTags->cend(), contentStart,
                                                [](const EndTag &tag, qsizetype pos) { return tag.start < pos; });
            if (close == endTags->cend() || close->end > end)
                continue;
            const qsizetype newline = next(m_nextNewline, contentStart);
            if (newline >= 0 && newline < close->start)
                continue;
            element = Element{i, nameStart, j, contentStart, close->start, close->end};
            return true;
        }
        return false;
    }

    QString renderEmptyElements(QStringView text) const
    {
        const qsizetype size = text.size();
        QString result;
        qsizetype from = 0;
        qsizetype gt = -1;
        for (qsizetype i = text.indexOf(u'<'); i >= 0; i = text.indexOf(u'<', i + 1)) {
            qsizetype j = i + 1;
            while (j < size && isSpaceChar(text[j].unicode()))
                ++j;
            const qsizetype nameStart = j;
            while (j < size && isWordChar(text[j].unicode()))
                ++j;
            if (j == nameStart)
                continue;
            if (gt < j)
                gt = text.indexOf(u'>', j);
            if (gt < 0)
                break;
            qsizetype slash = gt - 1;
            while (slash >= j && isSpaceChar(text[slash].unicode()))
                --slash;
            if (slash < j || text[slash] != u'/')
                continue;

            result.append(text.mid(from, i - from));
            const QString name = text.mid(nameStart, j - nameStart).toString().toLower();
            const auto def = m_setup.tagDefs.constFind(name);
            if (def != m_setup.tagDefs.constEnd())
                result.append(def->apply(m_languages, {}, QString(), {}, m_format, m_resolved));
            else
                result.append(text.mid(i, gt + 1 - i));
            from = gt + 1;
            i = gt;
        }
        result.append(text.mid(from));
        return result;
    }

    const QStringView m_text;
    const Lyuit::VisualFormat m_format;
    const LyuitSetupPrivate &m_setup;
    const QStringList &m_languages;
    LyuitResolvedTexts *const m_resolved;
    QHash<QStringView, QList<EndTag>> m_endTags;
    NextChar m_nextGt{u'>'};
    NextChar m_nextNewline{u'\n'};
};
}

QString LyuitRenderer::fallbackRender(const QString &text, Lyuit::VisualFormat format,
                                      const LyuitSetupPrivate &setup) const
{
    QString result = FallbackRenderer(text, format, setup, languages, resolvedTexts()).run();
    if (format == Lyuit::FormatRich)
        return QLatin1String("<html>") + result + QLatin1String("</html>");
    return result;
}
