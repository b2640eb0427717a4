/*
 * Lists the *.so files of a folder, checks a file and loads it, at most once per run. openPlugin
 * joins the steps: openPluginFile examines folder and file through open descriptors and returns a
 * CheckedPluginFile, which loadPlugin takes over and gives to dlopen. The path is not resolved
 * again after the check, so the file examined is the file loaded. Loaded libraries stay in one
 * table behind a lock and are not closed here.
 */
#include "platform/loader/PluginLibrary.h"

#include <dlfcn.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <map>
#include <mutex>
#include <utility>

#include "platform/core/Paths.h"

namespace kvl::plugins {

namespace {

// Closes a descriptor at the end of a scope unless it was released.
class Descriptor {
public:
    explicit Descriptor(int fd) : fd_(fd) {}
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    ~Descriptor() {
        if (fd_ >= 0) ::close(fd_);
    }
    int get() const { return fd_; }
    int release() { return std::exchange(fd_, -1); }

private:
    int fd_;
};

// Why what the descriptor names may not hold a plug-in, or an empty text when it may.
QString untrusted(const struct stat& st, const QString& what) {
    // The owner has to be the user running the player or root, whose id is 0.
    if (st.st_uid != ::getuid() && st.st_uid != 0)
        return what + QStringLiteral(" belongs to another user");
    // Mode 0755 passes; 0775 is refused for its group write bit.
    if ((st.st_mode & (S_IWGRP | S_IWOTH)) != 0)
        return what + QStringLiteral(" can be changed by other users");
    return {};
}

// The libraries loaded so far by the device and inode of their file, and the lock that guards the
// table and each load.
std::mutex& loadedLock() {
    static std::mutex lock;
    return lock;
}
// Inode numbers are unique only within one device, hence the pair. Two paths to the same file,
// such as hard links, share an entry.
std::map<std::pair<unsigned long long, unsigned long long>, void*>& loadedLibraries() {
    static std::map<std::pair<unsigned long long, unsigned long long>, void*> loaded;
    return loaded;
}

}  // namespace

QStringList pluginFiles(const QString& folder) {
    const QDir dir(folder);
    // An empty name is tested separately because QDir takes it as the current directory.
    if (folder.isEmpty() || !dir.exists()) return {};
    QStringList files;
    for (const QString& name :
         sortedNames(dir.entryList({QStringLiteral("*.so")}, QDir::Files | QDir::Hidden))) {
        files << dir.filePath(name);
    }
    return files;
}

CheckedPluginFile::CheckedPluginFile(CheckedPluginFile&& other) noexcept
    : fd_(std::exchange(other.fd_, -1)), device_(other.device_), inode_(other.inode_) {}

CheckedPluginFile& CheckedPluginFile::operator=(CheckedPluginFile&& other) noexcept {
    // Without this test, moving an object onto itself would close its own descriptor.
    if (this != &other) {
        if (fd_ >= 0) ::close(fd_);
        fd_ = std::exchange(other.fd_, -1);
        device_ = other.device_;
        inode_ = other.inode_;
    }
    return *this;
}

CheckedPluginFile::~CheckedPluginFile() {
    if (fd_ >= 0) ::close(fd_);
}

CheckedPluginFile openPluginFile(const QString& path, QString* why) {
    const auto refuse = [why](const QString& reason) {
        if (why) *why = reason;
        return CheckedPluginFile();
    };
    const QFileInfo info(path);
    // Kept open until the file has been opened relative to it, so the file comes from the folder
    // that was examined even if the path is renamed meanwhile.
    const Descriptor folder(
        ::open(QFile::encodeName(info.path()).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    struct stat st {};
    if (folder.get() < 0 || ::fstat(folder.get(), &st) != 0)
        return refuse(QStringLiteral("the folder cannot be read"));
    if (QString reason = untrusted(st, QStringLiteral("the folder")); !reason.isEmpty())
        return refuse(reason);

    // Non-blocking, so that a pipe by that name does not hang the player before it is refused.
    Descriptor file(::openat(folder.get(), QFile::encodeName(info.fileName()).constData(),
                             O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    // O_NOFOLLOW makes a link in the last part of the path fail with ELOOP; links among the parent
    // folders are followed.
    if (file.get() < 0) {
        return refuse(errno == ELOOP ? QStringLiteral("the file is a symbolic link")
                                     : QStringLiteral("the file cannot be read"));
    }
    if (::fstat(file.get(), &st) != 0) return refuse(QStringLiteral("the file cannot be read"));
    if (!S_ISREG(st.st_mode)) return refuse(QStringLiteral("the file is not a regular file"));
    if (QString reason = untrusted(st, QStringLiteral("the file")); !reason.isEmpty())
        return refuse(reason);

    CheckedPluginFile checked;
    checked.device_ = static_cast<unsigned long long>(st.st_dev);
    checked.inode_ = static_cast<unsigned long long>(st.st_ino);
    // Released last, so that the local guard does not close the descriptor that the result now
    // owns.
    checked.fd_ = file.release();
    return checked;
}

void* loadPlugin(CheckedPluginFile file, QString* error) {
    if (!file) {
        if (error) *error = QStringLiteral("no file");
        return nullptr;
    }
    // Held through dlopen, so a second thread asking for the same file waits and then finds it in
    // the table. The plug-in's static initialisers run under this lock and must not call
    // loadPlugin.
    const std::lock_guard lock(loadedLock());
    auto& loaded = loadedLibraries();
    const auto key = std::make_pair(file.device_, file.inode_);
    // The descriptor of this further open is closed when the parameter is destroyed; the first one
    // remains.
    if (const auto found = loaded.find(key); found != loaded.end()) return found->second;
    // Descriptor 17 gives "/proc/self/fd/17". Were it closed after loading, the number could
    // return for another file, and the loader could take the same name for the library it already
    // has.
    const QByteArray name = "/proc/self/fd/" + QByteArray::number(file.fd_);
    ::dlerror();
    void* library = ::dlopen(name.constData(), RTLD_NOW | RTLD_LOCAL);
    if (!library) {
        if (error) {
            const char* text = ::dlerror();
            *error = text ? QString::fromLocal8Bit(text) : QStringLiteral("cannot be opened");
        }
        return nullptr;
    }
    // The descriptor now names the library for the dynamic loader: it stays open for the run.
    file.fd_ = -1;
    loaded.emplace(key, library);
    return library;
}

void* openPlugin(const QString& path, QString* error) {
    CheckedPluginFile file = openPluginFile(path, error);
    return file ? loadPlugin(std::move(file), error) : nullptr;
}

void* pluginSymbol(void* library, const char* name) {
    // A null handle would make dlsym search the whole process instead of one plug-in.
    return library ? ::dlsym(library, name) : nullptr;
}

}  // namespace kvl::plugins
