#ifndef LYPSEUDOLANGUAGE_P_H
#define LYPSEUDOLANGUAGE_P_H

//
//  W A R N I N G
//  -------------
//
// This file is not part of the LyI18n API. It may change from version to version
// without notice, or even be removed.
//

#include "lyi18n_global_p.h"

#include <QString>

/*!
    \internal
    The pseudo-languages: languages without a catalog that answer every message with a
    transformed source text, so that untranslated text, clipping and direction faults show
    before any translator starts. In the language walk a pseudo-language stands where it is
    listed, as a catalog that has every message.
*/
enum class LyPseudoLanguage {
    None,
    // en_XA: accented look-alike letters, lengthened, framed by start and end marks.
    Accented,
    // ar_XB: every word mirrored for right-to-left display with bidirectional controls;
    // placeholders and code-like parts isolated, so that what is put there reads as written.
    Mirrored,
};

namespace LyPseudoLanguageNames
{
inline constexpr char16_t accented[] = u"en_XA";
inline constexpr char16_t mirrored[] = u"ar_XB";
}

/*!
    \internal
    The pseudo-language \a language names, or None. It runs for every language of every
    walk, so it rejects a real language by its length first.
*/
inline LyPseudoLanguage lyPseudoLanguage(const QString &language)
{
    if (language.size() != 5)
        return LyPseudoLanguage::None;
    if (language == QStringView(LyPseudoLanguageNames::accented))
        return LyPseudoLanguage::Accented;
    if (language == QStringView(LyPseudoLanguageNames::mirrored))
        return LyPseudoLanguage::Mirrored;
    return LyPseudoLanguage::None;
}

/*!
    \internal
    The pseudo-translation of \a source (the source text the English plural rule chose) in
    \a language. Only translatable text changes: placeholders, markup tags, entity
    references, accelerator markers, the content of code-like tags and a scripted part
    after the script fence are kept as they are. A \a fragment is a piece of the library's
    own catalog (a tag pattern, a key name, a delimiter) that is inserted into other
    messages: its letters and quotation marks change, but it gets no frame and no
    lengthening of its own, and in Mirrored its placeholders are not isolated (they stand
    for parts of the message it goes into).
*/
LYI18N_AUTOTEST_EXPORT QString lyPseudoTranslate(LyPseudoLanguage language, const QString &source, bool fragment);

#endif
