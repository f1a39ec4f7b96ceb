#include "languageswitch.h"

#include <LyLocalizedString>

#include <QGuiApplication>
#include <QLocale>
#include <QRegularExpression>

#include <algorithm>

LanguageSwitch::LanguageSwitch(const QByteArray &domain, QObject *parent)
    : QObject(parent)
    , m_domain(domain)
{
}

namespace
{
// en_US is the language of the source texts: choosing it shows them untranslated.
const QLatin1String sourceLanguage("en_US");

// A language as its speakers name it; the code where Qt knows no name for it.
QString nativeName(const QString &code)
{
    const QLocale locale(code);
    const QString name = locale.language() == QLocale::C ? QString() : locale.nativeLanguageName();
    return name.isEmpty() ? code : name;
}
}

// Whatever the catalogs offer, the source language first.
QStringList LanguageSwitch::codes() const
{
    QStringList codes = LyLocalizedString::availableDomainTranslations(m_domain).values();
    std::sort(codes.begin(), codes.end(), [](const QString &a, const QString &b) {
        return (a == sourceLanguage) != (b == sourceLanguage) ? a == sourceLanguage : a < b;
    });
    return codes;
}

QVariantList LanguageSwitch::languages() const
{
    QVariantList result;
    const QStringList all = codes();
    for (const QString &code : all)
        result.append(QVariantMap{{QStringLiteral("code"), code}, {QStringLiteral("name"), nativeName(code)}});
    return result;
}

int LanguageSwitch::currentIndex() const
{
    // The first preferred language that has a catalog is the one the window shows; a
    // catalog for the bare language (fr) serves a regional preference (fr_FR).
    const QStringList all = codes();
    const QStringList preferred = LyLocalizedString::languages();
    for (const QString &language : preferred) {
        qsizetype index = all.indexOf(language);
        if (index < 0) {
            const qsizetype end = language.indexOf(QRegularExpression(QStringLiteral("[_@.]")));
            if (end > 0)
                index = all.indexOf(language.left(end));
        }
        if (index >= 0)
            return int(index);
    }
    return int(all.indexOf(sourceLanguage));
}

QString LanguageSwitch::language() const
{
    return LyLocalizedString::languages().value(0);
}

void LanguageSwitch::setLanguage(const QString &language)
{
    // Numbers in the form of the chosen language as well: subs() and Qt.locale() follow
    // the default locale, which the languages leave alone. Set first, so that the
    // bindings evaluated again below write their numbers in it.
    QLocale::setDefault(QLocale(language));
    if (language == this->language())
        return;
    // The one call: the i18n() and qsTr() bindings of the window follow by themselves.
    LyLocalizedString::setLanguages({language});
    followLayoutDirection();
    Q_EMIT languageChanged();
}

void LanguageSwitch::followLayoutDirection()
{
    // The examples have no catalog of a right-to-left language: only the pseudo-language
    // turns the window, and a switch away from it turns the window back.
    const Qt::LayoutDirection direction = LyLocalizedString::pseudoLanguageDirection();
    QGuiApplication::setLayoutDirection(direction == Qt::LayoutDirectionAuto ? Qt::LeftToRight : direction);
}
