#ifndef LYANNOTATEDMUTEX_P_H
#define LYANNOTATEDMUTEX_P_H

//
//  W A R N I N G
//  -------------
//
// This file is not part of the LyI18n API. It may change from version to version
// without notice, or even be removed.
//

#include <QMutex>
#include <QRecursiveMutex>

// ThreadSanitizer sees the synchronisation of instrumented code only. Qt is not built
// with it, so a lock handed over inside Qt Core (QRecursiveMutex entirely, QMutex once
// contended) orders nothing for it, and every access under the lock would be reported
// as a race. The library's own locks therefore tell it themselves: acquired after
// locking, released before unlocking. Without ThreadSanitizer they are Qt's mutexes.
#if defined(__SANITIZE_THREAD__)
#define LYI18N_THREAD_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(thread_sanitizer)
#define LYI18N_THREAD_SANITIZER 1
#endif
#endif

#ifdef LYI18N_THREAD_SANITIZER
extern "C" void __tsan_acquire(void *address);
extern "C" void __tsan_release(void *address);

// QMutexLocker (a template since Qt 6) calls lock() and unlock() of the type it is
// given, so these are used exactly like the mutexes they extend.
template<typename Mutex>
class LyAnnotatedLock : public Mutex
{
public:
    void lock()
    {
        Mutex::lock();
        __tsan_acquire(this);
    }
    bool tryLock(int timeout = 0)
    {
        const bool locked = Mutex::tryLock(timeout);
        if (locked)
            __tsan_acquire(this);
        return locked;
    }
    void unlock()
    {
        __tsan_release(this);
        Mutex::unlock();
    }
};

using LyAnnotatedMutex = LyAnnotatedLock<QMutex>;
using LyAnnotatedRecursiveMutex = LyAnnotatedLock<QRecursiveMutex>;
#else
using LyAnnotatedMutex = QMutex;
using LyAnnotatedRecursiveMutex = QRecursiveMutex;
#endif

#endif
