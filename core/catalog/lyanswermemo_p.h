#ifndef LYANSWERMEMO_P_H
#define LYANSWERMEMO_P_H

//
//  W A R N I N G
//  -------------
//
// This file is not part of the LyI18n API. It may change from version to version
// without notice, or even be removed.
//

#include "lyi18n_global_p.h"

#include <QList>
#include <QString>

#include <atomic>
#include <memory>

namespace LyI18nPrivate
{

/*
    A translation of a catalog entry decoded to UTF-16, all its forms, kept until the
    process ends. Answers are never freed, not even at exit: the strings handed out are
    views of them (QString::fromRawData), so a string held anywhere, in a static object
    destroyed late or on another thread, stays valid, and handing one out touches no
    reference count that other threads share.
*/
struct Answer {
    // What some form of the answer holds, so that a conversion need not look.
    enum Flag : quint32 {
        // A vertical bar: the form may hold the script fence.
        HasBar = 1,
        // The placeholder character.
        HasPercent = 2,
    };
    quint32 formCount;
    quint32 flags;
    // formCount + 1 offsets in UTF-16 units, then the forms, each followed by a zero.

    const quint32 *starts() const { return reinterpret_cast<const quint32 *>(this + 1); }
    const char16_t *text() const { return reinterpret_cast<const char16_t *>(starts() + formCount + 1); }
    qsizetype formLength(quint32 form) const { return qsizetype(starts()[form + 1] - starts()[form] - 1); }
    // A string of the form that shares the answer's bytes.
    QString form(quint32 form) const
    {
        return QString::fromRawData(reinterpret_cast<const QChar *>(text() + starts()[form]), formLength(form));
    }

    // The answer for \a forms, made in memory that lives as long as the process.
    static const Answer *make(const QList<QString> &forms);
    // Stands for an entry whose bytes cannot be converted from the catalog's charset.
    static const Answer *unreadable();
};

/*
    The answers of one catalog file by entry, filled on first use of each entry and read
    without a lock: a slot is written once, by whichever thread converts the entry
    first, and read by every thread afterwards. The slots are one zeroed block, which
    the system backs with memory only where slots are written, so a large catalog of
    which a program uses a few messages costs little.
*/
class AnswerMemo
{
public:
    explicit AnswerMemo(quint32 entries);
    ~AnswerMemo();
    Q_DISABLE_COPY(AnswerMemo)

    const Answer *get(quint32 entry) const { return m_slots[entry].load(std::memory_order_acquire); }
    // Keeps \a answer for \a entry unless another thread was first; returns the kept one.
    const Answer *put(quint32 entry, const Answer *answer);

private:
    std::atomic<const Answer *> *m_slots;
};

// Bytes kept by the answers so far (for the benchmarks' memory figures).
LYI18N_AUTOTEST_EXPORT quint64 answerBytes();

}

#endif
