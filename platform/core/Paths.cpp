#include "platform/core/Paths.h"

#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFileInfo>
#include <QMutex>
#include <QStandardPaths>
#include <algorithm>

namespace kvl {

QString configHome() {
    const QByteArray env = qgetenv("XDG_CONFIG_HOME");
    if (!env.isEmpty()) return QString::fromLocal8Bit(env);
    return QDir::homePath() + QStringLiteral("/.config");
}

QString dataFolder() {
    return configHome() + QStringLiteral("/KelvoMediaPlayer");
}

QString dataFile(const QString& name) {
    return dataFolder() + QLatin1Char('/') + name;
}

QString executableFolder() {
    const QFileInfo exe(QStringLiteral("/proc/self/exe"));
    return QFileInfo(exe.symLinkTarget()).absolutePath();
}

QString findProgram(const QString& name) {
    const QString beside = executableFolder() + QLatin1Char('/') + name;
    const QFileInfo info(beside);
    if (info.isFile() && info.isExecutable()) return beside;
    return QStandardPaths::findExecutable(name);
}

// Makes the folder, or takes the one that is there, when it is a folder (not a link) of this user
// that nobody else may enter. A folder someone else planted is never used for our sockets and
// locks; nor is one whose mode lets others in, since they may have put things in it.
static bool makePrivateFolder(const QString& path) {
    const QByteArray native = QFile::encodeName(path);
    if (::mkdir(native.constData(), 0700) != 0 && errno != EEXIST) return false;
    struct stat st {};
    if (::lstat(native.constData(), &st) != 0) return false;
    return S_ISDIR(st.st_mode) && st.st_uid == ::getuid() && (st.st_mode & 0777) == 0700;
}

QString runtimeFolder() {
    const QByteArray env = qgetenv("XDG_RUNTIME_DIR");
    QString folder;
    if (!env.isEmpty()) {
        folder = QString::fromLocal8Bit(env) + QStringLiteral("/KelvoMediaPlayer");
    } else {
        folder = QStringLiteral("/tmp/KelvoMediaPlayer-%1").arg(::getuid());
    }
    if (makePrivateFolder(folder)) return folder;
    static QMutex warnedLock;
    static QString warned;
    const QMutexLocker locker(&warnedLock);
    if (warned != folder) {
        warned = folder;
        qWarning(
            "Not using %s: it is not a folder of this user that only this user may enter; "
            "other instances and programs cannot be reached",
            qPrintable(folder));
    }
    return {};
}

QString GetFileExtension(const QString& path) {
    const qsizetype dot = path.lastIndexOf(QLatin1Char('.'));
    if (dot < 0) return {};
    return path.mid(dot + 1).toLower();
}

bool nameLess(const QString& a, const QString& b) {
    const int c = a.compare(b, Qt::CaseInsensitive);
    return c != 0 ? c < 0 : a < b;
}

QStringList sortedNames(QStringList names) {
    std::stable_sort(names.begin(), names.end(), nameLess);
    return names;
}

}  // namespace kvl
