// LyCatalog: one domain's catalog in one language, answered from the admitted file by
// the library's own reader. Finding the file is the registry's job
// (lycatalogregistry.cpp), reading and checking it once the admission's
// (lycatalogadmission.cpp).

#include "lycatalog.h"

#include "lycatalog_p.h"
#include "lycatalogadmission_p.h"
#include "lyi18n_global_p.h"


using LyI18nPrivate::Answer;
using LyI18nPrivate::CatalogFile;
using LyI18nPrivate::MoReader;

class LyCatalogPrivate
{
public:
    QByteArray domain;
    QByteArray language;
    QByteArray catalogLocation;
    // Null without a file, or with one that was refused.
    const CatalogFile *file = nullptr;

    static const LyCatalogPrivate &get(const LyCatalog &catalog) { return *catalog.d; }

    // The answer for the key, or null when the catalog has no such entry or cannot
    // convert it. An empty identifier is never looked up: it would answer the catalog's
    // header entry.
    const Answer *find(QByteArrayView context, QByteArrayView msgid) const
    {
        if (msgid.isEmpty())
            return nullptr;
        const quint32 entry = file->reader().find(context, msgid);
        return entry == MoReader::notFound ? nullptr : file->answer(entry);
    }
};

LyCatalog::LyCatalog(const QByteArray &domain, const QString &language)
    : d(new LyCatalogPrivate)
{
    d->domain = domain;
    d->language = language.toLocal8Bit();
    const QString location = catalogLocaleDir(domain, language);
    // A damaged catalog is refused as a whole: the catalog is then one without a file.
    if (!location.isEmpty()) {
        d->file = LyI18nPrivate::admitCatalogFile(location);
        if (d->file)
            d->catalogLocation = location.toLocal8Bit();
    }
}

LyCatalog::~LyCatalog()
{
    delete d;
}

namespace
{
// The form the catalog's rule picks for n; a rule that picks a form the entry does not
// have gets the first, as from the runtime.
inline quint32 formFor(const LyCatalogPrivate &d, const Answer &answer, quint64 n)
{
    const quint64 form = d.file->reader().pluralForms().form(n);
    return form < answer.formCount ? quint32(form) : 0;
}
}

bool LyI18nPrivate::catalogLookUp(const LyCatalog &catalog, QByteArrayView context, QByteArrayView msgid,
                                  QByteArrayView plural, quint64 n, CatalogTranslation &translation)
{
    const LyCatalogPrivate &d = LyCatalogPrivate::get(catalog);
    if (!d.file)
        return false;
    const Answer *answer =
        d.find(context.isNull() ? context : MoReader::cString(context), MoReader::cString(msgid));
    if (!answer)
        return false;
    translation.text = answer->form(plural.isNull() ? 0 : formFor(d, *answer, n));
    translation.flags = answer->flags;
    return true;
}

namespace
{
QString lookUp(const LyCatalog &catalog, QByteArrayView context, QByteArrayView msgid, QByteArrayView plural,
               quint64 n)
{
    LyI18nPrivate::CatalogTranslation translation;
    return LyI18nPrivate::catalogLookUp(catalog, context, msgid, plural, n, translation) ? translation.text
                                                                                          : QString();
}

// A null array is an empty text to the catalog, as a C string.
inline QByteArrayView bytes(const QByteArray &array)
{
    return QByteArrayView(array.constData(), array.size());
}
}

QString LyCatalog::translate(const QByteArray &msgid) const
{
    return lookUp(*this, QByteArrayView(), bytes(msgid), QByteArrayView(), 0);
}

QString LyCatalog::translate(const QByteArray &msgctxt, const QByteArray &msgid) const
{
    return lookUp(*this, bytes(msgctxt), bytes(msgid), QByteArrayView(), 0);
}

QString LyCatalog::translate(const QByteArray &msgid, const QByteArray &msgid_plural, qulonglong n) const
{
    return lookUp(*this, QByteArrayView(), bytes(msgid), bytes(msgid_plural), n);
}

QString LyCatalog::translate(const QByteArray &msgctxt, const QByteArray &msgid, const QByteArray &msgid_plural,
                             qulonglong n) const
{
    return lookUp(*this, bytes(msgctxt), bytes(msgid), bytes(msgid_plural), n);
}
