/*
 * Runs programs, makes files and changes process-wide limits for the tests. There are two ways to
 * run a program: run() blocks the calling thread until the program ends, while
 * runWithByteArguments() keeps the event loop turning and passes its arguments on byte for byte.
 * BytesName and withFileSizeLimit each make a temporary change and undo it afterwards.
 */
#include "TestSupport.h"

#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTest>
#include <csignal>
#include <cstdio>
#include <vector>

extern char** environ;

namespace kvltest {

QString binDir() { return QStringLiteral(KVL_BIN_DIR); }
QString sourceDir() { return QStringLiteral(KVL_SOURCE_DIR); }

int run(const QString& program, const QStringList& args, QByteArray* output, int timeoutMs) {
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(program, args);
    if (!p.waitForStarted()) return -1;
    // A program that reads its standard input sees the end of it at once instead of waiting until
    // the timeout.
    p.closeWriteChannel();
    // No events are handled during this wait, so a program that needs an answer from this thread
    // would run into the timeout.
    if (!p.waitForFinished(timeoutMs)) {
        p.kill();
        p.waitForFinished();
        return -1;
    }
    if (output) *output = p.readAll();
    // A crash gives -1, the same as a failed start or a timeout.
    return p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
}

int runWithByteArguments(const QString& program, const QList<QByteArray>& args, int timeoutMs) {
    const QByteArray path = QFile::encodeName(program);
    // argv holds pointers into path and the arrays in args, which both outlive the spawn. The list
    // must end with a null pointer.
    std::vector<char*> argv{const_cast<char*>(path.constData())};
    for (const QByteArray& a : args) argv.push_back(const_cast<char*>(a.constData()));
    argv.push_back(nullptr);
    pid_t pid = 0;
    if (posix_spawn(&pid, path.constData(), nullptr, nullptr, argv.data(), environ) != 0) return -1;
    int status = 0;
    // With WNOHANG, waitpid returns 0 while the child runs and its pid once it has ended, which
    // also collects its status.
    const bool ended =
        QTest::qWaitFor([&] { return ::waitpid(pid, &status, WNOHANG) == pid; }, timeoutMs);
    if (!ended) {
        ::kill(pid, SIGKILL);
        ::waitpid(pid, &status, 0);
        return -1;
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

BytesName::BytesName(const QString& from, const QByteArray& to)
    : from_(QFile::encodeName(from)), to_(to) {
    // Both names go to rename() as raw bytes, so to must be a whole path, not just a new last
    // part.
    ok_ = std::rename(from_.constData(), to_.constData()) == 0;
}

BytesName::~BytesName() {
    // Renames back only what the constructor managed to rename.
    if (ok_) std::rename(to_.constData(), from_.constData());
}

bool haveProgram(const QString& name) { return !QStandardPaths::findExecutable(name).isEmpty(); }

bool makeTone(const QString& path, double seconds, int frequency, const QStringList& outputOptions,
              int sampleRate, int channels) {
    QStringList args = {QStringLiteral("-nostdin"), QStringLiteral("-v"), QStringLiteral("error"),
                        QStringLiteral("-y"), QStringLiteral("-f"), QStringLiteral("lavfi"),
                        QStringLiteral("-i"),
                        QStringLiteral("sine=frequency=%1:sample_rate=%2:duration=%3")
                            .arg(frequency)
                            .arg(sampleRate)
                            .arg(seconds),
                        QStringLiteral("-ac"), QString::number(channels)};
    args += outputOptions;
    args.append(path);
    QDir().mkpath(QFileInfo(path).absolutePath());
    return run(QStringLiteral("ffmpeg"), args) == 0 && QFileInfo::exists(path);
}

bool writeFile(const QString& path, const QByteArray& bytes) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

QByteArray readFile(const QString& path) {
    QFile f(path);
    // A file that cannot be opened gives the same empty result as an empty one.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void withFileSizeLimit(qint64 bytes, const std::function<void()>& body) {
    rlimit saved{};
    getrlimit(RLIMIT_FSIZE, &saved);
    rlimit tight = saved;
    // Only the soft limit is lowered. The hard limit stays as it was, so the process may raise the
    // soft one again afterwards.
    tight.rlim_cur = static_cast<rlim_t>(bytes);
    // Must come before the limit is set: by default SIGXFSZ ends the process. For the same reason
    // the old handler returns only after the old limit.
    const auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
    setrlimit(RLIMIT_FSIZE, &tight);
    body();
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, previousHandler);
}

}  // namespace kvltest
