// Every creation function once; extraction must find text, context and plural in the
// argument positions of each (the domain argument is never extracted).
#include <LyLocalizedString>

void sample(const char *domain)
{
    lyi18n("text 1");
    lyi18nc("context 2", "text 2");
    lyi18np("text 3", "plural 3");
    lyi18ncp("context 4", "text 4", "plural 4");
    lyi18nd(domain, "text 5");
    lyi18ndc("domain", "context 6", "text 6");
    lyi18ndp(domain, "text 7", "plural 7");
    lyi18ndcp(domain, "context 8", "text 8", "plural 8");
    lyxi18n("text 9");
    lyxi18nc("context 10", "text 10");
    lyxi18np("text 11", "plural 11");
    lyxi18ncp("context 12", "text 12", "plural 12");
    lyxi18nd(domain, "text 13");
    lyxi18ndc(domain, "context 14", "text 14");
    lyxi18ndp(domain, "text 15", "plural 15");
    // TRANSLATORS: passed on to the template
    lyxi18ndcp(domain, "context 16\nwith a comment line", "text <b>16</b>", "plural 16");
}

// Qt's own calls, extracted the way the translator bridge looks them up: the
// disambiguation is the context, the class context is dropped.
class Dialog
{
    void labels()
    {
        //: Qt-style comment for translators
        tr("tr text");
        tr("tr text", "tr disambiguation");
        tr("tr no disambiguation", "");
        QCoreApplication::translate("Dialog", "translate text");
        QCoreApplication::translate("Dialog", "translate text", "translate disambiguation");
        // Not for translators: a note for developers.
        QT_TR_NOOP("noop text");
        QT_TRANSLATE_NOOP("Dialog", "translate noop text");
    }
};
