#ifndef LYLOCALIZEDCONTEXT_H
#define LYLOCALIZEDCONTEXT_H

#include "lyi18n_export.h"

#include <QObject>
#include <QString>
#include <QVariant>

#include <memory>

class LyLocalizedContextPrivate;

/*!
    The message functions of the library for QML: make an instance the context object
    of a QML context and call i18n(), i18nc(), ..., xi18ndcp() from its bindings.

    Each method builds a message from its leading texts, substitutes up to ten
    arguments by their type, and returns the translated string. The methods without a
    domain parameter translate from translationDomain, when it is set, else from the
    application domain.
*/
class LYI18N_EXPORT LyLocalizedContext : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QString translationDomain READ translationDomain WRITE setTranslationDomain NOTIFY
                   translationDomainChanged)
public:
    explicit LyLocalizedContext(QObject *parent = nullptr);
    ~LyLocalizedContext() override;

    QString translationDomain() const;
    void setTranslationDomain(const QString &domain);

    Q_INVOKABLE QString i18n(const QString &message,
        const QVariant &p1 = QVariant(), const QVariant &p2 = QVariant(), const QVariant &p3 = QVariant(),
        const QVariant &p4 = QVariant(), const QVariant &p5 = QVariant(), const QVariant &p6 = QVariant(),
        const QVariant &p7 = QVariant(), const QVariant &p8 = QVariant(), const QVariant &p9 = QVariant(),
        const QVariant &p10 = QVariant()) const;
    Q_INVOKABLE QString i18nc(const QString &context, const QString &message,
        const QVariant &p1 = QVariant(), const QVariant &p2 = QVariant(), const QVariant &p3 = QVariant(),
        const QVariant &p4 = QVariant(), const QVariant &p5 = QVariant(), const QVariant &p6 = QVariant(),
        const QVariant &p7 = QVariant(), const QVariant &p8 = QVariant(), const QVariant &p9 = QVariant(),
        const QVariant &p10 = QVariant()) const;
    Q_INVOKABLE QString i18np(const QString &singular, const QString &plural,
        const QVariant &p1 = QVariant(), const QVariant &p2 = QVariant(), const QVariant &p3 = QVariant(),
        const QVariant &p4 = QVariant(), const QVariant &p5 = QVariant(), const QVariant &p6 = QVariant(),
        const QVariant &p7 = QVariant(), const QVariant &p8 = QVariant(), const QVariant &p9 = QVariant(),
        const QVariant &p10 = QVariant()) const;
    Q_INVOKABLE QString i18ncp(const QString &context, const QString &singular, const QString &plural,
        const QVariant &p1 = QVariant(), const QVariant &p2 = QVariant(), const QVariant &p3 = QVariant(),
        const QVariant &p4 = QVariant(), const QVariant &p5 = QVariant(), const QVariant &p6 = QVariant(),
        const QVariant &p7 = QVariant(), const QVariant &p8 = QVariant(), const QVariant &p9 = QVariant(),
        const QVariant &p10 = QVariant()) const;
    Q_INVOKABLE QString i18nd(const QString &domain, const QString &message,
        const QVariant &p1 = QVariant(), const QVariant &p2 = QVariant(), const QVariant &p3 = QVariant(),
        const QVariant &p4 = QVariant(), const QVariant &p5 = QVariant(), const QVariant &p6 = QVariant(),
        const QVariant &p7 = QVariant(), const QVariant &p8 = QVariant(), const QVariant &p9 = QVariant(),
        const QVariant &p10 = QVariant()) const;
    Q_INVOKABLE QString i18ndc(const QString &domain, const QString &context, const QString &message,
        const QVariant &p1 = QVariant(), const QVariant &p2 = QVariant(), const QVariant &p3 = QVariant(),
        const QVariant &p4 = QVariant(), const QVariant &p5 = QVariant(), const QVariant &p6 = QVariant(),
        const QVariant &p7 = QVariant(), const QVariant &p8 = QVariant(), const QVariant &p9 = QVariant(),
        const QVariant &p10 = QVariant()) const;
    Q_INVOKABLE QString i18ndp(const QString &domain, const QString &singular, const QString &plural,
        const QVariant &p1 = QVariant(), const QVariant &p2 = QVariant(), const QVariant &p3 = QVariant(),
        const QVariant &p4 = QVariant(), const QVariant &p5 = QVariant(), const QVariant &p6 = QVariant(),
        const QVariant &p7 = QVariant(), const QVariant &p8 = QVariant(), const QVariant &p9 = QVariant(),
        const QVariant &p10 = QVariant()) const;
    Q_INVOKABLE QString i18ndcp(const QString &domain, const QString &context, const QString &singular, const QString &plural,
        const QVariant &p1 = QVariant(), const QVariant &p2 = QVariant(), const QVariant &p3 = QVariant(),
        const QVariant &p4 = QVariant(), const QVariant &p5 = QVariant(), const QVariant &p6 = QVariant(),
        const QVariant &p7 = QVariant(), const QVariant &p8 = QVariant(), const QVariant &p9 = QVariant(),
        const QVariant &p10 = QVariant()) const;

    // Markup-aware twins: the markup of the message is rendered in the result.
    Q_INVOKABLE QString xi18n(const QString &message,
        const QVariant &p1 = QVariant(), const QVariant &p2 = QVariant(), const QVariant &p3 = QVariant(),
        const QVariant &p4 = QVariant(), const QVariant &p5 = QVariant(), const QVariant &p6 = QVariant(),
        const QVariant &p7 = QVariant(), const QVariant &p8 = QVariant(), const QVariant &p9 = QVariant(),
        const QVariant &p10 = QVariant()) const;
    Q_INVOKABLE QString xi18nc(const QString &context, const QString &message,
        const QVariant &p1 = QVariant(), const QVariant &p2 = QVariant(), const QVariant &p3 = QVariant(),
        const QVariant &p4 = QVariant(), const QVariant &p5 = QVariant(), const QVariant &p6 = QVariant(),
        const QVariant &p7 = QVariant(), const QVariant &p8 = QVariant(), const QVariant &p9 = QVariant(),
        const QVariant &p10 = QVariant()) const;
    Q_INVOKABLE QString xi18np(const QString &singular, const QString &plural,
        const QVariant &p1 = QVariant(), const QVariant &p2 = QVariant(), const QVariant &p3 = QVariant(),
        const QVariant &p4 = QVariant(), const QVariant &p5 = QVariant(), const QVariant &p6 = QVariant(),
        const QVariant &p7 = QVariant(), const QVariant &p8 = QVariant(), const QVariant &p9 = QVariant(),
        const QVariant &p10 = QVariant()) const;
    Q_INVOKABLE QString xi18ncp(const QString &context, const QString &singular, const QString &plural,
        const QVariant &p1 = QVariant(), const QVariant &p2 = QVariant(), const QVariant &p3 = QVariant(),
        const QVariant &p4 = QVariant(), const QVariant &p5 = QVariant(), const QVariant &p6 = QVariant(),
        const QVariant &p7 = QVariant(), const QVariant &p8 = QVariant(), const QVariant &p9 = QVariant(),
        const QVariant &p10 = QVariant()) const;
    Q_INVOKABLE QString xi18nd(const QString &domain, const QString &message,
        const QVariant &p1 = QVariant(), const QVariant &p2 = QVariant(), const QVariant &p3 = QVariant(),
        const QVariant &p4 = QVariant(), const QVariant &p5 = QVariant(), const QVariant &p6 = QVariant(),
        const QVariant &p7 = QVariant(), const QVariant &p8 = QVariant(), const QVariant &p9 = QVariant(),
        const QVariant &p10 = QVariant()) const;
    Q_INVOKABLE QString xi18ndc(const QString &domain, const QString &context, const QString &message,
        const QVariant &p1 = QVariant(), const QVariant &p2 = QVariant(), const QVariant &p3 = QVariant(),
        const QVariant &p4 = QVariant(), const QVariant &p5 = QVariant(), const QVariant &p6 = QVariant(),
        const QVariant &p7 = QVariant(), const QVariant &p8 = QVariant(), const QVariant &p9 = QVariant(),
        const QVariant &p10 = QVariant()) const;
    Q_INVOKABLE QString xi18ndp(const QString &domain, const QString &singular, const QString &plural,
        const QVariant &p1 = QVariant(), const QVariant &p2 = QVariant(), const QVariant &p3 = QVariant(),
        const QVariant &p4 = QVariant(), const QVariant &p5 = QVariant(), const QVariant &p6 = QVariant(),
        const QVariant &p7 = QVariant(), const QVariant &p8 = QVariant(), const QVariant &p9 = QVariant(),
        const QVariant &p10 = QVariant()) const;
    Q_INVOKABLE QString xi18ndcp(const QString &domain, const QString &context, const QString &singular, const QString &plural,
        const QVariant &p1 = QVariant(), const QVariant &p2 = QVariant(), const QVariant &p3 = QVariant(),
        const QVariant &p4 = QVariant(), const QVariant &p5 = QVariant(), const QVariant &p6 = QVariant(),
        const QVariant &p7 = QVariant(), const QVariant &p8 = QVariant(), const QVariant &p9 = QVariant(),
        const QVariant &p10 = QVariant()) const;

Q_SIGNALS:
    void translationDomainChanged(const QString &translationDomain);

private:
    Q_DISABLE_COPY(LyLocalizedContext)
    std::unique_ptr<LyLocalizedContextPrivate> const d;
};

#endif
