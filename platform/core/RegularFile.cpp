/*
 * Turns a path into a descriptor known to be a regular file, and reads such files whole under a
 * byte cap. The class opens through openRegular and the free functions open through the class, so
 * the checks live in one place. A RegularFile owns its descriptor until it is moved from or
 * released; -1 in fd_ marks an object that owns nothing.
 */
#include "platform/core/RegularFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QFile>
#include <algorithm>
#include <cerrno>
#include <utility>

namespace kvl {

namespace {

// Opens without waiting and keeps the descriptor only when it is a regular file; -1 otherwise.
int openRegular(const QString& path, qint64* size) {
    if (path.isEmpty()) return -1;
    const int fd =
        ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) return -1;
    struct stat st {};
    const int flags = ::fcntl(fd, F_GETFL);
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || flags < 0 ||
        ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0) {
        // close() may change errno, so the reason is saved first.
        const int error = errno;
        ::close(fd);
        // st starts zeroed, so a failed fstat ends as EINVAL too, like a folder or a device.
        errno = S_ISREG(st.st_mode) ? error : EINVAL;
        return -1;
    }
    if (size) *size = static_cast<qint64>(st.st_size);
    return fd;
}

}  // namespace

RegularFile::RegularFile(const QString& path) {
    fd_ = openRegular(path, &size_);
    // An empty path returns before any system call, so errno would be stale.
    if (fd_ < 0) error_ = path.isEmpty() ? ENOENT : errno;
}

RegularFile::~RegularFile() {
    if (fd_ >= 0) ::close(fd_);
}

// The source is left at -1, so only one of the two objects closes the descriptor.
RegularFile::RegularFile(RegularFile&& other) noexcept
    : fd_(std::exchange(other.fd_, -1)), size_(other.size_), error_(other.error_) {}

RegularFile& RegularFile::operator=(RegularFile&& other) noexcept {
    if (this != &other) {
        if (fd_ >= 0) ::close(fd_);
        fd_ = std::exchange(other.fd_, -1);
        size_ = other.size_;
        error_ = other.error_;
    }
    return *this;
}

QByteArray RegularFile::descriptorPath() const {
    return "/proc/self/fd/" + QByteArray::number(fd_);
}

int RegularFile::release() {
    return std::exchange(fd_, -1);
}

bool openRegularFile(QFile& file, const QString& path) {
    file.close();
    RegularFile regular(path);
    if (!regular) return false;
    if (!file.open(regular.descriptor(), QIODevice::ReadOnly, QFileDevice::AutoCloseHandle))
        return false;
    // The QFile closes the descriptor from here on; keeping it here as well would close it twice.
    regular.release();
    return true;
}

bool isRegularFile(const QString& path) {
    return RegularFile(path).isOpen();
}

bool readRegularFile(const QString& path, QByteArray* out, qint64 maxBytes, bool* tooLarge) {
    if (tooLarge) *tooLarge = false;
    RegularFile file(path);
    if (!file) return false;
    return readRegularFile(file, out, maxBytes, tooLarge);
}

bool readRegularFile(const RegularFile& file, QByteArray* out, qint64 maxBytes, bool* tooLarge) {
    if (tooLarge) *tooLarge = false;
    if (!file) return false;
    // The size is only a hint: files of /proc say 0 and still have text, and a file may grow.
    if (file.size() > maxBytes) {
        if (tooLarge) *tooLarge = true;
        return false;
    }
    // Collected apart from *out, which changes only on success.
    QByteArray bytes;
    bytes.reserve(static_cast<qsizetype>(std::max<qint64>(file.size(), 0)));
    char block[64 * 1024];
    for (;;) {
        const ssize_t n = ::read(file.descriptor(), block, sizeof block);
        if (n == 0) break;
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        // Checked before appending: with maxBytes 100000 and a reported size of 0, a first block
        // of 65536 bytes passes, and a second full one would make 131072 and is refused.
        if (bytes.size() + n > maxBytes) {
            if (tooLarge) *tooLarge = true;
            return false;
        }
        bytes.append(block, static_cast<qsizetype>(n));
    }
    *out = std::move(bytes);
    return true;
}

}  // namespace kvl
