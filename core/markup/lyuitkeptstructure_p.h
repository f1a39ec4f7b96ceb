#ifndef LYUITKEPTSTRUCTURE_P_H
#define LYUITKEPTSTRUCTURE_P_H

//
//  W A R N I N G
//  -------------
//
// This file is not part of the LyI18n API. It may change from version to version
// without notice, or even be removed.
//

// The structure a renderer keeps of a translation it renders more than once, which the
// renderer's entry point chooses between and the replay and compilation read.

#include "lyuitrenderer_p.h"
#include "lyuitsetup_p.h"

#include <QList>
#include <QString>

#include <utility>

/*
    The structure of a translation, read once. The arguments of a markup-aware message
    are escaped before substitution, so they cannot change the elements of the text:
    the translation is read with each placeholder replaced by a private-use character
    standing for its argument, and the reader's tokens are kept with those characters
    as pieces of their own. A rendering then runs the same element logic over the kept
    tokens, with the arguments filled in where the reader would have handed them over.
*/
struct LyuitRenderer::Structure {
    struct Piece {
        QString text;            // literal text; in character data already escaped again
        qsizetype argument = -1; // or the index of the argument that stands here
    };
    enum class Kind { Start, End, Characters };
    struct Token {
        Kind kind = Kind::Characters;
        QString name;
        QList<std::pair<QString, QList<Piece>>> attributes;
        QList<Piece> pieces;
    };
    // False when the translation must be read with its arguments every time: it does
    // not parse, or a placeholder sits where an argument could change what the reader
    // sees (in a name, a comment, a CDATA section, next to "&", "]" or a carriage
    // return).
    bool usable = false;
    QList<Token> tokens;

    // The rendering as pieces, per setup and format, built from these tokens when no
    // element needs more than resolved texts (see LyuitRenderer::compiled()).
    struct Compiled {
        const LyuitSetupPrivate *setup = nullptr;
        Lyuit::VisualFormat format = Lyuit::FormatUndefined;
        quint64 epoch = 0;
        bool usable = false;
        LyuitPieces pieces;
    };
    mutable QList<Compiled> compiled;
};

namespace LyuitRendering
{
/*
    An argument the reader would hand back as it is (bar the five references that
    escapeMarkup() writes) wherever the structure puts it, without an error and without
    joining the text around it: no markup-special character other than those
    references, no carriage return, no character XML forbids, and no "]" at the end
    (which could make "]]>" with a following ">").
*/
bool isPlainArgument(const QString &argument);
}

#endif
