// A UI marker with a misspelt role: the extraction target's check of the template
// reports it once, at the line of its context.
#include <LyLocalizedString>

QString openLabel()
{
    return lyi18nc("@acton:button", "Open").toString();
}
