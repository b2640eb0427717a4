#include "player/tags/FileReplacement.h"

#include <fcntl.h>
#include <unistd.h>

#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <utility>

namespace kvl {

namespace {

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

}  // namespace

FileReplacement::FileReplacement(const QString& target) : target_(target) {}

FileReplacement::~FileReplacement() {
    discard();
}

void FileReplacement::discard() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
    if (!newPath_.isEmpty()) ::unlink(QFile::encodeName(newPath_).constData());
    newPath_.clear();
}

bool FileReplacement::begin(bool copyContents) {
    discard();
    const QString real = QFileInfo(target_).canonicalFilePath();
    if (real.isEmpty()) return false;
    target_ = real;
    // Opened for writing although only read: a file the user may not change is not replaced,
    // even where the folder would allow the rename.
    const int old = ::open(QFile::encodeName(target_).constData(), O_RDWR | O_CLOEXEC);
    if (old < 0) return false;
    if (::fstat(old, &old_) != 0 || !S_ISREG(old_.st_mode)) {
        ::close(old);
        return false;
    }
    const QFileInfo info(target_);
    QByteArray name = QFile::encodeName(info.absolutePath() + QStringLiteral("/.") +
                                        info.fileName() + QStringLiteral(".XXXXXX"));
    fd_ = ::mkostemp(name.data(), O_CLOEXEC);
    if (fd_ < 0) {
        ::close(old);
        return false;
    }
    newPath_ = QFile::decodeName(name);
    const bool copied = !copyContents || copyAll(old, fd_);
    ::close(old);
    if (!copied || ::lseek(fd_, 0, SEEK_SET) != 0) {
        discard();
        return false;
    }
    return true;
}

bool FileReplacement::commit(bool keepTimes) {
    if (fd_ < 0) return false;
    // The owner first: changing it clears the set-id bits that the mode then puts back.
    if (::fchown(fd_, old_.st_uid, old_.st_gid) != 0) (void)::fchown(fd_, uid_t(-1), old_.st_gid);
    bool ok = ::fchmod(fd_, old_.st_mode & 07777) == 0;
    if (ok && keepTimes) {
        const timespec times[2] = {old_.st_atim, old_.st_mtim};
        ok = ::futimens(fd_, times) == 0;
    }
    ok = ok && ::fsync(fd_) == 0;
    ok = ::close(std::exchange(fd_, -1)) == 0 && ok;
    ok = ok && ::rename(QFile::encodeName(newPath_).constData(),
                        QFile::encodeName(target_).constData()) == 0;
    if (!ok) {
        discard();
        return false;
    }
    newPath_.clear();
    // The rename itself made durable.
    const int folder = ::open(QFile::encodeName(QFileInfo(target_).absolutePath()).constData(),
                              O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder >= 0) {
        (void)::fsync(folder);
        ::close(folder);
    }
    return true;
}

}  // namespace kvl
