#include "languageswitch.h"

#include <LyLocalizedString>

#include <QQmlEngine>

LanguageSwitch::LanguageSwitch(QObject *parent)
    : QObject(parent)
{
}

void LanguageSwitch::setEngine(QQmlEngine *engine)
{
    m_engine = engine;
}

QStringList LanguageSwitch::languages() const
{
    // en_US is the language of the source texts: choosing it shows them untranslated.
    return {QStringLiteral("en_US"), QStringLiteral("de"), QStringLiteral("fr"), QStringLiteral("pl")};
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
