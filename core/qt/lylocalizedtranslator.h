#ifndef LYLOCALIZEDTRANSLATOR_H
#define LYLOCALIZEDTRANSLATOR_H

#include "lyi18n_export.h"

#include <QTranslator>

#include <memory>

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
    explicit LyLocalizedTranslator(QObject *parent = nullptr);
    ~LyLocalizedTranslator() override;

    //! Replaces the domain the monitored contexts are translated from. Any thread.
    void setTranslationDomain(const QString &translationDomain);
    //! Answers \a context from the catalogs from now on. Any thread.
    void addContextToMonitor(const QString &context);
    //! Leaves \a context to QTranslator again. Any thread.
    void removeContextToMonitor(const QString &context);

    QString translate(const char *context, const char *sourceText, const char *disambiguation = nullptr,
                      int n = -1) const override;

private:
    Q_DISABLE_COPY(LyLocalizedTranslator)
    std::unique_ptr<LyLocalizedTranslatorPrivate> const d;
};

#endif
