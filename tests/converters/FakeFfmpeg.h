/*
 * Writes a shell script named ffmpeg into a temporary folder, so that conversions run as real
 * processes with a chosen outcome. Test and script talk through the environment and files:
 * FAKE_MODE picks the branch, and each start appends its arguments to the file that log() reads
 * back. SetUp has to come before a process is started, since a child inherits the environment of
 * that moment.
 */
#pragma once
// A stand-in for ffmpeg put first on PATH for the converter tests, and the fixture that installs
// it.
#include <gtest/gtest.h>

#include <QFile>
#include <QFileInfo>
#include <QSignalSpy>
#include <QTemporaryDir>

#include "converters/ConversionRun.h"
#include "tests/support/TestSupport.h"

// QSignalSpy keeps signal arguments as QVariant, and value<BatchSummary>() in runBatch needs the
// type declared for that.
Q_DECLARE_METATYPE(kvl::converter::BatchSummary)

using namespace kvl::converter;

// A stand-in for ffmpeg, first on PATH: what it prints and how it ends is chosen by FAKE_MODE.
inline constexpr char kFakeFfmpeg[] = R"(#!/bin/sh
for a; do out="$a"; done
echo "$@" >> "$FAKE_LOG"
case "$FAKE_MODE" in
ok)
  printf 'Input #0, wav\n  Metadata:\n    creation_time   : 2020-01-01\n  Duration: 00:03:25.12, start: 0\n'
  printf 'size=0kB time=00:00:30.00 bitrate=1\r'
  echo converted > "$out"
  printf 'size=1kB time=00:01:00.00 bitrate=1\n';;
fail)
  printf 'Unable to find a suitable output format\n'
  exit 1;;
hang)
  printf '  Duration: 00:00:10.00, start\nsize=1 time=00:00:02.00 bitrate=1\n'
  echo partial > "$out"
  exec sleep 60;;
esac
)";

class FakeFfmpeg : public ::testing::Test {
protected:
    void SetUp() override {
        savedPath_ = qgetenv("PATH");
        ASSERT_TRUE(kvltest::writeFile(bin_.filePath(QStringLiteral("ffmpeg")), kFakeFfmpeg));
        QFile::setPermissions(bin_.filePath(QStringLiteral("ffmpeg")),
                              QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        // The old PATH stays behind the new folder because the script itself needs programs such
        // as sleep.
        qputenv("PATH", bin_.path().toLocal8Bit() + ':' + savedPath_);
        qputenv("FAKE_LOG", work_.filePath(QStringLiteral("log")).toLocal8Bit());
        setMode("ok");
    }
    void TearDown() override {
        qputenv("PATH", savedPath_);
        qunsetenv("FAKE_MODE");
    }
    static void setMode(const char* mode) { qputenv("FAKE_MODE", mode); }

    QString input(const QString& name) {
        const QString path = work_.filePath(name);
        kvltest::writeFile(path, "input");
        return path;
    }
    // The output has to be the last argument, because the script writes to whatever comes last.
    ConversionJob job(const QString& in, const QString& out) {
        return {in,
                QFileInfo(in).fileName(),
                {QStringLiteral("-y"), QStringLiteral("-i"), in, out},
                out,
                QFileInfo(out).fileName()};
    }
    // Runs a batch over the jobs (row id = index + 1) and waits for its end.
    BatchSummary runBatch(ConversionRun& run, const QList<ConversionJob>& jobs) {
        QList<quint64> ids;
        for (qsizetype i = 0; i < jobs.size(); ++i) ids.append(static_cast<quint64>(i + 1));
        QSignalSpy done(&run, &ConversionRun::finished);
        // Ids start at 1, so id 1 leads back to jobs[0].
        EXPECT_TRUE(run.start(ids, [jobs](quint64 id) { return std::optional(jobs[id - 1]); }));
        EXPECT_TRUE(done.wait(20000));
        // After a timeout the spy is empty, and a default summary is returned instead of reading
        // an entry that is not there.
        return done.isEmpty() ? BatchSummary() : done.first().first().value<BatchSummary>();
    }
    QStringList log() {
        return QString::fromUtf8(kvltest::readFile(work_.filePath(QStringLiteral("log"))))
            .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    }

    QTemporaryDir bin_;
    QTemporaryDir work_;
    QByteArray savedPath_;
};
