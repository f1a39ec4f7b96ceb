#include "lylocalizedtranslator.h"

#include "lylocalizedstring.h"

#include <QSet>

class LyLocalizedTranslatorPrivate
{
public:
    QString translationDomain;
    QSet<QString> monitoredContexts;
};

LyLocalizedTranslator::LyLocalizedTranslator(QObject *parent)
    : QTranslator(parent)
    , d(new LyLocalizedTranslatorPrivate)
{
}

LyLocalizedTranslator::~LyLocalizedTranslator() = default;

void LyLocalizedTranslator::setTranslationDomain(const QString &translationDomain)
{
    d->translationDomain = translationDomain;
}

void LyLocalizedTranslator::addContextToMonitor(const QString &context)
{
    d->monitoredContexts.insert(context);
}

void LyLocalizedTranslator::removeContextToMonitor(const QString &context)
{
    d->monitoredContexts.remove(context);
}

QString LyLocalizedTranslator::translate(const char *context, const char *sourceText, const char *disambiguation,
                                         int n) const
{
    if (d->translationDomain.isEmpty())
        return QTranslator::translate(context, sourceText, disambiguation, n);

    if (!d->monitoredContexts.contains(QString::fromUtf8(context)))
        return QTranslator::translate(context, sourceText, disambiguation, n);

    // Monitored texts are always singular: Qt's %n plurals have no gettext counterpart
    // here, and QCoreApplication substitutes %n itself afterwards.
    const QByteArray domain = d->translationDomain.toUtf8();
    if (disambiguation && disambiguation[0] != '\0')
        return lyi18ndc(domain.constData(), disambiguation, sourceText).toString();
    return lyi18nd(domain.constData(), sourceText).toString();
}
