#include "lyanswermemo_p.h"

#include <QMutex>

#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <new>

namespace LyI18nPrivate
{
namespace
{
// Memory for answers: large blocks cut into pieces, never given back. The blocks stay
// reachable from the arena, which itself is never destroyed, so leak checkers see
// them as still in use rather than lost.
class AnswerArena
{
public:
    static AnswerArena &instance()
    {
        // Never destroyed: answers must outlive every static object that holds a string.
        static AnswerArena *arena = new AnswerArena;
        return *arena;
    }

    void *allocate(size_t bytes)
    {
        bytes = (bytes + alignof(std::max_align_t) - 1) & ~(alignof(std::max_align_t) - 1);
        QMutexLocker locker(&m_mutex);
        m_used += bytes;
        if (bytes > blockSize / 4) {
            // A long text gets a block of its own.
            Block *block = newBlock(bytes);
            return block->bytes;
        }
        if (!m_current || m_current->size - m_offset < bytes) {
            m_current = newBlock(blockSize);
            m_offset = 0;
        }
        void *result = m_current->bytes + m_offset;
        m_offset += bytes;
        return result;
    }

    quint64 used()
    {
        QMutexLocker locker(&m_mutex);
        return m_used;
    }

private:
    static constexpr size_t blockSize = 32 * 1024;
    struct Block {
        Block *previous;
        size_t size;
        alignas(std::max_align_t) char bytes[1];
    };

    Block *newBlock(size_t size)
    {
        void *memory = std::calloc(1, offsetof(Block, bytes) + size);
        Q_CHECK_PTR(memory);
        Block *block = static_cast<Block *>(memory);
        block->previous = m_blocks;
        block->size = size;
        m_blocks = block;
        return block;
    }

    QMutex m_mutex;
    Block *m_blocks = nullptr;
    Block *m_current = nullptr;
    size_t m_offset = 0;
    quint64 m_used = 0;
};

const Answer unreadableAnswer{0, 0};
}

const Answer *Answer::make(const QList<QString> &forms)
{
    const quint32 count = quint32(forms.size());
    size_t units = 0;
    for (const QString &form : forms)
        units += size_t(form.size()) + 1;
    void *memory = AnswerArena::instance().allocate(sizeof(Answer) + sizeof(quint32) * (count + 1)
                                                    + sizeof(char16_t) * units);
    quint32 flags = 0;
    for (const QString &form : forms) {
        if (form.contains(QLatin1Char('|')))
            flags |= HasBar;
        if (form.contains(QLatin1Char('%')))
            flags |= HasPercent;
    }
    Answer *answer = new (memory) Answer{count, flags};
    quint32 *starts = reinterpret_cast<quint32 *>(answer + 1);
    char16_t *text = reinterpret_cast<char16_t *>(starts + count + 1);
    quint32 at = 0;
    for (quint32 i = 0; i < count; ++i) {
        const QString &form = forms.at(qsizetype(i));
        starts[i] = at;
        std::memcpy(text + at, form.utf16(), sizeof(char16_t) * size_t(form.size()));
        at += quint32(form.size());
        text[at++] = 0;
    }
    starts[count] = at;
    return answer;
}

const Answer *Answer::unreadable()
{
    return &unreadableAnswer;
}

AnswerMemo::AnswerMemo(quint32 entries)
    // Zero bytes are null pointers: the atomics need no construction of their own.
    : m_slots(static_cast<std::atomic<const Answer *> *>(std::calloc(size_t(entries) + 1, sizeof(std::atomic<const Answer *>))))
{
    static_assert(sizeof(std::atomic<const Answer *>) == sizeof(const Answer *)
                      && std::atomic<const Answer *>::is_always_lock_free,
                  "answer slots are plain pointers");
    Q_CHECK_PTR(m_slots);
}

AnswerMemo::~AnswerMemo()
{
    std::free(m_slots);
}

const Answer *AnswerMemo::put(quint32 entry, const Answer *answer)
{
    const Answer *expected = nullptr;
    // A thread that loses the race leaves its copy in the arena: rare and small.
    if (m_slots[entry].compare_exchange_strong(expected, answer, std::memory_order_acq_rel,
                                               std::memory_order_acquire))
        return answer;
    return expected;
}

quint64 answerBytes()
{
    return AnswerArena::instance().used();
}

}
