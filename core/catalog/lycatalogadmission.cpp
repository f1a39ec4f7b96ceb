// Admission of catalog files: each location is read and validated once per process,
// before the reader may use it, and a damaged file is refused as a whole, so that it is
// absent like a missing one.

#include "lycatalogadmission_p.h"

#include "lymovalidator_p.h"
#include "lypackagedassets_p.h"

#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QMutex>

namespace LyI18nPrivate
{
namespace
{
// An ordinary file, mapped into memory. Closing the file keeps the mapping, which lasts
// until the QFile object is destroyed.
class MappedCatalogFile : public CatalogFile
{
public:
    // A null string when the file is admitted, else what is wrong with it.
    QString open(const QString &path)
    {
        const QFileInfo info(path);
        if (info.exists() && !info.isFile())
            return QStringLiteral("not a regular file");
        m_file.setFileName(path);
        if (!m_file.open(QIODevice::ReadOnly))
            return QStringLiteral("cannot be read: %1").arg(m_file.errorString());
        const qint64 size = m_file.size();
        QByteArrayView bytes;
        if (size > 0) {
            if (const uchar *mapped = m_file.map(0, size)) {
                bytes = QByteArrayView(mapped, qsizetype(size));
            } else {
                // Some file systems cannot map; the bytes are the same.
                m_copy = m_file.readAll();
                if (m_file.error() != QFileDevice::NoError)
                    return QStringLiteral("cannot be read: %1").arg(m_file.errorString());
                bytes = m_copy;
            }
        }
        m_file.close();
        QString fault = lyValidateMoCatalog(bytes);
        if (fault.isNull())
            start(bytes);
        return fault;
    }

private:
    QFile m_file;
    QByteArray m_copy;
};

// A catalog inside the application package, read through the asset manager. Its bytes
// are copied, so that nothing of the package stays open: an asset held open for the
// life of the process would pin the package's file in some systems' asset managers.
class PackagedCatalogFile : public CatalogFile
{
public:
    // Whether the asset could be opened at all; \a fault tells what is wrong otherwise.
    bool open(const QByteArray &assetPath, QString &fault)
    {
        const LyPackagedAssets::Asset asset(assetPath);
        if (!asset.isOpen())
            return false;
        const void *content = asset.buffer();
        const qint64 length = asset.length();
        if (length < 0 || (length > 0 && !content)) {
            fault = QStringLiteral("cannot be read");
            return true;
        }
        m_bytes = QByteArray(static_cast<const char *>(content), qsizetype(length));
        fault = lyValidateMoCatalog(m_bytes);
        if (fault.isNull())
            start(m_bytes);
        return true;
    }

private:
    QByteArray m_bytes;
};

// The verdict for every location met so far: the admitted file, or null. Never
// destroyed, like the files in it: strings handed out point into their answers' memory,
// and catalogs may still be asked from static destructors.
struct Admissions {
    QMutex mutex;
    QHash<QString, const CatalogFile *> files;

    static Admissions &instance()
    {
        static Admissions *admissions = new Admissions;
        return *admissions;
    }
};

void warnDamaged(const QString &location, const QString &fault)
{
    qCWarning(LYI18N_LOG) << "The catalog" << location << "is damaged and is not used:" << qUtf8Printable(fault);
}
}

CatalogFile::~CatalogFile() = default;

void CatalogFile::start(QByteArrayView bytes)
{
    m_reader = std::make_unique<MoReader>(bytes);
    m_memo = std::make_unique<AnswerMemo>(m_reader->entryCount());
}

const Answer *CatalogFile::decode(quint32 entry) const
{
    const std::optional<QList<QString>> forms = m_reader->decodeForms(m_reader->translation(entry));
    const Answer *answer = forms ? Answer::make(*forms) : Answer::unreadable();
    return m_memo->put(entry, answer);
}

const CatalogFile *admitCatalogFile(const QString &location)
{
    Admissions &admissions = Admissions::instance();
    {
        QMutexLocker locker(&admissions.mutex);
        const auto known = admissions.files.constFind(location);
        if (known != admissions.files.constEnd())
            return *known;
    }

    // Read and validated without the lock: the file classes' error texts ask Qt's
    // translators, which a thread of the translator bridge may hold while it waits
    // for a catalog.
    std::unique_ptr<CatalogFile> file;
    QString fault;
    bool unreadableAsset = false;
    if (location.startsWith(QLatin1String(LyPackagedAssets::assetsPrefix))) {
        auto packaged = std::make_unique<PackagedCatalogFile>();
        unreadableAsset = !packaged->open(QFile::encodeName(location.mid(LyPackagedAssets::assetsPrefixLength)), fault);
        file = std::move(packaged);
    } else {
        auto mapped = std::make_unique<MappedCatalogFile>();
        fault = mapped->open(location);
        file = std::move(mapped);
    }
    const bool admitted = !unreadableAsset && fault.isNull();

    QMutexLocker locker(&admissions.mutex);
    const auto known = admissions.files.constFind(location);
    // Another thread was first: its verdict stands, and it has warned.
    if (known != admissions.files.constEnd())
        return *known;
    const CatalogFile *kept = admitted ? file.release() : nullptr;
    admissions.files.insert(location, kept);
    locker.unlock();
    if (unreadableAsset)
        qWarning() << "unable to load asset" << location.toLocal8Bit();
    else if (!admitted)
        warnDamaged(location, fault);
    return kept;
}

}
