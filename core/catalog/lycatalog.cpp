#include "lycatalog.h"

#include "lyannotatedmutex_p.h"
#include "lycatalogregistry_p.h"
#include "lyi18n_global_p.h"
#include "lymovalidator_p.h"
#include "lypackagedassets_p.h"
#include "lypackagedcatalog_p.h"
#include "lyuitrenderer_p.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QMutex>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <libintl.h>
#include <map>
#include <memory>

#if defined(Q_OS_UNIX) && !defined(Q_OS_ANDROID)
#include <dlfcn.h>
#endif

// glibc bumps this counter whenever its catalogs change; translations it has cached
// under an older value are looked up again. Binding a catalog of another language in a
// directory that is already bound leaves it alone, so we bump it ourselves.
extern "C" int _nl_msg_cat_cntr;

namespace
{
constexpr int languageBufferSize = 64;
constexpr int languageValueMax = languageBufferSize - int(sizeof("LANGUAGE=") - 1) - 1; // 54
constexpr int contextKeyBufferSize = 1024;
constexpr char contextSeparator = '\x04';

QString relativeCatalogPath(const QByteArray &domain, const QString &language)
{
    return QStringLiteral("%1/LC_MESSAGES/%2.mo").arg(language, QString::fromLocal8Bit(domain));
}

// The process-wide part of the catalogs: the registry of locale directories, the lock
// and the LANGUAGE bookkeeping shared by all lookups.
struct CatalogRegistry {
    QHash<QByteArray, QString> customLocaleDirs;
    LyAnnotatedMutex catalogLock;
    QByteArray lastBoundLanguage;
    // Handed to putenv once and never freed: the environment entry is this buffer.
    char *languageVariableBuffer = nullptr;

    // What each domain is bound to in the runtime right now: the directory handed to
    // bindtextdomain (or the packaged location). A catalog's remembered answers hold
    // only while its domain is bound to its own file. Nodes of a std::map stay put, so
    // catalogs keep a pointer to their domain's entry.
    std::map<QByteArray, QByteArray> boundTo;
    // The runtime bumps _nl_msg_cat_cntr whenever something may change its answers:
    // setlocale, textdomain, bindtextdomain, a catalog file loaded. knownCounter is its
    // value after our own last call; any other value means someone else changed the
    // runtime, and answersGeneration moves on so that every remembered answer is dropped.
    int knownCounter = 0;
    quint64 answersGeneration = 0;

    void noticeRuntimeChanges()
    {
        if (_nl_msg_cat_cntr == knownCounter)
            return;
        ++answersGeneration;
        // Someone may have bound one of our domains elsewhere; ask the runtime.
        for (auto &[domain, base] : boundTo) {
            const char *current = bindtextdomain(domain.constData(), nullptr);
            base = current ? QByteArray(current) : QByteArray();
        }
        knownCounter = _nl_msg_cat_cntr;
    }

    static CatalogRegistry &instance()
    {
        static CatalogRegistry registry;
        return registry;
    }

    // Writes "LANGUAGE=<value>" into the buffer, cut to what the buffer holds. The
    // buffer is normally the environment entry itself, so the variable changes in
    // place; when someone has replaced the variable since (setenv), the buffer is made
    // the entry again, or the runtime would never see the language we switch to.
    void writeLanguageVariable(const char *value, qsizetype length, bool bufferIsEntry)
    {
        constexpr qsizetype prefixLength = sizeof("LANGUAGE=") - 1;
        const qsizetype kept = qMin(length, qsizetype(languageValueMax));
        std::memcpy(languageVariableBuffer, "LANGUAGE=", prefixLength);
        std::memcpy(languageVariableBuffer + prefixLength, value, size_t(kept));
        languageVariableBuffer[prefixLength + kept] = '\0';
        if (length > languageValueMax) {
            qCWarning(LYI18N_LOG) << "The value of the LANGUAGE environment variable:" << QByteArray(value, length)
                                  << "( size:" << length << "),\n"
                                  << "was longer than (and consequently truncated to) the max. length of:"
                                  << languageValueMax;
        }
        if (!bufferIsEntry && ::putenv(languageVariableBuffer) != 0) {
            qCWarning(LYI18N_LOG) << "There was an error while writing LANGUAGE environment variable:"
                                  << std::strerror(errno);
        }
    }

    const char *languageValueInBuffer() const { return languageVariableBuffer + sizeof("LANGUAGE=") - 1; }
};

// The gettext runtime trusts a catalog file completely: a damaged one can crash it or
// make it loop for ever. Every file is therefore validated once per process before the
// runtime may see it, and the runtime is never handed a directory of files it could
// pick up unchecked: bound with a base directory and LANGUAGE, it also tries other
// spellings of the language (de for de_DE, the targets of locale aliases) below that
// directory. The admitted files of one domain and base directory share a private
// directory instead, holding nothing but links to them under the names the runtime
// looks for. Sharing it keeps what the binding rule relies on: every language of a
// domain in one base directory answers from the same bound directory, so switching
// the language alone switches the file, whichever domain was bound in between.
struct CatalogAdmission {
    struct Verdict {
        QString fault;
        // What to hand to bindtextdomain for an ordinary file that is sound.
        QByteArray bindDirectory;
    };

    QMutex mutex;
    QHash<QString, Verdict> verdicts;
    std::unique_ptr<QTemporaryDir> linkRoot;
    // The private directory of each (base directory, domain), by base and domain.
    QHash<QByteArray, QString> privateDirectories;

    static CatalogAdmission &instance()
    {
        static CatalogAdmission admission;
        return admission;
    }

    static void warnDamaged(const QString &location, const QString &fault)
    {
        qCWarning(LYI18N_LOG) << "The catalog" << location << "is damaged and is not used:" << qUtf8Printable(fault);
    }

    // A single path component: anything else could place the link outside our directory.
    static bool isPlainName(const QByteArray &name)
    {
        return !name.isEmpty() && !name.contains('/') && name != "." && name != "..";
    }

    QByteArray bindDirectoryFor(const QString &location, const QByteArray &domain, const QByteArray &language)
    {
        QByteArray base = QFile::encodeName(QFileInfo(location).absoluteFilePath());
        const QByteArray relative = relativeCatalogPath(domain, QString::fromLocal8Bit(language)).toLocal8Bit();
        if (base.endsWith(relative))
            base.chop(relative.size());
        if (isPlainName(domain) && isPlainName(language)) {
            if (!linkRoot)
                linkRoot = std::make_unique<QTemporaryDir>(QDir::tempPath() + QStringLiteral("/lyi18n-bound-XXXXXX"));
            if (linkRoot->isValid()) {
                const QByteArray key = base + '\0' + domain;
                auto directory = privateDirectories.constFind(key);
                if (directory == privateDirectories.constEnd())
                    directory = privateDirectories.insert(
                        key, linkRoot->path() + QLatin1Char('/') + QString::number(privateDirectories.size() + 1));
                const QString link = *directory + QLatin1Char('/')
                    + relativeCatalogPath(domain, QString::fromLocal8Bit(language));
                if (QDir().mkpath(QFileInfo(link).path())
                    && QFile::link(QFileInfo(location).absoluteFilePath(), link))
                    return QFile::encodeName(*directory);
            }
        }
        // Without a private directory the runtime gets the catalog's own base directory,
        // as it would without validation.
        return base;
    }

    // The directory to bind for the ordinary catalog file at location, or an empty one
    // when the file is damaged.
    QByteArray admitFile(const QString &location, const QByteArray &domain, const QByteArray &language)
    {
        QMutexLocker locker(&mutex);
        const auto known = verdicts.constFind(location);
        if (known != verdicts.constEnd())
            return known->bindDirectory;
        Verdict verdict;
        verdict.fault = lyValidateMoCatalogFile(location);
        if (verdict.fault.isNull())
            verdict.bindDirectory = bindDirectoryFor(location, domain, language);
        else
            warnDamaged(location, verdict.fault);
        verdicts.insert(location, verdict);
        return verdict.bindDirectory;
    }

    bool admitBytes(const QString &location, QByteArrayView bytes)
    {
        QMutexLocker locker(&mutex);
        const auto known = verdicts.constFind(location);
        if (known != verdicts.constEnd())
            return known->fault.isNull();
        Verdict verdict;
        verdict.fault = lyValidateMoCatalog(bytes);
        if (!verdict.fault.isNull())
            warnDamaged(location, verdict.fault);
        verdicts.insert(location, verdict);
        return verdict.fault.isNull();
    }

    // A packaged catalog is read once here, so that a damaged one is absent like a
    // missing one; one that cannot be read yet is left to the load, which reports it.
    bool admitPackaged(const QString &location)
    {
        const LyPackagedAssets::Asset asset(location.mid(LyPackagedAssets::assetsPrefixLength).toLocal8Bit());
        const void *content = asset.isOpen() ? asset.buffer() : nullptr;
        if (!content || asset.length() < 0)
            return true;
        return admitBytes(location, QByteArrayView(static_cast<const char *>(content), qsizetype(asset.length())));
    }
};
}

bool admitCatalogBytes(const QString &location, QByteArrayView bytes)
{
    return CatalogAdmission::instance().admitBytes(location, bytes);
}

namespace
{
// One lookup as the runtime sees it. The views point into the caller's arrays while
// looking up and into the remembered answer's own copies once stored.
struct AnswerKey {
    enum Kind : quint8 { Plain = 0, WithContext = 1, Plural = 2 };
    QByteArrayView context;
    QByteArrayView msgid;
    QByteArrayView plural;
    quint64 n = 0;
    quint8 kind = Plain;
};

inline bool sameBytes(QByteArrayView a, QByteArrayView b)
{
    return a.size() == b.size() && (a.isEmpty() || std::memcmp(a.data(), b.data(), size_t(a.size())) == 0);
}

inline bool operator==(const AnswerKey &a, const AnswerKey &b)
{
    return a.kind == b.kind && a.n == b.n && sameBytes(a.msgid, b.msgid) && sameBytes(a.context, b.context)
        && sameBytes(a.plural, b.plural);
}

// The keys are the program's own message texts, a few dozen bytes: a plain
// multiply-and-mix over eight bytes at a time costs a fraction of Qt's byte hash, and
// nothing here needs protection against chosen collisions.
inline quint64 mixBytes(QByteArrayView bytes, quint64 h)
{
    constexpr quint64 factor = 0x9E3779B97F4A7C15ULL;
    const char *p = bytes.data();
    qsizetype left = bytes.size();
    for (; left >= 8; left -= 8, p += 8) {
        quint64 word;
        std::memcpy(&word, p, 8);
        h = (h ^ word) * factor;
    }
    quint64 tail = quint64(bytes.size()) << 56;
    if (left > 0) {
        quint64 word = 0;
        std::memcpy(&word, p, size_t(left));
        tail ^= word;
    }
    h = (h ^ tail) * factor;
    return h ^ (h >> 31);
}

inline size_t qHash(const AnswerKey &key, size_t seed = 0)
{
    quint64 h = mixBytes(key.msgid, quint64(seed) ^ (quint64(key.kind) << 60) ^ key.n);
    if (key.kind & AnswerKey::WithContext)
        h = mixBytes(key.context, h);
    if (key.kind & AnswerKey::Plural)
        h = mixBytes(key.plural, h);
    return size_t(h);
}

struct RememberedAnswer {
    // Deep copies: the key's views point into these, and a caller's array may be raw
    // data that does not outlive the call.
    QByteArray context;
    QByteArray msgid;
    QByteArray plural;
    QString answer;
};
}

class LyCatalogPrivate
{
public:
    QByteArray domain;
    QByteArray language;
    QByteArray catalogLocation;
    // The directory bindtextdomain gets for an ordinary file (see CatalogAdmission).
    QByteArray bindDirectory;
    QByteArray savedLanguageVariable;
    bool bound = false;
    bool bufferIsEntry = false;

    // What bindtextdomain is given for this catalog, set at its first bind, and the
    // registry's record of what its domain is bound to now.
    QByteArray bindBase;
    QByteArray *domainBoundTo = nullptr;
    // The answers the runtime gave, null ones included, valid for answersGeneration.
    QHash<AnswerKey, RememberedAnswer> answers;
    quint64 answersGeneration = 0;

    void prepareLookup(CatalogRegistry &registry);
    void bindIfNeeded(CatalogRegistry &registry);
    void restoreLanguageVariable(CatalogRegistry &registry);

    // The registry's copies share their bytes with this catalog's, so the pointer
    // comparison settles the common case without comparing the bytes.
    static bool same(const QByteArray &a, const QByteArray &b)
    {
        return a.size() == b.size() && (a.constData() == b.constData() || sameBytes(a, b));
    }
    bool needsBind(const CatalogRegistry &registry) const
    {
        return !bound || !same(language, registry.lastBoundLanguage);
    }
    // After the bind decision: the runtime answers for this catalog from its own file.
    bool boundToOwnFile() const { return bound && domainBoundTo && same(*domainBoundTo, bindBase); }
};

void LyCatalogPrivate::prepareLookup(CatalogRegistry &registry)
{
    // One scan of the environment per lookup: it also tells whether the buffer is still
    // the variable's entry.
    const char *current = std::getenv("LANGUAGE");
    bufferIsEntry = current == registry.languageValueInBuffer();
    savedLanguageVariable.truncate(0);
    if (current)
        savedLanguageVariable.append(current);
    if (savedLanguageVariable != language || !bufferIsEntry) {
        registry.writeLanguageVariable(language.constData(), language.size(), bufferIsEntry);
        bufferIsEntry = true;
    }
    bindIfNeeded(registry);
}

void LyCatalogPrivate::bindIfNeeded(CatalogRegistry &registry)
{
    if (needsBind(registry)) {
        if (!QCoreApplication::instance()) {
            qCWarning(LYI18N_LOG)
                << "LyCatalog being used without a Q*Application instance. Some translations won't work";
        }
        registry.lastBoundLanguage = language;
        bound = true;
        if (catalogLocation.startsWith(LyPackagedAssets::assetsPrefix)) {
            loadPackagedCatalog(domain, catalogLocation);
            bindBase = catalogLocation;
        } else {
            // glibc's bindtextdomain takes a base directory and finds
            // <language>/LC_MESSAGES/<domain>.mo below it from LANGUAGE.
            bindtextdomain(domain.constData(), bindDirectory.constData());
            bindBase = bindDirectory;
        }
        ++_nl_msg_cat_cntr;
        if (!domainBoundTo)
            domainBoundTo = &registry.boundTo[domain];
        *domainBoundTo = bindBase;
    }
}

void LyCatalogPrivate::restoreLanguageVariable(CatalogRegistry &registry)
{
    if (language != savedLanguageVariable)
        registry.writeLanguageVariable(savedLanguageVariable.constData(), savedLanguageVariable.size(), bufferIsEntry);
}

LyCatalog::LyCatalog(const QByteArray &domain, const QString &language)
    : d(new LyCatalogPrivate)
{
    d->domain = domain;
    d->language = language.toLocal8Bit();
    const QString location = catalogLocaleDir(domain, language);
    // A damaged catalog is not bound at all: the catalog is then one without a file.
    if (!location.isEmpty()) {
        CatalogAdmission &admission = CatalogAdmission::instance();
        if (location.startsWith(QLatin1String(LyPackagedAssets::assetsPrefix))) {
            if (admission.admitPackaged(location))
                d->catalogLocation = location.toLocal8Bit();
        } else {
            d->bindDirectory = admission.admitFile(location, domain, d->language);
            if (!d->bindDirectory.isEmpty())
                d->catalogLocation = location.toLocal8Bit();
        }
    }

    if (!d->catalogLocation.isEmpty()) {
        CatalogRegistry &registry = CatalogRegistry::instance();
        QMutexLocker locker(&registry.catalogLock);
        bind_textdomain_codeset(domain.constData(), "UTF-8");
        registry.lastBoundLanguage.clear();
        if (!registry.languageVariableBuffer) {
            registry.languageVariableBuffer = static_cast<char *>(std::malloc(languageBufferSize));
            if (registry.languageVariableBuffer) {
                const QByteArray current(std::getenv("LANGUAGE"));
                registry.writeLanguageVariable(current.constData(), current.size(), false);
            }
        }
    }
}

LyCatalog::~LyCatalog()
{
    delete d;
}

namespace
{
// Plural answers are remembered per number, because what the runtime answers depends on
// the plural formula of the file that holds the entry, evaluated by the runtime; only
// numbers below this are remembered, so that counting up through large numbers does
// not grow the cache without end. Larger ones ask the runtime every time.
constexpr quint64 rememberedPluralNumbers = 128;

// Runs one gettext call with LANGUAGE switched to the catalog's language under the lock,
// unless the catalog has answered the same lookup before. A repeated lookup only takes
// the bind decision the runtime call would take (binding when it would bind), so that
// which file answers stays exactly what it would be; it never touches LANGUAGE.
// An empty identifier is never looked up: it would answer the catalog's header entry.
template<typename Lookup>
QString lookup(LyCatalogPrivate *d, const AnswerKey &key, Lookup &&ask)
{
    if (d->catalogLocation.isEmpty() || key.msgid.isEmpty())
        return QString();
    CatalogRegistry &registry = CatalogRegistry::instance();
    QMutexLocker locker(&registry.catalogLock);
    if (!registry.languageVariableBuffer)
        return QString();
    registry.noticeRuntimeChanges();
    if (d->answersGeneration != registry.answersGeneration) {
        d->answers.clear();
        d->answersGeneration = registry.answersGeneration;
    }

    // A bind makes the catalog's own file answer; without one the domain must be bound
    // to it already (another catalog of the domain and language may have bound its own).
    const bool willBind = d->needsBind(registry);
    if (willBind || d->boundToOwnFile()) {
        const auto found = d->answers.constFind(key);
        if (found != d->answers.constEnd()) {
            if (willBind) {
                d->bindIfNeeded(registry);
                registry.knownCounter = _nl_msg_cat_cntr;
            }
            return found->answer;
        }
    }

    d->prepareLookup(registry);
    bool answered = true;
    const char *answer = ask(answered);
    d->restoreLanguageVariable(registry);
    registry.knownCounter = _nl_msg_cat_cntr;
    QString result = answer ? QString::fromUtf8(answer) : QString();

    if (answered && d->boundToOwnFile() && (!(key.kind & AnswerKey::Plural) || key.n < rememberedPluralNumbers)) {
        RememberedAnswer remembered{QByteArray(key.context.data(), key.context.size()),
                                    QByteArray(key.msgid.data(), key.msgid.size()),
                                    QByteArray(key.plural.data(), key.plural.size()), result};
        const AnswerKey stored{remembered.context, remembered.msgid, remembered.plural, key.n, key.kind};
        d->answers.insert(stored, std::move(remembered));
    }
    return result;
}

// Builds "context\x04msgid\0" in the fixed buffer, or on the heap when it does not fit.
class ContextKey
{
public:
    ContextKey(const QByteArray &context, const QByteArray &msgid)
    {
        const size_t contextLength = std::strlen(context.constData());
        const size_t idLength = std::strlen(msgid.constData());
        const size_t needed = contextLength + 1 + idLength + 1;
        m_key = needed <= size_t(contextKeyBufferSize) ? m_buffer : static_cast<char *>(std::malloc(needed));
        if (!m_key)
            return;
        std::memcpy(m_key, context.constData(), contextLength);
        m_key[contextLength] = contextSeparator;
        std::memcpy(m_key + contextLength + 1, msgid.constData(), idLength);
        m_key[contextLength + 1 + idLength] = '\0';
    }
    ~ContextKey()
    {
        if (m_key != m_buffer)
            std::free(m_key);
    }
    Q_DISABLE_COPY(ContextKey)

    const char *key() const { return m_key; }

private:
    char m_buffer[contextKeyBufferSize];
    char *m_key = nullptr;
};

// A plural answer is a translation unless it is the identifier the runtime falls back
// to for n: msgid for 1, msgid_plural otherwise.
inline const char *pluralTranslation(const char *answer, const char *id, const char *idPlural, qulonglong n)
{
    return answer != (n == 1 ? id : idPlural) ? answer : nullptr;
}
}

QString LyCatalog::translate(const QByteArray &msgid) const
{
    return lookup(d, AnswerKey{{}, msgid, {}, 0, AnswerKey::Plain}, [&](bool &) -> const char * {
        const char *id = msgid.constData();
        const char *answer = dgettext(d->domain.constData(), id);
        return answer == id ? nullptr : answer;
    });
}

QString LyCatalog::translate(const QByteArray &msgctxt, const QByteArray &msgid) const
{
    return lookup(d, AnswerKey{msgctxt, msgid, {}, 0, AnswerKey::WithContext}, [&](bool &answered) -> const char * {
        const ContextKey key(msgctxt, msgid);
        if (!key.key()) {
            answered = false;
            return nullptr;
        }
        const char *answer = dgettext(d->domain.constData(), key.key());
        return answer == key.key() || answer == msgid.constData() ? nullptr : answer;
    });
}

QString LyCatalog::translate(const QByteArray &msgid, const QByteArray &msgid_plural, qulonglong n) const
{
    return lookup(d, AnswerKey{{}, msgid, msgid_plural, n, AnswerKey::Plural}, [&](bool &) -> const char * {
        const char *id = msgid.constData();
        const char *idPlural = msgid_plural.constData();
        return pluralTranslation(dngettext(d->domain.constData(), id, idPlural, n), id, idPlural, n);
    });
}

QString LyCatalog::translate(const QByteArray &msgctxt, const QByteArray &msgid, const QByteArray &msgid_plural,
                             qulonglong n) const
{
    const AnswerKey lookupKey{msgctxt, msgid, msgid_plural, n, quint8(AnswerKey::WithContext | AnswerKey::Plural)};
    return lookup(d, lookupKey, [&](bool &answered) -> const char * {
        const ContextKey key(msgctxt, msgid);
        if (!key.key()) {
            answered = false;
            return nullptr;
        }
        const char *id = msgid.constData();
        const char *idPlural = msgid_plural.constData();
        const char *answer = dngettext(d->domain.constData(), key.key(), idPlural, n);
        if (answer == key.key() || answer == idPlural)
            answer = n == 1 ? id : idPlural;
        return pluralTranslation(answer, id, idPlural, n);
    });
}

QString LyCatalog::catalogLocaleDir(const QByteArray &domain, const QString &language)
{
    const QString relative = relativeCatalogPath(domain, language);
    CatalogRegistry &registry = CatalogRegistry::instance();
    {
        QMutexLocker locker(&registry.catalogLock);
        const QString dir = registry.customLocaleDirs.value(domain);
        if (!dir.isEmpty()) {
            const QString file = dir + QLatin1Char('/') + relative;
            if (QFileInfo::exists(file))
                return file;
        }
    }
    const QString packaged = locatePackagedCatalog(relative);
    if (!packaged.isEmpty())
        return packaged;
#ifndef Q_OS_ANDROID
    // Off Android, catalogs installed on the system are found in the same "locale"
    // directories that availableCatalogLanguages() scans, then in the locale directory
    // of the library's own installation.
    const QString system = QStandardPaths::locate(QStandardPaths::GenericDataLocation, QLatin1String("locale/") + relative);
    if (!system.isEmpty())
        return system;
    const QString installed = installedLocaleDirectory();
    if (!installed.isEmpty() && QFileInfo::exists(installed + QLatin1Char('/') + relative))
        return installed + QLatin1Char('/') + relative;
    return QString();
#else
    return QString();
#endif
}

QSet<QString> LyCatalog::availableCatalogLanguages(const QByteArray &domain)
{
    QStringList dirs = QStandardPaths::locateAll(QStandardPaths::GenericDataLocation, QStringLiteral("locale"),
                                                 QStandardPaths::LocateDirectory);
    {
        CatalogRegistry &registry = CatalogRegistry::instance();
        QMutexLocker locker(&registry.catalogLock);
        const auto custom = registry.customLocaleDirs.constFind(domain);
        if (custom != registry.customLocaleDirs.constEnd())
            dirs.prepend(*custom);
    }
#ifndef Q_OS_ANDROID
    const QString installed = installedLocaleDirectory();
    if (!installed.isEmpty() && !dirs.contains(installed))
        dirs.append(installed);
#endif
    QSet<QString> languages;
    for (const QString &dirPath : std::as_const(dirs)) {
        const QDir dir(dirPath);
        const QStringList entries = dir.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Unsorted);
        for (const QString &language : entries) {
            if (QFileInfo::exists(dir.filePath(relativeCatalogPath(domain, language))))
                languages.insert(language);
        }
    }
    return languages;
}

void LyCatalog::addDomainLocaleDir(const QByteArray &domain, const QString &path)
{
    CatalogRegistry &registry = CatalogRegistry::instance();
    QMutexLocker locker(&registry.catalogLock);
    registry.customLocaleDirs.insert(domain, path);
    // What markup renderers resolved from catalogs is looked up afresh.
    invalidateLyuitState();
}

QString registeredLocaleDir(const QByteArray &domain)
{
    CatalogRegistry &registry = CatalogRegistry::instance();
    QMutexLocker locker(&registry.catalogLock);
    return registry.customLocaleDirs.value(domain);
}

QString installedLibraryDirectory()
{
#if defined(Q_OS_UNIX) && !defined(Q_OS_ANDROID)
    Dl_info info;
    if (dladdr(reinterpret_cast<const void *>(&installedLibraryDirectory), &info) != 0 && info.dli_fname)
        return QFileInfo(QString::fromLocal8Bit(info.dli_fname)).absolutePath();
#endif
    return QString();
}

QString installedLocaleDirectory()
{
    // Computed once: the library does not move while it is loaded.
    static const QString directory = [] {
        const QString libraryDir = installedLibraryDirectory();
        if (libraryDir.isEmpty())
            return QString();
        const QFileInfo locale(libraryDir + QLatin1Char('/') + QLatin1String(LYI18N_LOCALE_FROM_LIBDIR));
        return locale.isDir() ? locale.canonicalFilePath() : QString();
    }();
    return directory;
}
