#include "platform/core/FileReplacement.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <utility>

namespace kvl {

namespace {

constexpr char kCopyMark[] = ".kelvo-";
constexpr int kRandomLength = 6;
constexpr char kRandomLetters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";

// The path with the links of its last part followed, whether or not the file they end at exists.
QString followLinks(const QString& path) {
    QString at = QFileInfo(path).absoluteFilePath();
    for (int depth = 0; depth < 40; ++depth) {
        const QFileInfo info(at);
        if (!info.isSymLink()) break;
        at = info.symLinkTarget();
    }
    return at;
}

// The start of the name of every hidden copy of the file named name.
QByteArray copyPrefix(const QByteArray& name) {
    return '.' + name + kCopyMark;
}

bool isCopyName(const char* entry, const QByteArray& prefix) {
    if (std::strncmp(entry, prefix.constData(), size_t(prefix.size())) != 0) return false;
    const char* rest = entry + prefix.size();
    if (std::strlen(rest) != kRandomLength) return false;
    for (const char* c = rest; *c; ++c) {
        if (!std::strchr(kRandomLetters, *c)) return false;
    }
    return true;
}

// Copies everything from `from` (read from its start) into `to`, in the kernel where it can.
bool copyAll(int from, int to) {
    for (;;) {
        const ssize_t n = ::copy_file_range(from, nullptr, to, nullptr, 1 << 30, 0);
        if (n == 0) return true;
        if (n > 0) continue;
        if (errno == EINTR) continue;
        if (errno != ENOSYS && errno != EXDEV && errno != EINVAL && errno != EOPNOTSUPP)
            return false;
        break;  // not offered here: plain reads and writes from where the kernel stopped
    }
    char buffer[1 << 16];
    for (;;) {
        const ssize_t got = ::read(from, buffer, sizeof buffer);
        if (got == 0) return true;
        if (got < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        for (ssize_t done = 0; done < got;) {
            const ssize_t put = ::write(to, buffer + done, size_t(got - done));
            if (put < 0 && errno == EINTR) continue;
            if (put <= 0) return false;
            done += put;
        }
    }
}

// The extended attributes of an open file, names with their values; false when they cannot be
// read (a file system without them has none, which is no failure).
bool readAttributes(int fd, std::vector<std::pair<QByteArray, QByteArray>>* attributes) {
    attributes->clear();
    QByteArray names;
    for (;;) {
        const ssize_t size = ::flistxattr(fd, nullptr, 0);
        if (size < 0) return errno == ENOTSUP;
        names.resize(size);
        const ssize_t got = ::flistxattr(fd, names.data(), size_t(names.size()));
        if (got >= 0) {
            names.truncate(got);
            break;
        }
        if (errno != ERANGE) return false;  // grew meanwhile: asked again
    }
    for (const QByteArray& name : names.split('\0')) {
        if (name.isEmpty()) continue;
        QByteArray value;
        for (;;) {
            const ssize_t size = ::fgetxattr(fd, name.constData(), nullptr, 0);
            if (size < 0) break;  // gone meanwhile, or not ours to read
            value.resize(size);
            const ssize_t got = ::fgetxattr(fd, name.constData(), value.data(), size_t(size));
            if (got >= 0) {
                value.truncate(got);
                attributes->emplace_back(name, value);
                break;
            }
            if (errno != ERANGE) break;
        }
    }
    return true;
}

// Sets the attributes on the new file. One of a namespace this process may not write is passed
// over; any other failure (no room for them) fails the replacement.
bool writeAttributes(int fd, const std::vector<std::pair<QByteArray, QByteArray>>& attributes) {
    for (const auto& [name, value] : attributes) {
        if (::fsetxattr(fd, name.constData(), value.constData(), size_t(value.size()), 0) == 0)
            continue;
        if (errno != EPERM && errno != EACCES && errno != ENOTSUP) return false;
    }
    return true;
}

}  // namespace

FileReplacement::FileReplacement(const QString& target) : target_(target) {}

FileReplacement::~FileReplacement() {
    discard();
}

void FileReplacement::discard() {
    if (!newPath_.isEmpty()) ::unlink(QFile::encodeName(newPath_).constData());
    newPath_.clear();
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
}

bool FileReplacement::fail(int error) {
    error_ = QString::fromLocal8Bit(std::strerror(error));
    discard();
    return false;
}

bool FileReplacement::begin(bool copyContents, IfMissing ifMissing) {
    discard();
    error_.clear();
    attributes_.clear();
    target_ = followLinks(target_);
    // Opened for writing although only read: a file the user may not change is not replaced,
    // even where the folder would allow the rename.
    const int old =
        ::open(QFile::encodeName(target_).constData(), O_RDWR | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    existed_ = old >= 0;
    if (!existed_ && (errno != ENOENT || ifMissing == IfMissing::Refuse)) return fail(errno);
    if (existed_) {
        int error = 0;
        if (::fstat(old, &old_) != 0 || !readAttributes(old, &attributes_))
            error = errno;
        else if (!S_ISREG(old_.st_mode))
            error = EINVAL;
        if (error != 0) {
            ::close(old);
            return fail(error);
        }
    }
    removeAbandonedCopies(target_);

    const QFileInfo info(target_);
    const QByteArray stem = QFile::encodeName(info.absolutePath()) + '/' +
                            copyPrefix(QFile::encodeName(info.fileName()));
    // Private until the commit gives it the old file's mode; a new file takes the usual mode.
    const mode_t mode = existed_ ? 0600 : 0666;
    for (int attempt = 0; fd_ < 0 && attempt < 100; ++attempt) {
        QByteArray name = stem;
        for (int i = 0; i < kRandomLength; ++i)
            name += kRandomLetters[QRandomGenerator::global()->bounded(62)];
        fd_ = ::open(name.constData(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, mode);
        if (fd_ >= 0) {
            newPath_ = QFile::decodeName(name);
        } else if (errno != EEXIST) {
            break;
        }
    }
    const int error = errno;
    if (fd_ < 0) {
        if (existed_) ::close(old);
        return fail(error);
    }
    // Held until the rename, so that another replacement of the file does not take it for one
    // that was abandoned.
    (void)::flock(fd_, LOCK_EX | LOCK_NB);
    const bool copied = !copyContents || !existed_ || copyAll(old, fd_);
    const int copyError = errno;
    if (existed_) ::close(old);
    if (!copied) return fail(copyError);
    if (::lseek(fd_, 0, SEEK_SET) != 0) return fail(errno);
    return true;
}

bool FileReplacement::write(const char* data, qint64 size) {
    if (fd_ < 0) return false;
    while (size > 0) {
        const ssize_t put = ::write(fd_, data, size_t(size));
        if (put < 0 && errno == EINTR) continue;
        if (put <= 0) return fail(put < 0 ? errno : EIO);
        data += put;
        size -= put;
    }
    return true;
}

bool FileReplacement::commit(bool keepTimes) {
    if (fd_ < 0) return false;
    if (existed_) {
        // The owner first: changing it clears the set-id bits that the mode then puts back.
        if (::fchown(fd_, old_.st_uid, old_.st_gid) != 0)
            (void)::fchown(fd_, uid_t(-1), old_.st_gid);
        if (::fchmod(fd_, old_.st_mode & 07777) != 0) return fail(errno);
        // After the mode: an access control list sets the mode's group bits as it had them.
        if (!writeAttributes(fd_, attributes_)) return fail(errno);
        if (keepTimes) {
            const timespec times[2] = {old_.st_atim, old_.st_mtim};
            if (::futimens(fd_, times) != 0) return fail(errno);
        }
    }
    if (::fsync(fd_) != 0) return fail(errno);
    // Renamed while still open, so the lock stands until the copy is no copy any more.
    if (::rename(QFile::encodeName(newPath_).constData(), QFile::encodeName(target_).constData()) !=
        0)
        return fail(errno);
    newPath_.clear();
    ::close(std::exchange(fd_, -1));
    // The rename itself made durable.
    const int folder = ::open(QFile::encodeName(QFileInfo(target_).absolutePath()).constData(),
                              O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder >= 0) {
        (void)::fsync(folder);
        ::close(folder);
    }
    return true;
}

void FileReplacement::removeAbandonedCopies(const QString& target) {
    const QFileInfo info(followLinks(target));
    DIR* dir = ::opendir(QFile::encodeName(info.absolutePath()).constData());
    if (!dir) return;
    const int folder = ::dirfd(dir);
    const QByteArray prefix = copyPrefix(QFile::encodeName(info.fileName()));
    while (const dirent* entry = ::readdir(dir)) {
        if (!isCopyName(entry->d_name, prefix)) continue;
        const int fd = ::openat(folder, entry->d_name,
                                O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY);
        if (fd < 0) continue;
        struct stat opened {};
        struct stat named {};
        // Nobody holds it: the process that made it is gone. The name still names what was
        // opened, or it was renamed into place meanwhile and is a copy no more.
        if (::fstat(fd, &opened) == 0 && S_ISREG(opened.st_mode) && opened.st_uid == ::geteuid() &&
            ::flock(fd, LOCK_EX | LOCK_NB) == 0 &&
            ::fstatat(folder, entry->d_name, &named, AT_SYMLINK_NOFOLLOW) == 0 &&
            named.st_dev == opened.st_dev && named.st_ino == opened.st_ino)
            ::unlinkat(folder, entry->d_name, 0);
        ::close(fd);
    }
    ::closedir(dir);
}

void failWritesPastFileSizeLimit() {
    std::signal(SIGXFSZ, SIG_IGN);
}

}  // namespace kvl
