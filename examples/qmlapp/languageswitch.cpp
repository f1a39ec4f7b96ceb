#include "languageswitch.h"

#include <LyLocalizedString>

#include <QLocale>
#include <QQmlEngine>

#include <algorithm>

LanguageSwitch::LanguageSwitch(QObject *parent)
    : QObject(parent)
{
}

void LanguageSwitch::setEngine(QQmlEngine *engine)
{
    m_engine = engine;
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

QVariantList LanguageSwitch::languages() const
{
    // Whatever the catalogs offer, the source language first.
    QStringList codes = LyLocalizedString::availableApplicationTranslations().values();
    std::sort(codes.begin(), codes.end(), [](const QString &a, const QString &b) {
        return (a == sourceLanguage) != (b == sourceLanguage) ? a == sourceLanguage : a < b;
    });
    QVariantList result;
    for (const QString &code : std::as_const(codes))
        result.append(QVariantMap{{QStringLiteral("code"), code}, {QStringLiteral("name"), nativeName(code)}});
    return result;
}

QString LanguageSwitch::language() const
{
    return LyLocalizedString::languages().value(0);
}

void LanguageSwitch::setLanguage(const QString &language)
{
    if (language == this->language())
        return;
    LyLocalizedString::setLanguages({language});
    // retranslate() re-evaluates the qsTr() bindings; the i18n() bindings of Main.qml
    // read Qt.uiLanguage, so setting it re-evaluates them as well.
    if (m_engine) {
        m_engine->setUiLanguage(language);
        m_engine->retranslate();
    }
    Q_EMIT languageChanged();
}
