// Message building and conversion, side by side with the floor (a raw dgettext call)
// and the peer (Qt's own translate() through an installed QTranslator loaded from a
// .qm made from the same .po file).
#include <LyLocalizedString>

#include <QCoreApplication>
#include <QLocale>
#include <QTranslator>

#include <benchmark/benchmark.h>

#include <clocale>
#include <cstdlib>
#include <libintl.h>

namespace
{
const char domain[] = "lyi18n-example";
const QStringList german{QStringLiteral("de")};

void BM_BuildWithTwoSubs(benchmark::State &state)
{
    const QString where = QStringLiteral("/tmp");
    for (auto _ : state) {
        LyLocalizedString message =
            lyi18ndp(domain, "%1 file was copied to %2.", "%1 files were copied to %2.").subs(3).subs(where);
        benchmark::DoNotOptimize(message);
    }
}
BENCHMARK(BM_BuildWithTwoSubs);

// The same without a number: what the integer formatting of the default locale costs.
void BM_BuildWithTwoStringSubs(benchmark::State &state)
{
    const QString who = QStringLiteral("Alice");
    const QString where = QStringLiteral("/tmp");
    for (auto _ : state) {
        LyLocalizedString message = lyi18nd(domain, "%1 copied the files to %2.").subs(who).subs(where);
        benchmark::DoNotOptimize(message);
    }
}
BENCHMARK(BM_BuildWithTwoStringSubs);

// The integer formatting alone, as Qt does it for the default (system) locale.
void BM_QtLocaleIntegerFormatting(benchmark::State &state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(QLocale().toString(qlonglong(3)));
}
BENCHMARK(BM_QtLocaleIntegerFormatting);

void BM_ToStringTranslated(benchmark::State &state)
{
    LyLocalizedString::setLanguages(german);
    const LyLocalizedString message = lyi18nd(domain, "Language");
    if (message.toString() != QStringLiteral("Sprache"))
        state.SkipWithError("catalog not found");
    for (auto _ : state)
        benchmark::DoNotOptimize(message.toString());
}
BENCHMARK(BM_ToStringTranslated);

void BM_ToStringSourceLanguage(benchmark::State &state)
{
    LyLocalizedString::setLanguages({QStringLiteral("en_US"), QStringLiteral("de")});
    const LyLocalizedString message = lyi18nd(domain, "Language");
    for (auto _ : state)
        benchmark::DoNotOptimize(message.toString());
    LyLocalizedString::setLanguages(german);
}
BENCHMARK(BM_ToStringSourceLanguage);

void BM_ToStringPlural(benchmark::State &state)
{
    LyLocalizedString::setLanguages(german);
    const LyLocalizedString message =
        lyi18ndp(domain, "%1 file was copied to %2.", "%1 files were copied to %2.").subs(3).subs(QStringLiteral("/tmp"));
    if (!message.toString().startsWith(QStringLiteral("3 Dateien")))
        state.SkipWithError("catalog not found");
    for (auto _ : state)
        benchmark::DoNotOptimize(message.toString());
}
BENCHMARK(BM_ToStringPlural);

// The floor: the gettext runtime alone, bound once, LANGUAGE fixed.
void BM_RawDgettext(benchmark::State &state)
{
    bindtextdomain("lyi18n-example-raw", LYI18N_EXAMPLE_LOCALE_DIR);
    bind_textdomain_codeset("lyi18n-example-raw", "UTF-8");
    const QByteArray saved = qgetenv("LANGUAGE");
    qputenv("LANGUAGE", "de");
    // The raw domain has no catalog of its own name: bind the example file under it.
    bindtextdomain(domain, LYI18N_EXAMPLE_LOCALE_DIR);
    for (auto _ : state)
        benchmark::DoNotOptimize(dgettext(domain, "Language"));
    qputenv("LANGUAGE", saved);
}
BENCHMARK(BM_RawDgettext);

// The floor plus the decoding every caller needs.
void BM_RawDgettextToQString(benchmark::State &state)
{
    const QByteArray saved = qgetenv("LANGUAGE");
    qputenv("LANGUAGE", "de");
    bindtextdomain(domain, LYI18N_EXAMPLE_LOCALE_DIR);
    for (auto _ : state)
        benchmark::DoNotOptimize(QString::fromUtf8(dgettext(domain, "Language")));
    qputenv("LANGUAGE", saved);
}
BENCHMARK(BM_RawDgettextToQString);

// The peer: Qt's translate() for the same text from a .qm of the same .po file.
void BM_QtTranslate(benchmark::State &state)
{
    static QTranslator translator;
    if (translator.isEmpty()) {
        if (!translator.load(QStringLiteral(LYI18N_BENCH_DATA_DIR "/lyi18n-example_de.qm")))
            state.SkipWithError("qm file not found");
        QCoreApplication::installTranslator(&translator);
    }
    if (QCoreApplication::translate("", "Language") != QStringLiteral("Sprache"))
        state.SkipWithError("peer translation missing");
    for (auto _ : state)
        benchmark::DoNotOptimize(QCoreApplication::translate("", "Language"));
}
BENCHMARK(BM_QtTranslate);
}

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    std::setlocale(LC_MESSAGES, "C.UTF-8");
    LyLocalizedString::addDomainLocaleDir(domain, QStringLiteral(LYI18N_EXAMPLE_LOCALE_DIR));
    LyLocalizedString::setApplicationDomain(domain);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
