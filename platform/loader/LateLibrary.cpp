/*
 * Turns file names into library handles and function names into addresses. openLibrary and openAll
 * both go through openWithOpener, which uses the opener set by setOpener or else dlopen; the first
 * ends the process on failure, the second reports it. The opener is the only state shared here. It
 * has to be set before the library concerned is first used, because forwarders keep the handle and
 * address they got.
 */
#include "platform/loader/LateLibrary.h"

#include <dlfcn.h>

#include <cstdio>
#include <cstdlib>
#include <mutex>

namespace kvl::late {

namespace {
std::mutex openerLock;  // guards opener()

Opener& opener() {
    static Opener current;
    return current;
}

void* openWithOpener(const char* fileName) {
    // Copied under the lock and called after its release, so a slow load does not hold up
    // setOpener, and an opener may call setOpener itself.
    Opener open;
    {
        const std::lock_guard lock(openerLock);
        open = opener();
    }
    if (open) return open(fileName);
    // dlopen counts its own references: a second open of the same file gives the same handle.
    return dlopen(fileName, RTLD_LAZY | RTLD_LOCAL);
}

[[noreturn]] void cannotLoad(const char* what) {
    // dlerror clears the error it returns, so it is read once. It can be null when an injected
    // opener refused the file without calling dlopen.
    const char* reason = dlerror();
    std::fprintf(stderr, "KelvoMediaPlayer: cannot load %s: %s\n", what,
                 reason ? reason : "unknown error");
    std::abort();
}
}  // namespace

void* openLibrary(const char* fileName) {
    void* library = openWithOpener(fileName);
    if (!library) cannotLoad(fileName);
    return library;
}

void* libraryFunction(void* library, const char* name) {
    void* address = dlsym(library, name);
    if (!address) cannotLoad(name);
    return address;
}

bool openAll(const char* const* fileNames, QString* message) {
    for (const char* const* name = fileNames; *name; ++name) {
        if (openWithOpener(*name)) continue;
        if (message) {
            const char* reason = dlerror();
            *message = QStringLiteral("The library %1 cannot be loaded: %2")
                           .arg(QString::fromLocal8Bit(*name),
                                reason ? QString::fromLocal8Bit(reason)
                                       : QStringLiteral("it is not installed."));
        }
        return false;
    }
    return true;
}

Opener setOpener(Opener open) {
    const std::lock_guard lock(openerLock);
    Opener previous = std::move(opener());
    opener() = std::move(open);
    return previous;
}

}  // namespace kvl::late
