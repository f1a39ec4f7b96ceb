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
*/
class LYI18N_EXPORT LyLocalizedTranslator : public QTranslator
{
    Q_OBJECT
public:
    explicit LyLocalizedTranslator(QObject *parent = nullptr);
    ~LyLocalizedTranslator() override;

    void setTranslationDomain(const QString &translationDomain);
    void addContextToMonitor(const QString &context);
    void removeContextToMonitor(const QString &context);

    QString translate(const char *context, const char *sourceText, const char *disambiguation = nullptr,
                      int n = -1) const override;

private:
    Q_DISABLE_COPY(LyLocalizedTranslator)
    std::unique_ptr<LyLocalizedTranslatorPrivate> const d;
};

#endif
