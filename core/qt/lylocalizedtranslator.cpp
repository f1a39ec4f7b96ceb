#include "lylocalizedtranslator.h"

#include "lylocalizedstring.h"

#include <QMutexLocker>
#include <QSet>

#include <atomic>
#include <memory>
#include <vector>

namespace
{
// What a request reads. A published record is never changed: every setter publishes a
// changed copy in its place.
struct BridgeSettings {
    QByteArray domain; // UTF-8, as the lookups take it
    QSet<QString> monitoredContexts;
};
}

/*
    translate() runs on whatever thread asks Qt for a translation, and must not wait
    for a lock to read the settings (requests for contexts it does not monitor take no
    lock at all). So the settings are copy-on-write: a reader counts itself in, reads
    the current record, copies what it needs and counts itself out; a setter publishes
    a new record with one atomic exchange and keeps the old one until it sees no
    reader. A reader that counted itself in after that check loads the new record (the
    count and the pointer are sequentially consistent), so a record freed then has no
    reader left.
*/
class LyLocalizedTranslatorPrivate
{
public:
    LyLocalizedTranslatorPrivate() = default;
    ~LyLocalizedTranslatorPrivate()
    {
        delete current.load();
        for (const BridgeSettings *settings : retired)
            delete settings;
    }
    Q_DISABLE_COPY(LyLocalizedTranslatorPrivate)

    template<typename Change>
    void update(Change change)
    {
        // Setters are serialised among themselves.
        QMutexLocker locker(&setterLock);
        auto next = std::make_unique<BridgeSettings>(*current.load());
        change(*next);
        retired.push_back(current.exchange(next.release()));
        if (readers.load() == 0) {
            for (const BridgeSettings *settings : retired)
                delete settings;
            retired.clear();
        }
    }

    // Counts a reader in for its lifetime.
    class Reader
    {
    public:
        explicit Reader(const LyLocalizedTranslatorPrivate &d)
            : m_d(d)
        {
            m_d.readers.fetch_add(1);
            m_settings = m_d.current.load();
        }
        ~Reader() { m_d.readers.fetch_sub(1); }
        Q_DISABLE_COPY(Reader)

        const BridgeSettings &settings() const { return *m_settings; }

    private:
        const LyLocalizedTranslatorPrivate &m_d;
        const BridgeSettings *m_settings;
    };

    std::atomic<const BridgeSettings *> current{new BridgeSettings};
    mutable std::atomic<int> readers{0};
    // Records replaced while a reader may still hold them; guarded by setterLock.
    std::vector<const BridgeSettings *> retired;
    QMutex setterLock;
};

LyLocalizedTranslator::LyLocalizedTranslator(QObject *parent)
    : QTranslator(parent)
    , d(new LyLocalizedTranslatorPrivate)
{
}

LyLocalizedTranslator::~LyLocalizedTranslator()
{
    delete d;
}

void LyLocalizedTranslator::setTranslationDomain(const QString &translationDomain)
{
    const QByteArray domain = translationDomain.toUtf8();
    d->update([&domain](BridgeSettings &settings) { settings.domain = domain; });
}

void LyLocalizedTranslator::addContextToMonitor(const QString &context)
{
    d->update([&context](BridgeSettings &settings) { settings.monitoredContexts.insert(context); });
}

void LyLocalizedTranslator::removeContextToMonitor(const QString &context)
{
    d->update([&context](BridgeSettings &settings) { settings.monitoredContexts.remove(context); });
}

QString LyLocalizedTranslator::translate(const char *context, const char *sourceText, const char *disambiguation,
                                         int n) const
{
    // One record answers both questions, so a request never sees the domain of one
    // state and the contexts of another.
    QByteArray domain;
    bool monitored = false;
    {
        const LyLocalizedTranslatorPrivate::Reader reader(*d);
        domain = reader.settings().domain;
        monitored = !domain.isEmpty() && reader.settings().monitoredContexts.contains(QString::fromUtf8(context));
    }
    if (!monitored)
        return QTranslator::translate(context, sourceText, disambiguation, n);

    // Monitored texts are always singular: Qt's %n plurals have no gettext counterpart
    // here, and QCoreApplication substitutes %n itself afterwards.
    if (disambiguation && disambiguation[0] != '\0')
        return lyi18ndc(domain.constData(), disambiguation, sourceText).toString();
    return lyi18nd(domain.constData(), sourceText).toString();
}
