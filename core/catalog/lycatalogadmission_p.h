#ifndef LYCATALOGADMISSION_P_H
#define LYCATALOGADMISSION_P_H

//
//  W A R N I N G
//  -------------
//
// This file is not part of the LyI18n API. It may change from version to version
// without notice, or even be removed.
//

#include "lyanswermemo_p.h"
#include "lyi18n_global_p.h"
#include "lymoreader_p.h"

#include <QString>

#include <memory>

namespace LyI18nPrivate
{

/*
    One catalog file admitted for reading: its bytes (mapped, or the packaged asset's
    buffer), the reader over them and the answers decoded so far. Every LyCatalog of
    the same location shares it. Admitted files stay for the life of the process, and
    everything in one may be used by any number of threads at once.
*/
class CatalogFile
{
public:
    virtual ~CatalogFile();

    const MoReader &reader() const { return *m_reader; }

    // The entry's translation decoded, on first use of the entry; null when its bytes
    // cannot be converted from the catalog's charset.
    const Answer *answer(quint32 entry) const
    {
        const Answer *known = m_memo->get(entry);
        if (!known)
            known = decode(entry);
        return known == Answer::unreadable() ? nullptr : known;
    }

protected:
    // Takes over nothing: a subclass owns the bytes and calls start() with them.
    CatalogFile() = default;
    void start(QByteArrayView bytes);

private:
    const Answer *decode(quint32 entry) const;

    std::unique_ptr<MoReader> m_reader;
    std::unique_ptr<AnswerMemo> m_memo;
};

/*
    The admitted file at \a location (a path, or a location beginning with "assets:/"),
    or null when it cannot be read or is damaged. The first call for a location reads
    and validates the file and warns once about a damaged one; later calls give the
    same answer without touching the file.
*/
const CatalogFile *admitCatalogFile(const QString &location);

}

#endif
