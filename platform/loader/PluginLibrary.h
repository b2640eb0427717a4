#pragma once
// Plug-in shared objects (the Winamp-style effect and general-purpose plug-ins and the LADSPA
// effects of the player), opened with dlopen. Opening a library runs its start-up code before any
// entry point can be looked up, so a file is opened only when a careful user would run it: a
// regular "*.so" file, not a symbolic link, owned by this user or by root and writable by nobody
// else (no group or other write bit), in a folder that is also owned by this user or by root and
// writable by nobody else.
//
// The rule is checked on what was opened, never on a name that could change afterwards: the folder
// is opened once, the file is opened inside that folder's descriptor without following a link
// (O_NOFOLLOW), both descriptors are checked with fstat, and the library is loaded from the file's
// descriptor (/proc/self/fd/N), so the code that runs is the code of the file that was checked,
// whatever is put in its place meanwhile.
//
// Libraries are opened with RTLD_NOW | RTLD_LOCAL, so a library with a missing symbol fails at once
// rather than in the middle of playback, and no plug-in's symbols resolve another's. Libraries are
// never closed: the player keeps the code of a plug-in it has called for the rest of the run. The
// descriptor of a loaded library stays open with it, because the dynamic loader knows the library
// by that descriptor's name and would hand the same library out again for a later file that got the
// same number; a file loaded before is recognised by its device and inode and gives its library
// again. All of this may be called from any thread.
//
// The folders are the caller's (beside the executable and in the data folder, never the current
// folder). What it cannot do: tell a plug-in's harmless start-up code from a harmful one (the
// ownership rule only keeps out files that someone else could have planted or changed); check the
// folders above the plug-in folder; give a library a path of its own ($ORIGIN in its run path
// names /proc/self/fd).
#include <QString>
#include <QStringList>

namespace kvl::plugins {

// The "*.so" files of a folder, in name order without case (as every folder listing of the
// player). A missing folder gives none. Nothing is checked here: opening a file checks it.
QStringList pluginFiles(const QString& folder);

// A plug-in file that was opened and passed the rule, not yet loaded. It holds the open
// descriptor; dropping it without loading closes it.
class CheckedPluginFile {
public:
    CheckedPluginFile() = default;
    CheckedPluginFile(CheckedPluginFile&& other) noexcept;
    CheckedPluginFile& operator=(CheckedPluginFile&& other) noexcept;
    CheckedPluginFile(const CheckedPluginFile&) = delete;
    CheckedPluginFile& operator=(const CheckedPluginFile&) = delete;
    ~CheckedPluginFile();

    explicit operator bool() const { return fd_ >= 0; }

private:
    friend CheckedPluginFile openPluginFile(const QString& path, QString* why);
    friend void* loadPlugin(CheckedPluginFile file, QString* error);
    int fd_ = -1;
    unsigned long long device_ = 0;
    unsigned long long inode_ = 0;
};

// Opens the file and checks it and its folder; an empty result with the reason in `why` ("the file
// belongs to another user", "the folder can be changed by other users", ...) when it may not run.
CheckedPluginFile openPluginFile(const QString& path, QString* why = nullptr);

// Loads the library from the checked file's descriptor; nullptr with dlerror's text in `error` when
// it is no library this process can load.
void* loadPlugin(CheckedPluginFile file, QString* error = nullptr);

// openPluginFile and loadPlugin in one: nullptr with the reason in `error`.
void* openPlugin(const QString& path, QString* error = nullptr);

// The address of an exported symbol; nullptr when the library has none by that name.
void* pluginSymbol(void* library, const char* name);

}  // namespace kvl::plugins
