// What the markup renderers keep between renderings, each renderer for its own thread:
// the structure of a translation read once with its arguments as pieces of their own
// (replayed, or compiled into pieces that are only filled in), the resolved texts of
// the library's own messages, and the generation and switch that say when they hold.
// Kept apart from the XML path because every part of it is a shortcut the differential
// test compares against reading the text anew.

#include "lyuitkeptstructure_p.h"

#include "lylocalizedstring_p.h"
#include "lysubstitution_p.h"
#include "lyuitxmlrenderer_p.h"
#include "translationstate_p.h"

#include <QMutexLocker>
#include <QXmlStreamReader>

#include <algorithm>
#include <atomic>

using namespace LyuitRendering;

namespace
{
using Structure = LyuitRenderer::Structure;

constexpr char16_t firstSentinel = 0xE000;
constexpr qsizetype maxSentinels = 0x1000;

inline bool isSentinel(char16_t c, qsizetype count)
{
    return c >= firstSentinel && qsizetype(c - firstSentinel) < count;
}

// A switch for the autotests, which compare the kept structures with reading anew.
std::atomic<bool> cachesEnabled{true};

// What the reader gives for a plain argument inside an attribute value: the
// references resolved, tabs and line feeds normalised to spaces.
QString attributeText(const QString &argument)
{
    if (!argument.contains(QLatin1Char('&')) && !argument.contains(QLatin1Char('\t'))
        && !argument.contains(QLatin1Char('\n')))
        return argument;
    const QHash<QString, QString> &entityTexts = LyuitSharedData::instance().entityTexts;
    QString result;
    result.reserve(argument.size());
    for (qsizetype i = 0; i < argument.size(); ++i) {
        const QChar c = argument.at(i);
        if (c == u'&') {
            const qsizetype semicolon = argument.indexOf(QLatin1Char(';'), i);
            result.append(entityTexts.value(argument.mid(i + 1, semicolon - i - 1)));
            i = semicolon;
        } else if (c == u'\t' || c == u'\n') {
            result.append(QLatin1Char(' '));
        } else {
            result.append(c);
        }
    }
    return result;
}

// Splits reader text at the private-use characters standing for arguments; literal
// text in character data is escaped again as the renderer writes it.
void appendPieces(QList<Structure::Piece> &pieces, QStringView text, qsizetype count, bool characterData,
                  qsizetype &seen)
{
    const auto appendLiteral = [&](QStringView literal) {
        if (literal.isEmpty())
            return;
        if (pieces.isEmpty() || pieces.last().argument >= 0)
            pieces.append(Structure::Piece());
        if (characterData)
            appendEscapedCharacters(pieces.last().text, literal);
        else
            pieces.last().text.append(literal);
    };
    qsizetype from = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        if (!isSentinel(c, count))
            continue;
        appendLiteral(text.mid(from, i - from));
        pieces.append(Structure::Piece{QString(), qsizetype(c - firstSentinel)});
        ++seen;
        from = i + 1;
    }
    appendLiteral(text.mid(from));
}

std::shared_ptr<const Structure> readStructure(const LyuitTemplate &source)
{
    auto structure = std::make_shared<Structure>();
    const qsizetype count = source.arguments.size();
    if (count > maxSentinels)
        return structure;
    for (const QChar c : source.text) {
        if (isSentinel(c.unicode(), count))
            return structure;
    }
    // A character reference could stand for one of the private-use characters.
    if (source.text.contains(QLatin1String("&#")))
        return structure;

    QStringList sentinels;
    sentinels.reserve(count);
    for (qsizetype i = 0; i < count; ++i)
        sentinels.append(QString(QChar(char16_t(firstSentinel + i))));
    const QString marked = substitutePlaceholders(source.text, sentinels, source.placeholder);

    qsizetype expected = 0;
    for (qsizetype i = 0; i < marked.size(); ++i) {
        const char16_t c = marked[i].unicode();
        if (isSentinel(c, count)) {
            ++expected;
            // An argument (or an empty one) after "\r" or "]" could join a line break
            // or make "]]>".
            if (i > 0 && (marked[i - 1] == u'\r' || marked[i - 1] == u']'))
                return structure;
        } else if (c == u'&') {
            // An argument inside what could be a reference decides whether it is one.
            qsizetype j = i + 1;
            while (j < marked.size() && (isWordChar(marked[j].unicode()) || marked[j] == u'#'))
                ++j;
            if (j < marked.size() && isSentinel(marked[j].unicode(), count))
                return structure;
        }
    }

    QXmlStreamReader reader(WrappedText::wrap(marked));
    reader.setNamespaceProcessing(false);
    reader.setEntityResolver(&LyuitSharedData::instance().entityResolver);
    qsizetype seen = 0;
    QList<Structure::Token> &tokens = structure->tokens;
    while (!reader.atEnd()) {
        switch (reader.readNext()) {
        case QXmlStreamReader::StartElement: {
            Structure::Token token;
            token.kind = Structure::Kind::Start;
            token.name = reader.qualifiedName().toString().toLower();
            const QXmlStreamAttributes attributes = reader.attributes();
            for (const QXmlStreamAttribute &attribute : attributes) {
                QList<Structure::Piece> pieces;
                appendPieces(pieces, attribute.value(), count, false, seen);
                token.attributes.append({attribute.qualifiedName().toString().toLower(), std::move(pieces)});
            }
            tokens.append(std::move(token));
            break;
        }
        case QXmlStreamReader::EndElement: {
            Structure::Token token;
            token.kind = Structure::Kind::End;
            tokens.append(std::move(token));
            break;
        }
        case QXmlStreamReader::Characters: {
            const QStringView text = reader.text();
            if (reader.isCDATA()) {
                for (const QChar c : text) {
                    if (isSentinel(c.unicode(), count))
                        return structure;
                }
            }
            if (tokens.isEmpty() || tokens.last().kind != Structure::Kind::Characters)
                tokens.append(Structure::Token());
            appendPieces(tokens.last().pieces, text, count, true, seen);
            break;
        }
        default:
            break;
        }
    }
    // Placeholders anywhere but in character data and attribute values (names,
    // comments, processing instructions) are not seen here.
    if (reader.hasError() || seen != expected)
        return structure;
    structure->usable = true;
    return structure;
}
}

namespace LyuitRendering
{
bool isPlainArgument(const QString &argument)
{
    static const QLatin1String references[] = {QLatin1String("amp;"), QLatin1String("lt;"), QLatin1String("gt;"),
                                               QLatin1String("apos;"), QLatin1String("quot;")};
    const QStringView view(argument);
    const qsizetype size = view.size();
    for (qsizetype i = 0; i < size; ++i) {
        const char16_t c = view[i].unicode();
        switch (c) {
        case u'&': {
            const QStringView rest = view.mid(i + 1);
            bool known = false;
            for (const QLatin1String &reference : references) {
                if (rest.startsWith(reference)) {
                    i += reference.size();
                    known = true;
                    break;
                }
            }
            if (!known)
                return false;
            continue;
        }
        case u'<':
        case u'>':
        case u'"':
        case u'\'':
        case u'\r':
        case 0xFFFE:
        case 0xFFFF:
            return false;
        default:
            break;
        }
        if (c < 0x20 && c != u'\t' && c != u'\n')
            return false;
        if (QChar::isHighSurrogate(c)) {
            if (i + 1 >= size || !QChar::isLowSurrogate(view[i + 1].unicode()))
                return false;
            ++i;
        } else if (QChar::isLowSurrogate(c)) {
            return false;
        }
    }
    return size == 0 || view[size - 1] != u']';
}
}

quint64 lyuitStateGeneration()
{
    return LyI18nPrivate::SettingsScope::pinnedGeneration();
}

void setLyuitCachesEnabled(bool enabled)
{
    cachesEnabled.store(enabled, std::memory_order_relaxed);
    LyI18nPrivate::advanceTranslationGeneration();
}

bool lyuitCachesEnabled()
{
    return cachesEnabled.load(std::memory_order_relaxed);
}

LyuitResolvedTexts::Entry *LyuitResolvedTexts::entry(const LyLocalizedString &message)
{
    const void *key = &LyLocalizedStringPrivate::data(message);
    auto found = entries.find(key);
    if (found == entries.end()) {
        Entry resolved;
        resolved.resolved = resolvePlainTranslation(message, QStringList(), resolved.text);
        found = entries.insert(key, std::move(resolved));
    }
    return &*found;
}

const QString *LyuitResolvedTexts::resolve(const LyLocalizedString &message)
{
    Entry *found = entry(message);
    return found->resolved ? &found->text : nullptr;
}

const LyuitPieces *LyuitResolvedTexts::knownPieces(const LyLocalizedString &pattern, qsizetype count) const
{
    const auto found = entries.constFind(&LyLocalizedStringPrivate::data(pattern));
    if (found == entries.constEnd() || !found->resolved || found->pieceArguments != count)
        return nullptr;
    return &found->pieces;
}

bool LyuitResolvedTexts::fill(const LyLocalizedString &pattern, const QString *arguments, qsizetype count,
                              QString &result)
{
    Entry *found = entry(pattern);
    if (!found->resolved)
        return false;
    const QChar placeholder = LyI18nPrivate::TranslationState::instance()->placeholderChar;
    if (found->pieceArguments != count && found->pieceArguments != -2) {
        // Split once where the substitution puts the arguments, by substituting
        // private-use characters that stand for them.
        found->pieces.clear();
        found->pieceArguments = -2;
        if (count <= maxSentinels
            && std::none_of(found->text.cbegin(), found->text.cend(),
                            [count](QChar c) { return isSentinel(c.unicode(), count); })) {
            QStringList sentinels;
            for (qsizetype i = 0; i < count; ++i)
                sentinels.append(QString(QChar(char16_t(firstSentinel + i))));
            const QString marked = substitutePlaceholders(found->text, sentinels, placeholder);
            qsizetype from = 0;
            for (qsizetype i = 0; i < marked.size(); ++i) {
                const char16_t c = marked[i].unicode();
                if (!isSentinel(c, count))
                    continue;
                if (i > from)
                    found->pieces.append({marked.mid(from, i - from), -1});
                found->pieces.append({QString(), qsizetype(c - firstSentinel)});
                from = i + 1;
            }
            if (from < marked.size())
                found->pieces.append({marked.mid(from), -1});
            found->pieceArguments = count;
        }
    }
    if (found->pieceArguments == -2) {
        result = substitutePlaceholders(found->text, QStringList(arguments, arguments + count), placeholder);
        return true;
    }
    const QList<std::pair<QString, qsizetype>> &pieces = found->pieces;
    if (pieces.size() == 1) {
        // The pattern is one argument or one text: nothing to put together.
        result = pieces.front().second < 0 ? pieces.front().first : arguments[pieces.front().second];
        return true;
    }
    qsizetype size = 0;
    for (const auto &[text, argument] : pieces)
        size += argument < 0 ? text.size() : arguments[argument].size();
    result.clear();
    result.reserve(size);
    for (const auto &[text, argument] : pieces)
        result.append(argument < 0 ? text : arguments[argument]);
    return true;
}

std::shared_ptr<const LyuitRenderer::Structure> LyuitRenderer::structureFor(const LyuitTemplate &source) const
{
    // Conversions of one message in a row are common: the last structure is checked
    // first, without hashing the text.
    if (lastStructure && lastKey.argumentCount == source.arguments.size() && lastKey.text == source.text)
        return lastStructure;
    StructureKey key{source.text, source.arguments.size()};
    auto found = structures.find(key);
    if (found == structures.end()) {
        // Many translations are converted once only (a window built once): the first
        // conversion only notes the translation and renders it as before, and the
        // structure is read on the second, so a text seen once costs no second reading.
        structures.insert(std::move(key), nullptr);
        return nullptr;
    }
    if (!*found)
        *found = readStructure(source);
    lastKey = std::move(key);
    lastStructure = *found;
    return lastStructure;
}

LyuitResolvedTexts *LyuitRenderer::resolvedTexts() const
{
    if (!lyuitCachesEnabled())
        return nullptr;
    const LyI18nPrivate::TranslationState &state = *LyI18nPrivate::TranslationState::instance();
    if (state.scriptingEngine.load(std::memory_order_acquire))
        return nullptr;
    // The renderer belongs to one thread, and the generation moves on with every
    // change of the settings, the languages among them.
    const quint64 generation = lyuitStateGeneration();
    if (resolved.generation != generation) {
        resolved.entries.clear();
        resolved.formatted.clear();
        ++resolved.epoch;
        resolved.generation = generation;
    }
    return &resolved;
}

QString LyuitRenderer::replay(const Structure &structure, const LyuitTemplate &source, const QString &text,
                              Lyuit::VisualFormat format, const LyuitSetupPrivate &setup) const
{
    const WrappedText wrappedText(text);
    LyuitResolvedTexts *const resolvedTexts = this->resolvedTexts();
    const quint64 generation = lyuitStateGeneration();
    QList<ElementFrame> stack;
    stack.reserve(8);
    QString out;
    // Patterns add to the text; room for that saves growing the buffer on the way.
    out.reserve(text.size() + text.size() / 2 + 32);
    for (const Structure::Token &token : structure.tokens) {
        switch (token.kind) {
        case Structure::Kind::Start:
            if (stack.isEmpty()) {
                stack.append(topFrame(token.name, setup));
            } else {
                AttributeList attributes;
                attributes.reserve(token.attributes.size());
                for (const auto &[name, pieces] : token.attributes) {
                    QString value;
                    for (const Structure::Piece &piece : pieces)
                        value += piece.argument < 0 ? piece.text : attributeText(source.arguments.at(piece.argument));
                    attributes.append({name, std::move(value)});
                }
                openElement(token.name, attributes, stack, out, wrappedText, setup, generation);
            }
            break;
        case Structure::Kind::End:
            if (stack.size() == 1)
                return finishText(out, format);
            closeElement(stack, out, format, setup, languages, resolvedTexts, generation);
            break;
        case Structure::Kind::Characters:
            // A plain argument is already written the way the renderer writes text.
            for (const Structure::Piece &piece : token.pieces)
                out.append(piece.argument < 0 ? piece.text : source.arguments.at(piece.argument));
            break;
        }
    }
    return QString();
}

const LyuitPieces *LyuitRenderer::compiled(const Structure &structure, const LyuitSetupPrivate &setup,
                                           Lyuit::VisualFormat format, const LyuitResolvedTexts &resolved,
                                           bool build) const
{
    Structure::Compiled *entry = nullptr;
    for (Structure::Compiled &candidate : structure.compiled) {
        if (candidate.setup == &setup && candidate.format == format) {
            entry = &candidate;
            break;
        }
    }
    if (entry && entry->epoch == resolved.epoch)
        return entry->usable ? &entry->pieces : nullptr;
    if (!build)
        return nullptr;
    if (!entry) {
        structure.compiled.append(Structure::Compiled{&setup, format, 0, false, {}});
        entry = &structure.compiled.last();
    }
    entry->epoch = resolved.epoch;
    entry->usable = false;
    entry->pieces.clear();

    // The element logic of openElement() and closeElement() over pieces, giving up
    // wherever it would warn or the text of an argument would decide something.
    struct Frame {
        const LyuitTagDef *def = nullptr;
        QHash<QString, QString> attributes;
        qsizetype start = 0;
    };
    QList<Frame> stack;
    LyuitPieces out;
    // Literal text is joined to the piece before it only inside the same element.
    const auto appendPiece = [&out, &stack](const QString &literal, qsizetype argument) {
        if (argument < 0 && out.size() > stack.last().start && out.last().second < 0)
            out.last().first += literal;
        else if (argument >= 0 || !literal.isEmpty())
            out.append({literal, argument});
    };
    for (const Structure::Token &token : structure.tokens) {
        switch (token.kind) {
        case Structure::Kind::Start: {
            const auto def = setup.tagDefs.constFind(token.name);
            if (stack.isEmpty()) {
                stack.append(Frame{def == setup.tagDefs.constEnd() ? nullptr : &*def, {}, 0});
                break;
            }
            if (def == setup.tagDefs.constEnd())
                return nullptr;
            // Every frame below the top is a formatted element: the enclosing one is last.
            const LyuitTagDef *enclosing = stack.last().def;
            const Lyuit::TagClass enclosingClass = enclosing ? enclosing->tagClass : Lyuit::PhraseClass;
            if (def->tagClass != Lyuit::PhraseClass && enclosingClass != Lyuit::StructuringClass)
                return nullptr;
            Frame frame{&*def, {}, out.size()};
            for (const auto &[name, pieces] : token.attributes) {
                if (!def->acceptedAttributes.contains(name))
                    return nullptr;
                QString value;
                for (const Structure::Piece &piece : pieces) {
                    if (piece.argument >= 0)
                        return nullptr;
                    value += piece.text;
                }
                frame.attributes.insert(name, value);
            }
            stack.append(std::move(frame));
            break;
        }
        case Structure::Kind::End: {
            if (stack.size() == 1) {
                entry->pieces = std::move(out);
                entry->usable = true;
                return &entry->pieces;
            }
            const Frame element = stack.takeLast();
            const LyuitPieces content = out.mid(element.start);
            out.resize(element.start);
            LyuitPieces output;
            if (!element.def->applyToPieces(element.attributes, content, format, resolved, output))
                return nullptr;
            // The newlines before the element, where what precedes it is not empty:
            // counted only over literal text.
            const qsizetype parentStart = stack.last().start;
            if (out.size() > parentStart && element.def->newlinesBefore > 0) {
                qsizetype present = 0;
                for (qsizetype i = out.size() - 1; i >= parentStart; --i) {
                    if (out.at(i).second >= 0)
                        return nullptr;
                    const qsizetype trailing = countTrailingNewlines(out.at(i).first);
                    present += trailing;
                    if (trailing < out.at(i).first.size())
                        break;
                }
                for (const auto &[literal, argument] : std::as_const(output)) {
                    if (argument >= 0)
                        return nullptr;
                    const qsizetype leading = countLeadingNewlines(literal);
                    present += leading;
                    if (leading < literal.size())
                        break;
                }
                if (present < element.def->newlinesBefore)
                    appendPiece(QString(element.def->newlinesBefore - present, QLatin1Char('\n')), -1);
            }
            for (const auto &[literal, argument] : std::as_const(output))
                appendPiece(literal, argument);
            break;
        }
        case Structure::Kind::Characters:
            for (const Structure::Piece &piece : token.pieces)
                appendPiece(piece.text, piece.argument);
            break;
        }
    }
    return nullptr;
}
