// Thread stress for the translation machinery, meant to run built with
// ThreadSanitizer (scripts/run-tsan.sh).
//
// Sixteen threads convert plain, context, plural, argument and markup messages in
// mixed languages, read catalogs directly (opened and decoded for the first time by
// many threads at once), ask the translator bridge and look up countries, subdivisions and
// zones, while four more change the process-wide languages, register locale
// directories, change markup setups (and create new ones), and change the bridge's
// domain and monitored contexts. Every change leaves the answers as they were (the
// same languages first, the same patterns again, other contexts), so each conversion
// must give exactly the answer a single thread gives.
//
// Those answers come from a second, single-threaded run of this program
// (--answers), with a cache directory of its own: in the stress run itself every
// catalog, formatter, setup and ISO cache is created for the first time while the
// threads are running.
//
// Usage: lyi18n_stress [--seconds N] [--skip WHAT,...]
//        lyi18n_stress --answers DIR     prints the single-threaded answers
//   --seconds N    how long the threads run (default 10)
//   --skip WHAT    leaves out changing threads, to tell reports apart: languages,
//                  directories, setups, bridge
#include <LyCatalog>
#include <LyCountry>
#include <LyCountrySubdivision>
#include <LyLocalizedString>
#include <LyLocalizedTranslator>
#include <LyTimeZone>
#include <Lyuit>
#include <LyuitSetup>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace
{
const char domain[] = "lyi18n-stress";
// Domains registered while the threads run, each with a copy of the French catalog.
constexpr int registeredDomainCount = 64;
constexpr int converterCount = 16;

struct Task {
    QString name;
    std::function<QString()> run;
};

QString joinZones(const QList<const char *> &zones)
{
    QStringList names;
    for (const char *zone : zones)
        names.append(QString::fromUtf8(zone));
    return names.join(QLatin1Char(','));
}

QString countryLine(const LyCountry &country)
{
    return QStringList{country.alpha2(), country.alpha3(), country.name(), country.currencyCode(),
                       joinZones(country.timeZoneIds()), QString::number(country.subdivisions().size())}
        .join(QLatin1Char('|'));
}

QString subdivisionLine(const LyCountrySubdivision &subdivision)
{
    return QStringList{subdivision.code(), subdivision.name(), subdivision.parent().code(),
                       subdivision.country().alpha2(), joinZones(subdivision.timeZoneIds())}
        .join(QLatin1Char('|'));
}

// The markup setup of the stress domain: a tag of its own, in every format, and the
// format of the status marker. The setup thread sets exactly these again and again.
void configureSetup()
{
    LyuitSetup &setup = Lyuit::setupForDomain(domain);
    for (Lyuit::VisualFormat format : {Lyuit::FormatPlain, Lyuit::FormatRich, Lyuit::FormatTerm})
        setup.setTagPattern(QStringLiteral("stress"), {}, format, lyi18nd("lyi18n-stress-patterns", "«%1»"));
    setup.setTagClass(QStringLiteral("stress"), Lyuit::PhraseClass);
    setup.setFormatForMarker(QStringLiteral("@info:status"), Lyuit::FormatPlain);
}

LyLocalizedTranslator &translator()
{
    static LyLocalizedTranslator bridge;
    return bridge;
}

void configureTranslator()
{
    translator().setTranslationDomain(QString::fromLatin1(domain));
    translator().addContextToMonitor(QStringLiteral("StressDialog"));
}

std::vector<Task> makeTasks()
{
    std::vector<Task> tasks;
    const auto add = [&tasks](const QString &name, std::function<QString()> run) {
        tasks.push_back({name, std::move(run)});
    };
    const QList<QStringList> languageLists = {{QStringLiteral("de")},
                                              {QStringLiteral("fr")},
                                              {QStringLiteral("pl")},
                                              {QStringLiteral("pl"), QStringLiteral("de")},
                                              {QStringLiteral("xx"), QStringLiteral("fr")},
                                              {QStringLiteral("en_US"), QStringLiteral("de")}};
    for (const QStringList &languages : languageLists) {
        const QString tag = languages.join(QLatin1Char(':'));
        add(QStringLiteral("plain ") + tag, [=] { return lyi18nd(domain, "Open").toString(languages); });
        add(QStringLiteral("context ") + tag,
            [=] { return lyi18ndc(domain, "@action:button", "Open").toString(languages); });
        for (int n : {1, 2, 5, 22, 101}) {
            add(QStringLiteral("plural %1 ").arg(n) + tag, [=] {
                return lyi18ndp(domain, "%1 file was copied", "%1 files were copied").subs(n).toString(languages);
            });
        }
        add(QStringLiteral("arguments ") + tag, [=] {
            return lyi18nd(domain, "Copied %1 to %2").subs(QStringLiteral("a.txt")).subs(QStringLiteral("/tmp")).toString(languages);
        });
        for (Lyuit::VisualFormat format : {Lyuit::FormatUndefined, Lyuit::FormatPlain, Lyuit::FormatRich, Lyuit::FormatTerm}) {
            add(QStringLiteral("markup %1 ").arg(int(format)) + tag, [=] {
                return lyxi18ndc(domain, "@info", "Press <shortcut>Ctrl+S</shortcut> to save <filename>%1</filename>.")
                    .subs(QStringLiteral("/tmp/a b"))
                    .withLanguages(languages)
                    .withFormat(format)
                    .toString();
            });
            add(QStringLiteral("custom markup %1 ").arg(int(format)) + tag, [=] {
                return lyxi18ndc(domain, "@info:status",
                                 "<para>See <stress>%1</stress> at <link url='%2'>the site</link></para>")
                    .subs(QStringLiteral("x < y"))
                    .subs(QStringLiteral("https://example.org/?a=1&b=2"))
                    .withLanguages(languages)
                    .withFormat(format)
                    .toString();
            });
        }
        add(QStringLiteral("nested ") + tag, [=] {
            return lyi18nd(domain, "Copied %1 to %2")
                .subs(lyi18nd(domain, "Open"))
                .subs(lyi18ndp(domain, "%1 file was copied", "%1 files were copied").subs(3))
                .toString(languages);
        });
    }
    // In the process-wide languages, which always start with de (see the language
    // thread), as the bridge and the locale-data names are.
    add(QStringLiteral("bridge"), [] { return translator().translate("StressDialog", "Open"); });
    add(QStringLiteral("bridge unmonitored"), [] { return translator().translate("OtherDialog", "Open"); });
    add(QStringLiteral("process languages"), [] { return lyi18nd(domain, "Open").toString(); });
    add(QStringLiteral("country DE"), [] { return countryLine(LyCountry::fromAlpha2("DE")); });
    add(QStringLiteral("country FRA"), [] { return countryLine(LyCountry::fromAlpha3("FRA")); });
    add(QStringLiteral("country at Berlin"), [] { return countryLine(LyCountry::fromLocation(52.52f, 13.405f)); });
    add(QStringLiteral("subdivision DE-BY"), [] { return subdivisionLine(LyCountrySubdivision::fromCode("DE-BY")); });
    add(QStringLiteral("subdivision FR-69"), [] { return subdivisionLine(LyCountrySubdivision::fromCode("FR-69")); });
    add(QStringLiteral("subdivision at Munich"),
        [] { return subdivisionLine(LyCountrySubdivision::fromLocation(48.137f, 11.575f)); });
    add(QStringLiteral("zone at Berlin"), [] { return QString::fromUtf8(LyTimeZone::fromLocation(52.52f, 13.405f)); });
    add(QStringLiteral("zone at Perth"), [] { return QString::fromUtf8(LyTimeZone::fromLocation(-31.95f, 115.86f)); });
    add(QStringLiteral("zone country"), [] { return LyTimeZone::country("Europe/Paris").alpha2(); });
    // Catalogs opened and their entries decoded for the first time by many threads at
    // once: the same file admitted once, each answer kept once.
    for (const char *language : {"de", "fr", "ja", "ru", "zh_CN", "pt_BR"}) {
        add(QStringLiteral("iso names ") + QLatin1String(language), [language] {
            const LyCatalog catalog("iso_3166-1", QString::fromLatin1(language));
            QStringList names;
            for (const char *name : {"Germany", "France", "Japan", "Brazil", "Canada", "Egypt", "India", "Kenya",
                                     "Mexico", "Norway", "Peru", "Qatar", "Spain", "Tonga", "Uganda", "Yemen"})
                names.append(catalog.translate(name));
            return names.join(QLatin1Char('|'));
        });
    }
    return tasks;
}

QByteArray registeredDomain(int i)
{
    return QByteArray(domain) + '-' + QByteArray::number(i);
}

// The conversion in a registered domain, run by the registering thread right after
// registering it: a catalog created before its directory is known stays empty.
QString registeredConversion(int i)
{
    return lyi18nd(registeredDomain(i).constData(), "Open").toString(QStringList{QStringLiteral("fr")});
}

// Copies of the French catalog under the domains the registering thread adds.
bool makeRegisteredCatalogs(const QString &dir)
{
    const QString source = QStringLiteral(LYI18N_STRESS_LOCALE_DIR "/fr/LC_MESSAGES/lyi18n-stress.mo");
    if (!QDir().mkpath(dir + QLatin1String("/fr/LC_MESSAGES")))
        return false;
    for (int i = 0; i < registeredDomainCount; ++i) {
        if (!QFile::copy(source, dir + QStringLiteral("/fr/LC_MESSAGES/lyi18n-stress-%1.mo").arg(i)))
            return false;
    }
    return true;
}

void registerDomain(int i, const QString &dir)
{
    LyLocalizedString::addDomainLocaleDir(registeredDomain(i), dir);
}

// One answer a line, escaped, so that answers may hold newlines.
QByteArray escapeLine(const QString &text)
{
    return text.toUtf8().toPercentEncoding();
}

int printAnswers(const QString &registeredDir)
{
    const std::vector<Task> tasks = makeTasks();
    for (const Task &task : tasks)
        std::printf("%s\n", escapeLine(task.run()).constData());
    for (int i = 0; i < registeredDomainCount; ++i) {
        registerDomain(i, registeredDir);
        std::printf("%s\n", escapeLine(registeredConversion(i)).constData());
    }
    return 0;
}

bool readAnswers(const QString &registeredDir, const QString &cacheDir, std::vector<QString> &answers)
{
    // Through the shell rather than QProcess: ThreadSanitizer's runtime cannot follow
    // the clone() that QProcess starts children with.
    const auto quoted = [](const QString &text) {
        return "'" + QFile::encodeName(text).replace("'", "'\\''") + "'";
    };
    const QByteArray command = "XDG_CACHE_HOME=" + quoted(cacheDir) + " exec "
        + quoted(QCoreApplication::applicationFilePath()) + " --answers " + quoted(registeredDir);
    FILE *child = popen(command.constData(), "r");
    if (!child)
        return false;
    QByteArray output;
    char buffer[4096];
    for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, child)) > 0;)
        output.append(buffer, qsizetype(n));
    if (pclose(child) != 0) {
        std::fprintf(stderr, "the single-threaded run failed\n");
        return false;
    }
    const QList<QByteArray> lines = output.split('\n');
    for (const QByteArray &line : lines)
        answers.push_back(QString::fromUtf8(QByteArray::fromPercentEncoding(line)));
    return true;
}

class StartGate
{
public:
    void wait()
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        m_condition.wait(lock, [this] { return m_open; });
    }
    void open()
    {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_open = true;
        }
        m_condition.notify_all();
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_condition;
    bool m_open = false;
};

int stress(int seconds, const QStringList &skipped, const QString &registeredDir, const std::vector<QString> &answers)
{
    const std::vector<Task> tasks = makeTasks();
    if (answers.size() < tasks.size() + registeredDomainCount) {
        std::fprintf(stderr, "%zu answers for %zu tasks\n", answers.size(), tasks.size() + registeredDomainCount);
        return 1;
    }

    StartGate gate;
    std::atomic<bool> stop{false};
    std::atomic<long> conversions{0};
    std::atomic<long> mismatches{0};
    std::mutex reportMutex;
    const auto check = [&](const QString &name, const QString &expected, const QString &actual) {
        conversions.fetch_add(1, std::memory_order_relaxed);
        if (actual == expected || mismatches.fetch_add(1) >= 10)
            return;
        std::lock_guard<std::mutex> lock(reportMutex);
        std::printf("MISMATCH %s\n  expected: %s\n  actual:   %s\n", qPrintable(name), qPrintable(expected),
                    qPrintable(actual));
    };

    std::vector<std::thread> threads;
    for (int t = 0; t < converterCount; ++t) {
        threads.emplace_back([&, t] {
            gate.wait();
            // Each thread walks the tasks from its own start and with its own stride,
            // so that first uses meet in different orders.
            const size_t count = tasks.size();
            const size_t stride = size_t(2 * t + 1);
            for (size_t i = size_t(t) * 7; !stop.load(std::memory_order_relaxed); i += stride) {
                const size_t index = i % count;
                check(tasks[index].name, answers[index], tasks[index].run());
            }
        });
    }
    const auto changer = [&](const char *what, std::function<void()> run) {
        if (!skipped.contains(QLatin1String(what)))
            threads.emplace_back(std::move(run));
    };
    // Languages: always de first, so every answer in the process-wide languages stays.
    changer("languages", [&] {
        gate.wait();
        const QList<QStringList> lists = {{QStringLiteral("de")},
                                          {QStringLiteral("de"), QStringLiteral("fr")},
                                          {QStringLiteral("de"), QStringLiteral("pl"), QStringLiteral("fr")}};
        for (int i = 0; !stop.load(std::memory_order_relaxed); ++i) {
            if (i % 4 == 3)
                LyLocalizedString::clearLanguages();
            else
                LyLocalizedString::setLanguages(lists.at(i % 4));
            std::this_thread::yield();
        }
    });
    // Locale directories: each registered domain is converted in right after it is
    // registered, then all are registered again and again.
    changer("directories", [&] {
        gate.wait();
        for (int round = 0; !stop.load(std::memory_order_relaxed); ++round) {
            for (int i = 0; i < registeredDomainCount && !stop.load(std::memory_order_relaxed); ++i) {
                registerDomain(i, registeredDir);
                check(QStringLiteral("registered %1").arg(i), answers[tasks.size() + size_t(i)],
                      registeredConversion(i));
                if (round == 0)
                    std::this_thread::sleep_for(std::chrono::milliseconds(5));
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    });
    // Markup setups: the same patterns, class and marker format again, and new setups.
    changer("setups", [&] {
        gate.wait();
        for (int i = 0; !stop.load(std::memory_order_relaxed); ++i) {
            configureSetup();
            if (i < 20000)
                Lyuit::setupForDomain(QByteArray("lyi18n-stress-setup-") + QByteArray::number(i));
            std::this_thread::yield();
        }
    });
    // The translator bridge: the same domain again, other contexts come and go.
    changer("bridge", [&] {
        gate.wait();
        for (int i = 0; !stop.load(std::memory_order_relaxed); ++i) {
            const QString context = QStringLiteral("Extra%1").arg(i % 16);
            translator().setTranslationDomain(QString::fromLatin1(domain));
            translator().addContextToMonitor(context);
            translator().removeContextToMonitor(context);
            std::this_thread::yield();
        }
    });

    gate.open();
    std::this_thread::sleep_for(std::chrono::seconds(seconds));
    stop.store(true);
    for (std::thread &thread : threads)
        thread.join();

    std::printf("%ld conversions in %d s on %d converting threads, %ld mismatches\n", conversions.load(), seconds,
                converterCount, mismatches.load());
    return mismatches.load() == 0 && conversions.load() > 0 ? 0 : 1;
}
}

int main(int argc, char **argv)
{
    // clearLanguages() goes back to these, so de stays the first language throughout.
    qputenv("LANGUAGE", "de");
    QCoreApplication app(argc, argv);
    LyLocalizedString::setLanguages({QStringLiteral("de")});
    LyLocalizedString::addDomainLocaleDir(domain, QStringLiteral(LYI18N_STRESS_LOCALE_DIR));
    configureSetup();
    configureTranslator();

    if (argc > 2 && std::strcmp(argv[1], "--answers") == 0)
        return printAnswers(QString::fromLocal8Bit(argv[2]));

    int seconds = 10;
    QStringList skipped;
    for (int i = 1; i + 1 < argc; i += 2) {
        if (std::strcmp(argv[i], "--seconds") == 0)
            seconds = qMax(1, QByteArray(argv[i + 1]).toInt());
        else if (std::strcmp(argv[i], "--skip") == 0)
            skipped = QString::fromLocal8Bit(argv[i + 1]).split(QLatin1Char(','));
        else
            return std::fprintf(stderr, "unknown argument %s\n", argv[i]), 2;
    }

    QTemporaryDir work;
    if (!work.isValid())
        return std::fprintf(stderr, "no temporary directory\n"), 1;
    const QString registeredDir = work.filePath(QStringLiteral("registered"));
    if (!makeRegisteredCatalogs(registeredDir))
        return std::fprintf(stderr, "cannot copy the catalogs\n"), 1;
    std::vector<QString> answers;
    if (!readAnswers(registeredDir, work.filePath(QStringLiteral("answers-cache")), answers))
        return 1;
    // A cache directory of its own: the ISO caches are built while the threads run.
    qputenv("XDG_CACHE_HOME", QFile::encodeName(work.filePath(QStringLiteral("stress-cache"))));
    if (!skipped.isEmpty())
        std::printf("not changing: %s\n", qPrintable(skipped.join(QLatin1String(", "))));
    return stress(seconds, skipped, registeredDir, answers);
}
