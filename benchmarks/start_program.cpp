// The programs whose whole run the core benchmark times, from the spawn to the exit:
// built once with Qt's QTranslator only (lyi18n_bench_start_qt) and once with the
// library (lyi18n_bench_start_lyi18n), each linking nothing else, as a user's program.
//   <program> bare|first-string|work-exit|work-_exit
#include <QCoreApplication>
#include <QTranslator>

#ifdef LYI18N_START_WITH_LIBRARY
#include <LyLocalizedString>
#endif

#include <cstdio>
#include <cstring>
#include <unistd.h>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const char *mode = argc > 1 ? argv[1] : "first-string";
    if (std::strcmp(mode, "bare") == 0)
        return 0;
#ifdef LYI18N_START_WITH_LIBRARY
    LyLocalizedString::addDomainLocaleDir("lyi18n-example", QStringLiteral(LYI18N_EXAMPLE_LOCALE_DIR));
    LyLocalizedString::setApplicationDomain("lyi18n-example");
    if (lyi18n("Language").toString() != QStringLiteral("Sprache"))
        return 1;
    if (std::strcmp(mode, "first-string") == 0)
        return 0;
    // Some work before the exit: a plural and markup in two languages.
    for (const char *language : {"de", "fr"}) {
        const QStringList languages{QString::fromLatin1(language)};
        if (lyi18np("%1 file was copied to %2.", "%1 files were copied to %2.").subs(3).subs(QStringLiteral("/tmp")).toString(languages).isEmpty()
            || lyxi18n("<filename>%1</filename>").subs(QStringLiteral("a")).toString(languages).isEmpty())
            return 1;
    }
    if (std::strcmp(mode, "work-_exit") == 0) {
        std::fflush(nullptr);
        _exit(0);
    }
    return 0;
#else
    QTranslator translator;
    if (!translator.load(QStringLiteral(LYI18N_BENCH_DATA_DIR "/lyi18n-example_de.qm")))
        return 1;
    QCoreApplication::installTranslator(&translator);
    return QCoreApplication::translate("", "Language") == QStringLiteral("Sprache") ? 0 : 1;
#endif
}
