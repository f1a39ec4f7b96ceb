#ifndef LYLOCALIZEDCONTEXT_H
#define LYLOCALIZEDCONTEXT_H

#include "lyi18n_export.h"

#include <QObject>
#include <QString>
#include <QVariant>

/*!
    \file lylocalizedcontext.h
    LyLocalizedContext, the message functions for QML.
*/

class LyLocalizedContextPrivate;

/*!
    The message functions of the library for QML: make an instance the context object
    of a QML context and call i18n(), i18nc(), ..., xi18ndcp() from its bindings.

    Each method builds a message from its leading texts, substitutes up to ten
    arguments by their type, and returns the translated string. The methods without a
    domain parameter translate from translationDomain, when it is set, else from the
    application domain.

    A QML binding that called one of the methods is evaluated again when
    LyLocalizedString::setLanguages() or clearLanguages() changes the languages; the
    object serves the first QML engine that calls it.
*/
class LYI18N_EXPORT LyLocalizedContext : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QString translationDomain READ translationDomain WRITE setTranslationDomain NOTIFY
                   translationDomainChanged)
public:
    //! Constructs a context object with an empty translationDomain.
    explicit LyLocalizedContext(QObject *parent = nullptr);
    //! Destroys the object.
    ~LyLocalizedContext() override;

    //! Returns the domain of the methods without a domain parameter; empty means the
    //! application domain.
    QString translationDomain() const;
    //! Sets translationDomain to \a domain, emitting translationDomainChanged() when it changes.
    void setTranslationDomain(const QString &domain);

    /*!
        Returns \a message translated.

        The arguments \a p1 to \a p10 fill %1, %2, ... in order, by type: int, double, char
        and text, anything else that converts to a string as text, and "???" with a warning for
        the rest. Arguments not given take no number.

        An empty leading text gives a null string and a warning.
    */
    Q_INVOKABLE QString i18n(const QString &message,
        const QVariant &p1 = QVariant(), const QVariant &p2 = QVariant(), const QVariant &p3 = QVariant(),
        const QVariant &p4 = QVariant(), const QVariant &p5 = QVariant(), const QVariant &p6 = QVariant(),
        const QVariant &p7 = QVariant(), const QVariant &p8 = QVariant(), const QVariant &p9 = QVariant(),
        const QVariant &p10 = QVariant()) const;
    /*!
        Returns \a message translated in the gettext \a context; arguments as for i18n().
    */
    Q_INVOKABLE QString i18nc(const QString &context, const QString &message,
        const QVariant &p1 = QVariant(), const QVariant &p2 = QVariant(), const QVariant &p3 = QVariant(),
        const QVariant &p4 = QVariant(), const QVariant &p5 = QVariant(), const QVariant &p6 = QVariant(),
        const QVariant &p7 = QVariant(), const QVariant &p8 = QVariant(), const QVariant &p9 = QVariant(),
        const QVariant &p10 = QVariant()) const;
    /*!
        Returns the plural message of \a singular and \a plural translated.

        \a p1 is the count: it selects the plural form and fills %1, converted to an int
        whatever it holds (0 when not given); \a p2 to \a p10 fill %2, %3, ...
    */
    Q_INVOKABLE QString i18np(const QString &singular, const QString &plural,
        const QVariant &p1 = QVariant(), const QVariant &p2 = QVariant(), const QVariant &p3 = QVariant(),
        const QVariant &p4 = QVariant(), const QVariant &p5 = QVariant(), const QVariant &p6 = QVariant(),
        const QVariant &p7 = QVariant(), const QVariant &p8 = QVariant(), const QVariant &p9 = QVariant(),
        const QVariant &p10 = QVariant()) const;
    /*!
        Like i18np(), in the gettext \a context.
    */
    Q_INVOKABLE QString i18ncp(const QString &context, const QString &singular, const QString &plural,
        const QVariant &p1 = QVariant(), const QVariant &p2 = QVariant(), const QVariant &p3 = QVariant(),
        const QVariant &p4 = QVariant(), const QVariant &p5 = QVariant(), const QVariant &p6 = QVariant(),
        const QVariant &p7 = QVariant(), const QVariant &p8 = QVariant(), const QVariant &p9 = QVariant(),
        const QVariant &p10 = QVariant()) const;
    /*!
        Like i18n(), from \a domain whatever translationDomain holds.
    */
    Q_INVOKABLE QString i18nd(const QString &domain, const QString &message,
        const QVariant &p1 = QVariant(), const QVariant &p2 = QVariant(), const QVariant &p3 = QVariant(),
        const QVariant &p4 = QVariant(), const QVariant &p5 = QVariant(), const QVariant &p6 = QVariant(),
        const QVariant &p7 = QVariant(), const QVariant &p8 = QVariant(), const QVariant &p9 = QVariant(),
        const QVariant &p10 = QVariant()) const;
    /*!
        Like i18nc(), from \a domain.
    */
    Q_INVOKABLE QString i18ndc(const QString &domain, const QString &context, const QString &message,
        const QVariant &p1 = QVariant(), const QVariant &p2 = QVariant(), const QVariant &p3 = QVariant(),
        const QVariant &p4 = QVariant(), const QVariant &p5 = QVariant(), const QVariant &p6 = QVariant(),
        const QVariant &p7 = QVariant(), const QVariant &p8 = QVariant(), const QVariant &p9 = QVariant(),
        const QVariant &p10 = QVariant()) const;
    /*!
        Like i18np(), from \a domain.
    */
    Q_INVOKABLE QString i18ndp(const QString &domain, const QString &singular, const QString &plural,
        const QVariant &p1 = QVariant(), const QVariant &p2 = QVariant(), const QVariant &p3 = QVariant(),
        const QVariant &p4 = QVariant(), const QVariant &p5 = QVariant(), const QVariant &p6 = QVariant(),
        const QVariant &p7 = QVariant(), const QVariant &p8 = QVariant(), const QVariant &p9 = QVariant(),
        const QVariant &p10 = QVariant()) const;
    /*!
        Like i18ncp(), from \a domain.
    */
    Q_INVOKABLE QString i18ndcp(const QString &domain, const QString &context, const QString &singular, const QString &plural,
        const QVariant &p1 = QVariant(), const QVariant &p2 = QVariant(), const QVariant &p3 = QVariant(),
        const QVariant &p4 = QVariant(), const QVariant &p5 = QVariant(), const QVariant &p6 = QVariant(),
        const QVariant &p7 = QVariant(), const QVariant &p8 = QVariant(), const QVariant &p9 = QVariant(),
        const QVariant &p10 = QVariant()) const;

    // Markup-aware twins: the markup of the message is rendered in the result.
    //! Like i18n(), for a markup-aware message: its markup is rendered in the result.
    Q_INVOKABLE QString xi18n(const QString &message,
        const QVariant &p1 = QVariant(), const QVariant &p2 = QVariant(), const QVariant &p3 = QVariant(),
        const QVariant &p4 = QVariant(), const QVariant &p5 = QVariant(), const QVariant &p6 = QVariant(),
        const QVariant &p7 = QVariant(), const QVariant &p8 = QVariant(), const QVariant &p9 = QVariant(),
        const QVariant &p10 = QVariant()) const;
    //! Like i18nc(), for a markup-aware message: its markup is rendered in the result.
    Q_INVOKABLE QString xi18nc(const QString &context, const QString &message,
        const QVariant &p1 = QVariant(), const QVariant &p2 = QVariant(), const QVariant &p3 = QVariant(),
        const QVariant &p4 = QVariant(), const QVariant &p5 = QVariant(), const QVariant &p6 = QVariant(),
        const QVariant &p7 = QVariant(), const QVariant &p8 = QVariant(), const QVariant &p9 = QVariant(),
        const QVariant &p10 = QVariant()) const;
    //! Like i18np(), for a markup-aware message: its markup is rendered in the result.
    Q_INVOKABLE QString xi18np(const QString &singular, const QString &plural,
        const QVariant &p1 = QVariant(), const QVariant &p2 = QVariant(), const QVariant &p3 = QVariant(),
        const QVariant &p4 = QVariant(), const QVariant &p5 = QVariant(), const QVariant &p6 = QVariant(),
        const QVariant &p7 = QVariant(), const QVariant &p8 = QVariant(), const QVariant &p9 = QVariant(),
        const QVariant &p10 = QVariant()) const;
    //! Like i18ncp(), for a markup-aware message: its markup is rendered in the result.
    Q_INVOKABLE QString xi18ncp(const QString &context, const QString &singular, const QString &plural,
        const QVariant &p1 = QVariant(), const QVariant &p2 = QVariant(), const QVariant &p3 = QVariant(),
        const QVariant &p4 = QVariant(), const QVariant &p5 = QVariant(), const QVariant &p6 = QVariant(),
        const QVariant &p7 = QVariant(), const QVariant &p8 = QVariant(), const QVariant &p9 = QVariant(),
        const QVariant &p10 = QVariant()) const;
    //! Like i18nd(), for a markup-aware message: its markup is rendered in the result.
    Q_INVOKABLE QString xi18nd(const QString &domain, const QString &message,
        const QVariant &p1 = QVariant(), const QVariant &p2 = QVariant(), const QVariant &p3 = QVariant(),
        const QVariant &p4 = QVariant(), const QVariant &p5 = QVariant(), const QVariant &p6 = QVariant(),
        const QVariant &p7 = QVariant(), const QVariant &p8 = QVariant(), const QVariant &p9 = QVariant(),
        const QVariant &p10 = QVariant()) const;
    //! Like i18ndc(), for a markup-aware message: its markup is rendered in the result.
    Q_INVOKABLE QString xi18ndc(const QString &domain, const QString &context, const QString &message,
        const QVariant &p1 = QVariant(), const QVariant &p2 = QVariant(), const QVariant &p3 = QVariant(),
        const QVariant &p4 = QVariant(), const QVariant &p5 = QVariant(), const QVariant &p6 = QVariant(),
        const QVariant &p7 = QVariant(), const QVariant &p8 = QVariant(), const QVariant &p9 = QVariant(),
        const QVariant &p10 = QVariant()) const;
    //! Like i18ndp(), for a markup-aware message: its markup is rendered in the result.
    Q_INVOKABLE QString xi18ndp(const QString &domain, const QString &singular, const QString &plural,
        const QVariant &p1 = QVariant(), const QVariant &p2 = QVariant(), const QVariant &p3 = QVariant(),
        const QVariant &p4 = QVariant(), const QVariant &p5 = QVariant(), const QVariant &p6 = QVariant(),
        const QVariant &p7 = QVariant(), const QVariant &p8 = QVariant(), const QVariant &p9 = QVariant(),
        const QVariant &p10 = QVariant()) const;
    //! Like i18ndcp(), for a markup-aware message: its markup is rendered in the result.
    Q_INVOKABLE QString xi18ndcp(const QString &domain, const QString &context, const QString &singular, const QString &plural,
        const QVariant &p1 = QVariant(), const QVariant &p2 = QVariant(), const QVariant &p3 = QVariant(),
        const QVariant &p4 = QVariant(), const QVariant &p5 = QVariant(), const QVariant &p6 = QVariant(),
        const QVariant &p7 = QVariant(), const QVariant &p8 = QVariant(), const QVariant &p9 = QVariant(),
        const QVariant &p10 = QVariant()) const;

Q_SIGNALS:
    //! Emitted by setTranslationDomain() with the new \a translationDomain.
    void translationDomainChanged(const QString &translationDomain);

private:
    Q_DISABLE_COPY(LyLocalizedContext)
    LyLocalizedContextPrivate *const d;
};

#endif
