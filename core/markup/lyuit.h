#ifndef LYUIT_H
#define LYUIT_H

#include "lyi18n_export.h"

#include <QtGlobal>

/*!
    \file lyuit.h
    The enumerations of the semantic markup.
*/

/*!
    The enumerations of the semantic markup of markup-aware messages.
*/
namespace Lyuit
{
/*!
    Target format of markup rendering. The values are part of the interface and are
    only ever compared for equality. The underlying type is fixed so that any integer
    is a valid value: one that names none of the formats renders like a format without
    patterns.
*/
enum VisualFormat : int {
    FormatUndefined = 0, //!< take the format from the UI marker of the message context
    FormatPlain = 10,    //!< plain text
    FormatRich = 20,     //!< rich text (an HTML subset)
    FormatTerm = 30,     //!< text for a terminal
};

/*!
    Class of a markup tag: phrase tags mark running text, structuring tags build
    paragraphs, titles and lists.
*/
enum TagClass {
    PhraseClass = 0,      //!< marks a piece of running text; the class of a new tag
    StructuringClass = 1, //!< a paragraph, title or list; not formatted inside a phrase tag
};
}

#endif
