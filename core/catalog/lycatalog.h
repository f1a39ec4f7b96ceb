#ifndef LYCATALOG_H
#define LYCATALOG_H

#include "lyi18n_export.h"

#include <QByteArray>
#include <QSet>
#include <QString>

/*!
    \file lycatalog.h
    LyCatalog, direct access to one gettext catalog.
*/

class LyCatalogPrivate;

/*!
    One gettext message catalog: the translations of one domain into one language.

    The library reads the GNU MO file itself: it is checked once per process when it
    is first opened (a damaged file is refused with a warning, and the catalog then
    finds nothing), mapped into memory and answered from there, with the file's plural
    rule and its charset converted as the gettext runtime converts them. Lookups take no
    lock and touch neither the environment nor the process locale, so catalogs of any
    languages can be used side by side and from any number of threads. A missing
    translation is a null QString.
*/
class LYI18N_EXPORT LyCatalog
{
public:
    /*!
        Opens the catalog of \a domain for \a language, the file
        "<language>/LC_MESSAGES/<domain>.mo" in the directory registered for the domain, else in
        the application package, else in the "locale" directories of the system's data
        locations. It never fails: without a file every lookup finds nothing.
    */
    LyCatalog(const QByteArray &domain, const QString &language);
    //! Destroys the catalog. The file stays mapped for the life of the process: the strings
    //! handed out share its decoded translations.
    ~LyCatalog();

    //! Returns the translation of \a msgid, or a null string when the catalog has none.
    QString translate(const QByteArray &msgid) const;
    //! Returns the translation of \a msgid in the context \a msgctxt, or a null string.
    QString translate(const QByteArray &msgctxt, const QByteArray &msgid) const;
    //! Returns the plural form for the count \a n that the catalog's plural rule selects from
    //! the translation of \a msgid and \a msgid_plural, or a null string.
    QString translate(const QByteArray &msgid, const QByteArray &msgid_plural, qulonglong n) const;
    //! Like the plural translate(), in the context \a msgctxt.
    QString translate(const QByteArray &msgctxt, const QByteArray &msgid, const QByteArray &msgid_plural,
                      qulonglong n) const;

    //! Returns the path of the catalog file of \a domain for \a language, found as the
    //! constructor finds it, or an empty string when there is none.
    static QString catalogLocaleDir(const QByteArray &domain, const QString &language);
    //! Returns the languages for which \a domain has a catalog file.
    static QSet<QString> availableCatalogLanguages(const QByteArray &domain);
    /*!
        Registers \a path, holding "<language>/LC_MESSAGES/<domain>.mo", as the locale
        directory of \a domain, searched first. It replaces an earlier registration; catalogs
        already opened keep their file.
    */
    static void addDomainLocaleDir(const QByteArray &domain, const QString &path);

private:
    Q_DISABLE_COPY(LyCatalog)
    friend class LyCatalogPrivate;
    LyCatalogPrivate *const d;
};

#endif
