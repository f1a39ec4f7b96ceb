// The markup renderer's entry points: a formatter per language and render(), which
// picks the visual format and chooses between the kept structure, the XML path and the
// forgiving fallback. Each of those lives in a file of its own beside this one
// (lyuitkeptstructure.cpp, lyuitxmlrenderer.cpp, lyuitfallback.cpp), with the
// reference handling they share in lyuitentities.cpp.

#include "lyuitrenderer_p.h"

#include "lyuitentities_p.h"
#include "lyuitkeptstructure_p.h"
#include "lyuitmarkers_p.h"
#include "lyuitsetup_p.h"
#include "translationstate_p.h"

#include <QXmlStreamReader>

#include <algorithm>

using namespace LyuitRendering;

LyuitRenderer::LyuitRenderer(const QString &language)
    : language(language)
{
}

LyuitRenderer::~LyuitRenderer() = default;

QString LyuitRenderer::render(const QByteArray &domain, const QString &context, const QString &text,
                              Lyuit::VisualFormat format, const LyuitTemplate *source) const
{
    // Inside a conversion this is the conversion's own scope: the setup and the
    // settings stay those it started with.
    const LyI18nPrivate::SettingsScope scope;
    const LyuitSetupPrivate &setupData = LyuitSetupPrivate::forRendering(domain);
    if (format == Lyuit::FormatUndefined)
        format = resolveMarkerFormat(context, setupData);

    if (!text.contains(QLatin1Char('<')))
        return finishText(text, format);

    if (source && lyuitCachesEnabled()
        && std::all_of(source->arguments.cbegin(), source->arguments.cend(), isPlainArgument)) {
        const std::shared_ptr<const Structure> structure = structureFor(*source);
        if (structure && structure->usable) {
            const LyuitResolvedTexts *resolved = resolvedTexts();
            if (const LyuitPieces *pieces = resolved ? compiled(*structure, setupData, format, *resolved, false)
                                                     : nullptr) {
                qsizetype size = 0;
                for (const auto &[literal, argument] : *pieces)
                    size += argument < 0 ? literal.size() : source->arguments.at(argument).size();
                QString out;
                out.reserve(size);
                for (const auto &[literal, argument] : *pieces)
                    out.append(argument < 0 ? literal : source->arguments.at(argument));
                // As after reading the text: an empty rendering goes to the fallback.
                QString finished = finishText(out, format);
                if (!finished.isEmpty())
                    return finished;
                return fallbackRender(text, format, setupData);
            }
            const QString rendered = replay(*structure, *source, text, format, setupData);
            // The rendering has resolved what the elements need: the next one can be
            // filled in directly, if nothing in it warns.
            if (const LyuitResolvedTexts *resolved = resolvedTexts())
                compiled(*structure, setupData, format, *resolved, true);
            if (!rendered.isEmpty())
                return rendered;
            return fallbackRender(text, format, setupData);
        }
    }

    const QString rendered = renderTree(text, format, setupData);
    if (!rendered.isEmpty())
        return rendered;
    return fallbackRender(text, format, setupData);
}
