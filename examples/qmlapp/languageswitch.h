#ifndef LANGUAGESWITCH_H
#define LANGUAGESWITCH_H

#include <QObject>
#include <QStringList>
#include <QVariantList>

// Switches the language of the whole window while it is shown.
class LanguageSwitch : public QObject
{
    Q_OBJECT
    // The languages the application is translated into, each as {code, name}: the
    // language code and the language's name in itself ("Deutsch", "français").
    Q_PROPERTY(QVariantList languages READ languages CONSTANT)
    // The entry of languages the window is shown in.
    Q_PROPERTY(int currentIndex READ currentIndex NOTIFY languageChanged)
public:
    explicit LanguageSwitch(QObject *parent = nullptr);

    QVariantList languages() const;
    int currentIndex() const;
    // The first preferred language.
    QString language() const;
    Q_INVOKABLE void setLanguage(const QString &language);

Q_SIGNALS:
    void languageChanged();

private:
    QStringList codes() const;
};

#endif
