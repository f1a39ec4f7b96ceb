// LyCatalog: one domain's catalog in one language, answered from the admitted file by
// the library's own reader. Finding the file is the registry's job
// (lycatalogregistry.cpp), reading and checking it once the admission's
// (lycatalogadmission.cpp).

#include "lycatalog.h"

#include "lycatalogadmission_p.h"
#include "lyi18n_global_p.h"

#include <cstring>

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

    // The answer for the key, or null when the catalog has no such entry or cannot
    // convert it. An empty identifier is never looked up: it would answer the catalog's
    // header entry.
    const Answer *find(QByteArrayView context, QByteArrayView msgid) const
    {
        if (!file || msgid.isEmpty() || msgid.front() == '\0')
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
// The caller's texts are C strings to the catalog: they end at the first zero byte.
inline QByteArrayView cString(const QByteArray &bytes)
{
    return QByteArrayView(bytes.constData(), qsizetype(std::strlen(bytes.constData())));
}

// The form the catalog's rule picks for n; a rule that picks a form the entry does not
// have gets the first, as from the runtime.
inline quint32 formFor(const LyCatalogPrivate &d, const Answer &answer, qulonglong n)
{
    const quint64 form = d.file->reader().pluralForms().form(n);
    return form < answer.formCount ? quint32(form) : 0;
}
}

QString LyCatalog::translate(const QByteArray &msgid) const
{
    const Answer *answer = d->find(QByteArrayView(), msgid);
    return answer ? answer->form(0) : QString();
}

QString LyCatalog::translate(const QByteArray &msgctxt, const QByteArray &msgid) const
{
    const Answer *answer = d->find(cString(msgctxt), msgid);
    return answer ? answer->form(0) : QString();
}

QString LyCatalog::translate(const QByteArray &msgid, const QByteArray &msgid_plural, qulonglong n) const
{
    Q_UNUSED(msgid_plural);
    const Answer *answer = d->find(QByteArrayView(), msgid);
    if (!answer)
        return QString();
    return answer->form(formFor(*d, *answer, n));
}

QString LyCatalog::translate(const QByteArray &msgctxt, const QByteArray &msgid, const QByteArray &msgid_plural,
                             qulonglong n) const
{
    Q_UNUSED(msgid_plural);
    const Answer *answer = d->find(cString(msgctxt), msgid);
    if (!answer)
        return QString();
    return answer->form(formFor(*d, *answer, n));
}
