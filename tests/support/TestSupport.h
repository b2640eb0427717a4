#pragma once
// Helpers shared by the tests: temporary folders, fixture files made with Debian's tools, and
// running the built programs.
#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

namespace kvltest {

// The folder of the built programs (and the files that ship beside them).
QString binDir();
QString sourceDir();

// Runs a program with arguments (no shell); returns its exit code, -1 when it could not start.
// Output (stdout and stderr merged) goes to *output when given.
int run(const QString& program, const QStringList& args, QByteArray* output = nullptr,
        int timeoutMs = 120000);

// Runs a program with arguments given as bytes, as a file name on Linux is (it need not be UTF-8),
// with this process's environment, while this thread's event loop keeps running (the test may
// host a window the program talks to). Returns its exit code; -1 when it could not start or did
// not end within timeoutMs (it is then killed).
int runWithByteArguments(const QString& program, const QList<QByteArray>& args,
                         int timeoutMs = 120000);

// True when a program is on PATH (a test that needs it is skipped otherwise).
bool haveProgram(const QString& name);

// Makes an audio file with ffmpeg from a sine tone: seconds long, at the given frequency.
// Extra ffmpeg output options (codec, metadata) come before the path. False on failure.
bool makeTone(const QString& path, double seconds, int frequency = 440,
              const QStringList& outputOptions = {}, int sampleRate = 44100, int channels = 2);

bool writeFile(const QString& path, const QByteArray& bytes);
QByteArray readFile(const QString& path);

// Gives a file or folder a name in bytes that text cannot hold (no UTF-8; Qt cannot make such a
// name), and its old name back when it goes, so that Qt can remove the test's folder.
class BytesName {
public:
    BytesName(const QString& from, const QByteArray& to);
    ~BytesName();
    BytesName(const BytesName&) = delete;
    BytesName& operator=(const BytesName&) = delete;
    bool ok() const { return ok_; }

private:
    QByteArray from_, to_;
    bool ok_ = false;
};

// Runs body while files of this process may grow to at most bytes (SIGXFSZ ignored): a write past
// the limit comes up short, as on a full disk.
void withFileSizeLimit(qint64 bytes, const std::function<void()>& body);

}  // namespace kvltest
