#ifndef LYUITENTITIES_P_H
#define LYUITENTITIES_P_H

//
//  W A R N I N G
//  -------------
//
// This file is not part of the LyI18n API. It may change from version to version
// without notice, or even be removed.
//

// The character classes and reference handling that the markup renderer's XML path,
// fallback and kept structures share.

#include "lyi18n_global_p.h"
#include "lyuit.h"

#include <QString>
#include <QStringView>

namespace LyuitRendering
{
inline bool isAsciiLower(char16_t c)
{
    return c >= u'a' && c <= u'z';
}

inline bool isAsciiDigit(char16_t c)
{
    return c >= u'0' && c <= u'9';
}

inline bool isAsciiHexDigit(char16_t c)
{
    return isAsciiDigit(c) || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F');
}

// "\w" and "\s" of a regular expression without Unicode properties.
inline bool isWordChar(char16_t c)
{
    return isAsciiDigit(c) || (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || c == u'_';
}

inline bool isSpaceChar(char16_t c)
{
    return c == u' ' || (c >= u'\t' && c <= u'\r');
}

// Every ampersand that does not start an entity reference becomes "&amp;", so that
// accelerator markers and stray ampersands survive the XML reader.
QString protectAmpersands(const QString &text);

// The last step of every rendering: the html wrapper for rich text, resolved
// references for everything else.
QString finishText(const QString &text, Lyuit::VisualFormat format);

// Rendered text goes back into references for the five XML specials; the final step
// resolves them again for the formats that are not rich text.
void appendEscapedCharacters(QString &out, QStringView text);

/*
    Whether a link target, as rich text writes it into an href (references and all),
    is safe to follow: a relative reference, or one of the schemes http, https, ftp,
    mailto and file. The target is read as a browser reads it: references resolved,
    tabs and line breaks dropped, leading spaces and controls skipped. A reference this
    library does not write could hide the colon of a scheme, so one before the end of
    the scheme makes the target unsafe.
*/
bool isSafeLinkTarget(QStringView html);
}

namespace LyI18nPrivate
{
// protectAmpersands() for the lyi18n tool's check, which reads translations through it
// to say where their markup breaks.
LYI18N_TOOL_EXPORT QString protectMarkupAmpersands(const QString &text);
}

#endif
