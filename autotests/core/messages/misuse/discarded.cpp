// Results thrown away, as the compiler sees them in an application: misuse.cmake builds
// this file twice with warnings as errors. As written every result is used and it must
// build; with LYTEST_MISUSE each line marked "discarded" throws a result away, which does
// nothing at all, and each must be an error of its own.

#include <LyLocalizedString>

#ifdef LYTEST_LOCALEDATA
#include <LyCountry>
#include <LyCountrySubdivision>
#include <LyLocation>
#include <LyTimeZone>
#endif

#include <QString>
#include <QStringList>

QString shown(const LyLocalizedString &message);

QString misuse(const LyLocalizedString &message, int n)
{
#ifdef LYTEST_MISUSE
    message.subs(n); // discarded
    message.subs(QStringLiteral("notes.txt")); // discarded
    lyi18np("%1 note", "%1 notes").subs(n); // discarded
    message.inContext(QStringLiteral("case"), QStringLiteral("genitive")); // discarded
    message.withLanguages({QStringLiteral("de")}); // discarded
    message.withDomain("other"); // discarded
    message.withFormat(Lyuit::FormatRich); // discarded
    message.relaxSubs(); // discarded
    message.ignoreMarkup(); // discarded
    lyi18nc("@action:button", "Open"); // discarded
    message.isEmpty(); // discarded
    LyLocalizedString::languages(); // discarded
#ifdef LYTEST_LOCALEDATA
    LyCountry::fromAlpha2("DE"); // discarded
    LyCountry::fromAlpha2("DE").name(); // discarded
    LyCountrySubdivision::fromCode("DE-BY"); // discarded
    LyLocation::fromCoordinate(52.52, 13.405); // discarded
    LyTimeZone::fromLocation(52.52f, 13.405f); // discarded
#endif
    return QString();
#else
    QString text = shown(message.subs(n).subs(QStringLiteral("notes.txt")));
    text += lyi18np("%1 note", "%1 notes").subs(n).withLanguages({QStringLiteral("de")}).toString();
    text += message.inContext(QStringLiteral("case"), QStringLiteral("genitive")).relaxSubs().ignoreMarkup().toString();
    text += message.withDomain("other").withFormat(Lyuit::FormatRich).toString();
    if (message.isEmpty() || LyLocalizedString::languages().isEmpty())
        text += lyi18nc("@action:button", "Open").toString();
#ifdef LYTEST_LOCALEDATA
    text += LyCountry::fromAlpha2("DE").name() + LyCountrySubdivision::fromCode("DE-BY").name();
    text += QString::fromUtf8(LyTimeZone::fromLocation(52.52f, 13.405f));
    if (LyLocation::fromCoordinate(52.52, 13.405).country().isValid())
        text += QLatin1Char('!');
#endif
    return text;
#endif
}
