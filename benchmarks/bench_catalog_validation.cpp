// What validating catalog files costs: the one-off check of real catalogs, in memory and
// through the file, and lookups in catalogs that were admitted, beside the floor (the
// gettext runtime bound straight to the same directory).
#include "lymovalidator_p.h"

#include <LyCatalog>

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>

#include <benchmark/benchmark.h>

#include <clocale>
#include <libintl.h>

namespace
{
const char domain[] = "lyi18n-example";

// Real catalogs of several sizes: the example's own, and the system's iso-codes names
// (the largest catalogs a Debian system has).
const char *const realCatalogs[] = {
    LYI18N_EXAMPLE_LOCALE_DIR "/de/LC_MESSAGES/lyi18n-example.mo",
    "/usr/share/locale/de/LC_MESSAGES/iso_3166-1.mo",
    "/usr/share/locale/de/LC_MESSAGES/iso_3166-2.mo",
};

bool usableCatalog(benchmark::State &state, const QString &path)
{
    if (!QFileInfo::exists(path)) {
        state.SkipWithError("catalog not installed");
        return false;
    }
    return true;
}

void BM_ValidateInMemory(benchmark::State &state)
{
    const QString path = QString::fromLatin1(realCatalogs[state.range(0)]);
    if (!usableCatalog(state, path))
        return;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return state.SkipWithError("catalog unreadable");
    const QByteArray bytes = file.readAll();
    if (!lyValidateMoCatalog(bytes).isNull())
        return state.SkipWithError("catalog rejected");
    for (auto _ : state)
        benchmark::DoNotOptimize(lyValidateMoCatalog(bytes));
    state.SetBytesProcessed(qint64(state.iterations()) * bytes.size());
    state.SetLabel(QFileInfo(path).fileName().toStdString() + ", " + std::to_string(bytes.size()) + " bytes");
}
BENCHMARK(BM_ValidateInMemory)->DenseRange(0, 2);

// What a catalog's first construction adds: open, map, validate, unmap.
void BM_ValidateFile(benchmark::State &state)
{
    const QString path = QString::fromLatin1(realCatalogs[state.range(0)]);
    if (!usableCatalog(state, path))
        return;
    for (auto _ : state)
        benchmark::DoNotOptimize(lyValidateMoCatalogFile(path));
    state.SetLabel(QFileInfo(path).fileName().toStdString());
}
BENCHMARK(BM_ValidateFile)->DenseRange(0, 2);

// After the first lookup: one admitted catalog asked again and again.
void BM_LookupAdmitted(benchmark::State &state)
{
    static const LyCatalog catalog(domain, QStringLiteral("de"));
    if (catalog.translate("Language") != QStringLiteral("Sprache"))
        return state.SkipWithError("catalog not found");
    for (auto _ : state)
        benchmark::DoNotOptimize(catalog.translate("Language"));
}
BENCHMARK(BM_LookupAdmitted);

// Two admitted catalogs of one domain in turn: every lookup binds again.
void BM_LookupAlternating(benchmark::State &state)
{
    static const LyCatalog german(domain, QStringLiteral("de"));
    static const LyCatalog french(domain, QStringLiteral("fr"));
    if (german.translate("Language") != QStringLiteral("Sprache"))
        return state.SkipWithError("catalog not found");
    for (auto _ : state) {
        benchmark::DoNotOptimize(german.translate("Language"));
        benchmark::DoNotOptimize(french.translate("Language"));
    }
}
BENCHMARK(BM_LookupAlternating);

// The floor: the runtime alone, bound once to the catalog's own directory, LANGUAGE
// fixed. Registered last: it rebinds the domain behind the catalogs' back.
void BM_RawDgettext(benchmark::State &state)
{
    const QByteArray saved = qgetenv("LANGUAGE");
    qputenv("LANGUAGE", "de");
    bindtextdomain(domain, LYI18N_EXAMPLE_LOCALE_DIR);
    for (auto _ : state)
        benchmark::DoNotOptimize(dgettext(domain, "Language"));
    qputenv("LANGUAGE", saved);
}
BENCHMARK(BM_RawDgettext);
}

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    std::setlocale(LC_MESSAGES, "C.UTF-8");
    LyCatalog::addDomainLocaleDir(domain, QStringLiteral(LYI18N_EXAMPLE_LOCALE_DIR));
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
