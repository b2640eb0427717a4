#include "platform/loader/LateLibrary.h"

#include <dlfcn.h>

#include <cstdio>
#include <cstdlib>

namespace kvl::late {

namespace {
[[noreturn]] void cannotLoad(const char* what) {
    const char* reason = dlerror();
    std::fprintf(stderr, "KelvoMediaPlayer: cannot load %s: %s\n", what,
                 reason ? reason : "unknown error");
    std::abort();
}
}  // namespace

void* openLibrary(const char* fileName) {
    // dlopen counts its own references: a second open of the same file gives the same handle.
    void* library = dlopen(fileName, RTLD_LAZY | RTLD_LOCAL);
    if (!library) cannotLoad(fileName);
    return library;
}

void* libraryFunction(void* library, const char* name) {
    void* address = dlsym(library, name);
    if (!address) cannotLoad(name);
    return address;
}

}  // namespace kvl::late
