#ifndef LYI18N_GLOBAL_P_H
#define LYI18N_GLOBAL_P_H

//
//  W A R N I N G
//  -------------
//
// This file is not part of the LyI18n API. It may change from version to version
// without notice, or even be removed.
//

// What every internal header of the core library shares, and nothing else: the export
// macros of the internals and the logging categories of its four areas. It names no
// class of the library, so any internal header may include it without pulling in others.

#include "lyi18n_export.h"

#include <QLoggingCategory>

#include <memory>

// Internals that the autotests drive directly. They are exported only from builds with
// tests (LYI18N_BUILD_AUTOTESTS, set by the build for the library and for the targets
// that link the internals); any other build keeps them hidden.
#ifdef LYI18N_BUILD_AUTOTESTS
#define LYI18N_AUTOTEST_EXPORT LYI18N_EXPORT
#else
#define LYI18N_AUTOTEST_EXPORT
#endif

// Internals that the package's own lyi18n tool calls, exported from every build because
// the tool is installed with the library: its catalog checker reads translations with
// the library's own readers (the plural grammar, the markup outline and its ampersand
// protection, the UI-marker split, the scripted-text syntax check and the markup tables
// they use), so a translation passes the check
// exactly when the library reads it as intended. Not part of the API: declared only in
// private headers, which are never installed, and inside the namespace LyI18nPrivate,
// so that an application's own function or class of the same name (a global
// splitUiMarker(), say) neither replaces the library's at link time nor is replaced by
// it. The private headers bring those names into the global namespace with using
// declarations, for the library's own code only.
#define LYI18N_TOOL_EXPORT LYI18N_EXPORT

namespace LyI18nNames
{
// The library's own catalog domain: markup patterns, key names and delimiters live there.
inline constexpr char ownDomain[] = "lyi18n6";
}

namespace LyI18nPrivate
{
// Moves the translation state's generation on: what conversions keep (the markup
// renderers' resolved texts and structures) is resolved afresh. For changes outside the
// messages area, such as a locale directory registered for a domain.
void advanceTranslationGeneration();
}

// A per-thread object on the translation path: every access to a thread-local object of
// a shared library calls the runtime's look-up (and checks its construction guard),
// which costs more than most of what the path does with it. So each thread reaches its
// object through one plain pointer in the initial-exec model (a single load relative to
// the thread pointer; eight bytes of static TLS, which even a library loaded with
// dlopen() gets) and makes the object on first use; a second thread-local owns it and
// destroys it when the thread ends.
//   LYI18N_PER_THREAD(Type, accessor) defines Type &accessor() in the enclosing scope.
#if defined(__GLIBC__)
#define LYI18N_INITIAL_EXEC_TLS __attribute__((tls_model("initial-exec")))
#else
#define LYI18N_INITIAL_EXEC_TLS
#endif
#define LYI18N_PER_THREAD(Type, accessor)                                                                     \
    LYI18N_INITIAL_EXEC_TLS thread_local Type *accessor##Pointer = nullptr;                                    \
    thread_local std::unique_ptr<Type> accessor##Owner;                                                        \
    inline Type &accessor()                                                                                     \
    {                                                                                                           \
        Type *object = accessor##Pointer;                                                                       \
        if (Q_UNLIKELY(!object)) {                                                                              \
            accessor##Owner = std::make_unique<Type>();                                                         \
            object = accessor##Pointer = accessor##Owner.get();                                                 \
        }                                                                                                       \
        return *object;                                                                                         \
    }

// Messages, catalogs and the Qt adaptors: "oru.i18n".
Q_DECLARE_LOGGING_CATEGORY(LYI18N_LOG)
// The markup processor, its patterns and UI markers: "oru.i18n.lyuit".
Q_DECLARE_LOGGING_CATEGORY(LYUIT_LOG)

#endif
