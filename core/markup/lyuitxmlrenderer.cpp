// The markup renderer's XML path: a translation read with the XML reader, its elements
// formatted through the patterns of the domain's setup, and the warnings for unknown
// tags, misplaced structuring tags, unknown attributes and markup errors. The replay of
// a kept structure shares the element logic (openElement(), closeElement()), and the
// tool's check reads texts the same way (outlineMarkup()).

#include "lyuitxmlrenderer_p.h"

#include "lyi18n_global_p.h"
#include "lyuitsetup_p.h"

#include <QScopeGuard>
#include <QXmlStreamReader>

#include <memory>

using namespace LyuitRendering;

namespace
{
/*
    The definition of a tag on the stack. The pointer taken when the element opened
    holds while no setup changes; a formatting function of the application could
    change one in the middle of a rendering, and then the name is looked up again.
*/
const LyuitTagDef *frameDef(const ElementFrame &frame, const LyuitSetupPrivate &setup, quint64 generation)
{
    if (generation == lyuitStateGeneration())
        return frame.def;
    const auto def = setup.tagDefs.constFind(frame.name);
    return def == setup.tagDefs.constEnd() ? nullptr : &*def;
}

// The tag path of an element, built only for the formatting functions that take it.
QStringList tagPath(const QList<ElementFrame> &stack, const ElementFrame &element)
{
    QStringList path;
    for (qsizetype i = element.enclosingFormatted; i >= 0; i = stack.at(i).enclosingFormatted)
        path.append(stack.at(i).name);
    return path;
}

// The attributes of the element the reader is on, names in lower case.
AttributeList readerAttributes(const QXmlStreamReader &reader)
{
    const QXmlStreamAttributes attributes = reader.attributes();
    AttributeList result;
    result.reserve(attributes.size());
    for (const QXmlStreamAttribute &attribute : attributes)
        result.append({attribute.qualifiedName().toString().toLower(), attribute.value().toString()});
    return result;
}
}

namespace LyuitRendering
{
// The frame of the internal top element.
ElementFrame topFrame(const QString &name, const LyuitSetupPrivate &setup)
{
    ElementFrame frame;
    frame.name = name;
    const auto def = setup.tagDefs.constFind(name);
    frame.def = def == setup.tagDefs.constEnd() ? nullptr : &*def;
    return frame;
}

void logWarning(const QString &text)
{
    qCWarning(LYUIT_LOG).noquote() << text;
}

void openElement(QString name, const AttributeList &attributes, QList<ElementFrame> &stack, QString &out,
                 const WrappedText &wrappedText, const LyuitSetupPrivate &setup, quint64 generation)
{
    const qsizetype enclosingIndex = stack.last().nearestFormatted;
    const QString &enclosingName = stack.at(enclosingIndex).name;
    ElementFrame frame;
    frame.name = std::move(name);
    const auto wrapped = [&wrappedText]() -> const QString & { return wrappedText.get(); };

    const auto def = setup.tagDefs.constFind(frame.name);
    if (def == setup.tagDefs.constEnd()) {
        frame.handling = FrameHandling::KeepLiteral;
        frame.nearestFormatted = enclosingIndex;
        logWarning(QStringLiteral("Tag '%1' is not defined in message {%2}.").arg(frame.name, clipForLog(wrapped())));
        out.append(QLatin1Char('<') + frame.name);
        // The values are written the way the renderer writes text: the last step of
        // plain and terminal text resolves references once, which must give back
        // the value the reader read, not decode an escaped argument a second time.
        for (const auto &[name, value] : std::as_const(attributes)) {
            const QChar quote = value.contains(QLatin1Char('\'')) ? QLatin1Char('"') : QLatin1Char('\'');
            out.append(QLatin1Char(' ') + name + QLatin1Char('=') + quote);
            appendEscapedCharacters(out, value);
            out.append(quote);
        }
        out.append(QLatin1Char('>'));
        frame.textStart = out.size();
        stack.append(std::move(frame));
        return;
    }

    frame.def = &*def;
    // The enclosing formatted element, or the top element.
    const LyuitTagDef *enclosingDef = frameDef(stack.at(enclosingIndex), setup, generation);
    const Lyuit::TagClass enclosingClass = enclosingDef ? enclosingDef->tagClass : Lyuit::PhraseClass;
    if (def->tagClass != Lyuit::PhraseClass && enclosingClass != Lyuit::StructuringClass) {
        frame.handling = FrameHandling::ContentOnly;
        logWarning(QStringLiteral("Structuring tag ('%1') cannot be subtag of phrase tag ('%2') in message {%3}.")
                       .arg(frame.name, enclosingName, clipForLog(wrapped())));
    }

    for (const auto &[name, value] : std::as_const(attributes)) {
        if (def->acceptedAttributes.contains(name)) {
            frame.attributes.insert(name, value);
        } else {
            logWarning(QStringLiteral("Attribute '%1' not defined for tag '%2' in message {%3}.")
                           .arg(name, frame.name, clipForLog(wrapped())));
        }
    }

    frame.textStart = out.size();
    frame.enclosingFormatted = enclosingIndex;
    frame.nearestFormatted = frame.handling == FrameHandling::Format ? stack.size() : enclosingIndex;
    stack.append(std::move(frame));
}

void closeElement(QList<ElementFrame> &stack, QString &out, Lyuit::VisualFormat format,
                  const LyuitSetupPrivate &setup, const QStringList &languages, LyuitResolvedTexts *resolved,
                  quint64 generation)
{
    const ElementFrame element = stack.takeLast();
    switch (element.handling) {
    case FrameHandling::KeepLiteral:
        out.append(QLatin1String("</") + element.name + QLatin1Char('>'));
        return;
    case FrameHandling::ContentOnly:
        return;
    case FrameHandling::Format:
        break;
    }

    // Only elements with a definition are formatted (see openElement()).
    const LyuitTagDef &def = *frameDef(element, setup, generation);
    const QString text = out.mid(element.textStart);
    out.truncate(element.textStart);
    const QString key = attributeKey(element.attributes.keys());
    const Lyuit::TagFormatFunction formatter = def.formattersByKey.value(key).value(format);
    // The built-in formatting functions do not look at the tag path.
    const bool needsPath = formatter && formatter != &formatShortcut && formatter != &formatGuiPath
        && formatter != &formatFilename;
    const QString output =
        def.apply(languages, element.attributes, text, needsPath ? tagPath(stack, element) : QStringList(), format,
                  resolved);

    // The parent's text so far is what precedes the element.
    const QStringView preceding = QStringView(out).mid(stack.last().textStart);
    if (!preceding.isEmpty() && def.newlinesBefore > 0) {
        const qsizetype present = countTrailingNewlines(preceding) + countLeadingNewlines(output);
        if (present < def.newlinesBefore)
            out.append(QString(def.newlinesBefore - present, QLatin1Char('\n')));
    }
    out.append(output);
}
}

QString LyuitRenderer::renderTree(const QString &text, Lyuit::VisualFormat format,
                                  const LyuitSetupPrivate &setup) const
{
    const QString top = QLatin1String(LyuitNames::internalTopTag);
    const QString wrapped = WrappedText::wrap(text);
    const WrappedText wrappedText = WrappedText::ready(wrapped);

    std::unique_ptr<QXmlStreamReader> ownReader;
    QXmlStreamReader *readerInUse;
    if (readerBusy) {
        ownReader = std::make_unique<QXmlStreamReader>();
        readerInUse = ownReader.get();
    } else {
        if (!this->reader)
            this->reader = std::make_unique<QXmlStreamReader>();
        readerInUse = this->reader.get();
        readerBusy = true;
    }
    // Frees the shared reader on every way out.
    const auto release = qScopeGuard([this, readerInUse] {
        if (readerInUse == this->reader.get())
            readerBusy = false;
    });
    QXmlStreamReader &reader = *readerInUse;
    reader.clear();
    reader.addData(wrapped);
    // Prefixed names are kept as written instead of being checked against namespaces.
    reader.setNamespaceProcessing(false);
    reader.setEntityResolver(&LyuitSharedData::instance().entityResolver);

    // An explicit stack: nesting depth is bounded by memory, not by the call stack.
    const quint64 generation = lyuitStateGeneration();
    QList<ElementFrame> stack;
    QString out;
    out.reserve(text.size());
    QString lastTag;
    while (!reader.atEnd()) {
        switch (reader.readNext()) {
        case QXmlStreamReader::StartElement:
            lastTag = reader.qualifiedName().toString();
            if (stack.isEmpty()) {
                stack.append(topFrame(top, setup));
            } else {
                openElement(reader.qualifiedName().toString().toLower(), readerAttributes(reader), stack, out,
                            wrappedText, setup, generation);
            }
            break;
        case QXmlStreamReader::EndElement:
            if (stack.size() == 1)
                return finishText(out, format);
            closeElement(stack, out, format, setup, languages, resolvedTexts(), generation);
            break;
        case QXmlStreamReader::Characters:
            appendEscapedCharacters(out, reader.text());
            break;
        default:
            break;
        }
    }

    if (reader.hasError()) {
        logWarning(QStringLiteral("Markup error in message {%1}: %2. Last tag parsed: %3. Complete message "
                                  "follows:\n%4")
                       .arg(clipForLog(wrapped), reader.errorString(), lastTag, wrapped));
    }
    return QString();
}

LyuitOutline LyI18nPrivate::outlineMarkup(const QString &text)
{
    const QString top = QLatin1String(LyuitNames::internalTopTag);
    const QString wrapped = QLatin1Char('<') + top + QLatin1Char('>') + protectAmpersands(text) + QLatin1String("</")
        + top + QLatin1Char('>');
    QXmlStreamReader reader(wrapped);
    reader.setNamespaceProcessing(false);
    reader.setEntityResolver(&LyuitSharedData::instance().entityResolver);
    LyuitOutline outline;
    bool inTop = false;
    while (!reader.atEnd()) {
        if (reader.readNext() != QXmlStreamReader::StartElement)
            continue;
        if (!inTop) {
            inTop = true;
            continue;
        }
        LyuitOutline::Element element;
        element.name = reader.qualifiedName().toString().toLower();
        const QXmlStreamAttributes attributes = reader.attributes();
        for (const QXmlStreamAttribute &attribute : attributes)
            element.attributes.append(attribute.qualifiedName().toString().toLower());
        outline.elements.append(std::move(element));
    }
    if (reader.hasError())
        outline.error = reader.errorString();
    return outline;
}
