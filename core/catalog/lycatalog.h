#ifndef LYCATALOG_H
#define LYCATALOG_H

#include "lyi18n_export.h"

#include <QByteArray>
#include <QSet>
#include <QString>

class LyCatalogPrivate;

/*!
    One gettext message catalog: the translations of one domain into one language.

    Lookups switch the process's LANGUAGE variable to the catalog's language for the
    duration of the gettext call, under a process-wide lock, so catalogs of several
    languages can be used side by side. A missing translation is a null QString.
*/
class LYI18N_EXPORT LyCatalog
{
public:
    LyCatalog(const QByteArray &domain, const QString &language);
    ~LyCatalog();

    QString translate(const QByteArray &msgid) const;
    QString translate(const QByteArray &msgctxt, const QByteArray &msgid) const;
    QString translate(const QByteArray &msgid, const QByteArray &msgid_plural, qulonglong n) const;
    QString translate(const QByteArray &msgctxt, const QByteArray &msgid, const QByteArray &msgid_plural,
                      qulonglong n) const;

    static QString catalogLocaleDir(const QByteArray &domain, const QString &language);
    static QSet<QString> availableCatalogLanguages(const QByteArray &domain);
    static void addDomainLocaleDir(const QByteArray &domain, const QString &path);

private:
    Q_DISABLE_COPY(LyCatalog)
    LyCatalogPrivate *const d;
};

#endif
