#ifndef LYLOCALIZEDTRANSLATOR_H
#define LYLOCALIZEDTRANSLATOR_H

#include "lyi18n_export.h"

#include <QTranslator>

/*!
    \file lylocalizedtranslator.h
    LyLocalizedTranslator, which answers Qt's tr() from gettext catalogs.
*/

class LyLocalizedTranslatorPrivate;

/*!
    A QTranslator that answers the Qt translation contexts it monitors from the gettext
    catalogs of one translation domain, so that tr() texts of those contexts share the
    catalogs of the rest of the application.

    Requests for any other context, and every request while no domain is set, are left
    to QTranslator. Install it with QCoreApplication::installTranslator().

    Threads: translate() may run on any thread. The setters may be called from any
    thread at any time, also while other threads translate: each request sees the
    domain and the contexts of one moment, before or after a change. Destroy the
    bridge only when no thread uses it any more (remove it from the application
    first).
*/
class LYI18N_EXPORT LyLocalizedTranslator : public QTranslator
{
    Q_OBJECT
public:
    //! Constructs a translator with no domain and no monitored context.
    explicit LyLocalizedTranslator(QObject *parent = nullptr);
    //! Destroys the translator.
    ~LyLocalizedTranslator() override;

    //! Sets the gettext domain that monitored contexts are answered from; empty turns the
    //! catalogs off. Any thread.
    void setTranslationDomain(const QString &translationDomain);
    //! Answers the Qt translation context \a context (for tr(), the class name) from the
    //! catalogs; the match is exact. Any thread.
    void addContextToMonitor(const QString &context);
    //! Leaves \a context to QTranslator again. Any thread.
    void removeContextToMonitor(const QString &context);

    /*!
        Returns the translation of \a sourceText. For a monitored \a context it is looked up
        in the domain's catalogs, with \a disambiguation as the gettext context when it is not
        empty, in the process-wide languages; without a translation the source text comes
        back. The count \a n is not used, so plural forms are not chosen.
        Every other request goes to QTranslator::translate().
    */
    QString translate(const char *context, const char *sourceText, const char *disambiguation = nullptr,
                      int n = -1) const override;

private:
    Q_DISABLE_COPY(LyLocalizedTranslator)
    LyLocalizedTranslatorPrivate *const d;
};

#endif
