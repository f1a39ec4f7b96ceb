/*
    Linked into the autotests of a cross build that runs under qemu-user.

    Qt starts child processes with clone(CLONE_PIDFD) once waitid(P_PIDFD) answers as
    a kernel that has process file descriptors does. qemu-user passes that waitid
    through to the host kernel, which has them, but refuses CLONE_PIDFD itself, so
    every QProcess start fails with "fork failure: Invalid argument". Answering the
    probe as an older kernel would makes Qt take its plain fork path, which the
    emulator supports; every other system call goes through unchanged.
*/
#define _GNU_SOURCE
#include <dlfcn.h>
#include <errno.h>
#include <stdarg.h>
#include <sys/syscall.h>
#include <sys/wait.h>

#ifndef P_PIDFD
#define P_PIDFD 3
#endif

long syscall(long number, ...)
{
    /* System calls take at most six arguments, all passed as longs here. */
    va_list ap;
    va_start(ap, number);
    long a[6];
    for (int i = 0; i < 6; ++i)
        a[i] = va_arg(ap, long);
    va_end(ap);

    if (number == SYS_waitid && a[0] == P_PIDFD) {
        errno = EINVAL;
        return -1;
    }
    static long (*next)(long, ...);
    if (!next)
        next = (long (*)(long, ...))dlsym(RTLD_NEXT, "syscall");
    return next(number, a[0], a[1], a[2], a[3], a[4], a[5]);
}
