#ifndef LANGUAGESWITCH_H
#define LANGUAGESWITCH_H

#include <QObject>
#include <QVariantList>

class QQmlEngine;

// Switches the language of the whole window while it is shown.
class LanguageSwitch : public QObject
{
    Q_OBJECT
    // The languages the application is translated into, each as {code, name}: the
    // language code and the language's name in itself ("Deutsch", "français").
    Q_PROPERTY(QVariantList languages READ languages CONSTANT)
    Q_PROPERTY(QString language READ language NOTIFY languageChanged)
public:
    explicit LanguageSwitch(QObject *parent = nullptr);

    // The engine whose bindings follow the language.
    void setEngine(QQmlEngine *engine);

    QVariantList languages() const;
    QString language() const;
    Q_INVOKABLE void setLanguage(const QString &language);

Q_SIGNALS:
    void languageChanged();

private:
    QQmlEngine *m_engine = nullptr;
};

#endif
