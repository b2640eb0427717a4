#include "platform/messaging/NamedMutex.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <QElapsedTimer>
#include <QFile>
#include <QThread>

#include "platform/core/Paths.h"

namespace kvl {

namespace {
// Empty when there is no private runtime folder.
QString lockName(const QString& name) {
    const QString folder = runtimeFolder();
    if (folder.isEmpty()) return {};
    QString safe;
    for (QChar c : name)
        safe += (c.isLetterOrNumber() || c == u'-' || c == u'_' || c == u'.') ? c : u'_';
    return folder + QLatin1Char('/') + safe + QStringLiteral(".lock");
}
}  // namespace

NamedMutex::NamedMutex(const QString& name) {
    const QString file = lockName(name);
    if (file.isEmpty()) return;
    const QByteArray path = QFile::encodeName(file);
    fd_ = ::open(path.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd_ < 0) return;
    if (::flock(fd_, LOCK_EX | LOCK_NB) == 0) {
        existed_ = false;
        ::flock(fd_, LOCK_SH);  // downgrade: later starts see us as a holder
        return;
    }
    existed_ = true;
    // Join the holders. Another starter may hold the exclusive lock for a moment.
    QElapsedTimer t;
    t.start();
    while (::flock(fd_, LOCK_SH | LOCK_NB) != 0 && t.elapsed() < 2000) QThread::msleep(5);
}

NamedMutex::~NamedMutex() {
    if (fd_ >= 0) ::close(fd_);
}

bool NamedMutex::waitUntilSoleHolder(int timeoutMs) {
    if (fd_ < 0) return true;
    QElapsedTimer t;
    t.start();
    while (true) {
        if (::flock(fd_, LOCK_EX | LOCK_NB) == 0) {
            ::flock(fd_, LOCK_SH);
            return true;
        }
        // A failed conversion may have dropped our shared lock: take it again.
        ::flock(fd_, LOCK_SH);
        if (t.elapsed() >= timeoutMs) return false;
        QThread::msleep(20);
    }
}

}  // namespace kvl
