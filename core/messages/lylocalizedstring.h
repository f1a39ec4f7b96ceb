#ifndef LYLOCALIZEDSTRING_H
#define LYLOCALIZEDSTRING_H

#include "lyi18n_export.h"
#include "lyuit.h"

#include <QByteArray>
#include <QChar>
#include <QSet>
#include <QString>
#include <QStringList>

class LyLocalizedStringPrivate;

/*!
    A translatable message: the source text as written in the program, an optional
    context and plural text, the translation domain and the arguments to substitute.

    Building a value looks nothing up; toString() resolves it in the user's languages.
    Every modifier is const and returns a new value, so one message can be refined into
    several variants.
*/
class LYI18N_EXPORT LyLocalizedString
{
public:
    LyLocalizedString();
    LyLocalizedString(const char *domain, const char *context, const char *text, const char *plural,
                      bool markupAware);
    LyLocalizedString(const LyLocalizedString &other);
    LyLocalizedString &operator=(const LyLocalizedString &other);
    ~LyLocalizedString();

    QString toString() const;
    QString toString(const char *domain) const;
    QString toString(const QStringList &languages) const;
    QString toString(Lyuit::VisualFormat format) const;

    bool isEmpty() const;
    QByteArray untranslatedText() const;

    LyLocalizedString withLanguages(const QStringList &languages) const;
    LyLocalizedString withDomain(const char *domain) const;
    LyLocalizedString withFormat(Lyuit::VisualFormat format) const;

    // Each subs() has an overload for temporaries, so that a chain such as
    // lyi18n(...).subs(a).subs(b) moves the record along instead of copying it.
    LyLocalizedString subs(int a, int fieldWidth = 0, int base = 10, QChar fillChar = QLatin1Char(' ')) const &;
    LyLocalizedString subs(int a, int fieldWidth = 0, int base = 10, QChar fillChar = QLatin1Char(' ')) &&;
    LyLocalizedString subs(uint a, int fieldWidth = 0, int base = 10, QChar fillChar = QLatin1Char(' ')) const &;
    LyLocalizedString subs(uint a, int fieldWidth = 0, int base = 10, QChar fillChar = QLatin1Char(' ')) &&;
    LyLocalizedString subs(long a, int fieldWidth = 0, int base = 10, QChar fillChar = QLatin1Char(' ')) const &;
    LyLocalizedString subs(long a, int fieldWidth = 0, int base = 10, QChar fillChar = QLatin1Char(' ')) &&;
    LyLocalizedString subs(ulong a, int fieldWidth = 0, int base = 10, QChar fillChar = QLatin1Char(' ')) const &;
    LyLocalizedString subs(ulong a, int fieldWidth = 0, int base = 10, QChar fillChar = QLatin1Char(' ')) &&;
    LyLocalizedString subs(qlonglong a, int fieldWidth = 0, int base = 10,
                           QChar fillChar = QLatin1Char(' ')) const &;
    LyLocalizedString subs(qlonglong a, int fieldWidth = 0, int base = 10, QChar fillChar = QLatin1Char(' ')) &&;
    LyLocalizedString subs(qulonglong a, int fieldWidth = 0, int base = 10,
                           QChar fillChar = QLatin1Char(' ')) const &;
    LyLocalizedString subs(qulonglong a, int fieldWidth = 0, int base = 10, QChar fillChar = QLatin1Char(' ')) &&;
    LyLocalizedString subs(double a, int fieldWidth = 0, char format = 'g', int precision = -1,
                           QChar fillChar = QLatin1Char(' ')) const &;
    LyLocalizedString subs(double a, int fieldWidth = 0, char format = 'g', int precision = -1,
                           QChar fillChar = QLatin1Char(' ')) &&;
    LyLocalizedString subs(QChar a, int fieldWidth = 0, QChar fillChar = QLatin1Char(' ')) const &;
    LyLocalizedString subs(QChar a, int fieldWidth = 0, QChar fillChar = QLatin1Char(' ')) &&;
    LyLocalizedString subs(const QString &a, int fieldWidth = 0, QChar fillChar = QLatin1Char(' ')) const &;
    LyLocalizedString subs(const QString &a, int fieldWidth = 0, QChar fillChar = QLatin1Char(' ')) &&;
    LyLocalizedString subs(const LyLocalizedString &a, int fieldWidth = 0,
                           QChar fillChar = QLatin1Char(' ')) const &;
    LyLocalizedString subs(const LyLocalizedString &a, int fieldWidth = 0, QChar fillChar = QLatin1Char(' ')) &&;

    LyLocalizedString inContext(const QString &key, const QString &value) const;
    LyLocalizedString relaxSubs() const;
    LyLocalizedString ignoreMarkup() const;

    static void setApplicationDomain(const QByteArray &domain);
    static QByteArray applicationDomain();
    static QStringList languages();
    static void setLanguages(const QStringList &languages);
    static void clearLanguages();

    static bool isApplicationTranslatedInto(const QString &language);
    static QSet<QString> availableApplicationTranslations();
    static QSet<QString> availableDomainTranslations(const QByteArray &domain);
    static QString localizedFilePath(const QString &filePath);

    static void addDomainLocaleDir(const QByteArray &domain, const QString &path);
    static QString removeAcceleratorMarker(const QString &label);

private:
    friend class LyLocalizedStringPrivate;
    class MessageData;

    explicit LyLocalizedString(MessageData *data);
    MessageData *copyRecord() const;
    MessageData *takeRecord();
    QString convert(const QByteArray &domain, const QStringList &languages, Lyuit::VisualFormat format,
                    bool asArgument) const;

    MessageData *d;
};

LYI18N_EXPORT LyLocalizedString lyi18n(const char *text);
LYI18N_EXPORT LyLocalizedString lyi18nc(const char *context, const char *text);
LYI18N_EXPORT LyLocalizedString lyi18np(const char *singular, const char *plural);
LYI18N_EXPORT LyLocalizedString lyi18ncp(const char *context, const char *singular, const char *plural);
LYI18N_EXPORT LyLocalizedString lyi18nd(const char *domain, const char *text);
LYI18N_EXPORT LyLocalizedString lyi18ndc(const char *domain, const char *context, const char *text);
LYI18N_EXPORT LyLocalizedString lyi18ndp(const char *domain, const char *singular, const char *plural);
LYI18N_EXPORT LyLocalizedString lyi18ndcp(const char *domain, const char *context, const char *singular,
                                          const char *plural);
LYI18N_EXPORT LyLocalizedString lyxi18n(const char *text);
LYI18N_EXPORT LyLocalizedString lyxi18nc(const char *context, const char *text);
LYI18N_EXPORT LyLocalizedString lyxi18np(const char *singular, const char *plural);
LYI18N_EXPORT LyLocalizedString lyxi18ncp(const char *context, const char *singular, const char *plural);
LYI18N_EXPORT LyLocalizedString lyxi18nd(const char *domain, const char *text);
LYI18N_EXPORT LyLocalizedString lyxi18ndc(const char *domain, const char *context, const char *text);
LYI18N_EXPORT LyLocalizedString lyxi18ndp(const char *domain, const char *singular, const char *plural);
LYI18N_EXPORT LyLocalizedString lyxi18ndcp(const char *domain, const char *context, const char *singular,
                                           const char *plural);

#endif
