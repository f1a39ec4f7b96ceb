#ifndef LANGUAGESWITCH_H
#define LANGUAGESWITCH_H

#include <QByteArray>
#include <QObject>
#include <QStringList>
#include <QVariantList>

// Switches the language of the whole window while it is shown, and the form of its
// numbers and the layout direction with it. The i18n() and qsTr() bindings follow by themselves; what else shows
// language-dependent values (country names from the locale-data module) reads the
// language property.
class LanguageSwitch : public QObject
{
    Q_OBJECT
    // The first preferred language.
    Q_PROPERTY(QString language READ language NOTIFY languageChanged)
    // The languages the application is translated into, each as {code, name}: the
    // language code and the language's name in itself ("Deutsch", "français").
    Q_PROPERTY(QVariantList languages READ languages CONSTANT)
    // The entry of languages the window is shown in.
    Q_PROPERTY(int currentIndex READ currentIndex NOTIFY languageChanged)
public:
    // Offers the languages the catalogs of domain are in.
    explicit LanguageSwitch(const QByteArray &domain, QObject *parent = nullptr);

    QVariantList languages() const;
    int currentIndex() const;
    // The first preferred language.
    QString language() const;
    Q_INVOKABLE void setLanguage(const QString &language);

    // Lays the application out right to left where the languages ask for it (the
    // pseudo-language ar_XB), left to right otherwise: at start and after each switch.
    static void followLayoutDirection();

Q_SIGNALS:
    void languageChanged();

private:
    QStringList codes() const;

    QByteArray m_domain;
};

#endif
