/*
 * Runs batches through ConversionRun and checks its counts, its signals and the files left on
 * disk. Most tests use the FakeFfmpeg fixture: its mode decides how the started program behaves,
 * and its log grows by a line per start, which lets a test prove that a program was not started.
 * The last test converts generated media with the installed ffmpeg and examines the results with
 * ffprobe. Rows are known by ids, which a lookup function turns into jobs. Work goes on in the
 * event loop after start() returns, so tests that call it directly create their signal spies first
 * and then wait on them.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSignalSpy>
#include <QTemporaryDir>

#include "converters/CommandBuilder.h"
#include "converters/ConversionRun.h"
#include "tests/converters/FakeFfmpeg.h"
#include "tests/support/TestSupport.h"

using namespace kvl::converter;

TEST_F(FakeFfmpeg, ProgressFollowsDurationAndTimeLines) {
    ConversionRun run;
    QStringList durations;
    QStringList percents;
    QStringList positions;
    QObject::connect(&run, &ConversionRun::progressChanged, [&] {
        // The texts are collected at each change because the display is reset when the file is
        // done; reading them after the batch would find only the resting values.
        durations.append(run.progress().durationText);
        percents.append(run.progress().percentText);
        positions.append(run.progress().positionText);
    });
    const QString a = input(QStringLiteral("a.wav"));
    const BatchSummary s = runBatch(run, {job(a, work_.filePath(QStringLiteral("a.mp3")))});
    EXPECT_EQ(s.converted, 1);
    EXPECT_TRUE(durations.contains(QStringLiteral("00:03:25")));
    EXPECT_TRUE(positions.contains(QStringLiteral("00:01:00")));
    // The duration 00:03:25 is 205 seconds and the position 00:01:00 is 60, so 60 * 100 / 205 =
    // 29.27, shown as 29%.
    EXPECT_TRUE(percents.contains(QStringLiteral("29%")));
    // The display rests again once the file is done; the bar keeps the duration as its maximum.
    EXPECT_EQ(run.progress().percentText, QStringLiteral("0%"));
    EXPECT_EQ(run.progress().durationText, QStringLiteral("00:00:00"));
    EXPECT_EQ(run.progress().maximum, 205);
    // One start, with the job's arguments passed on unchanged and in order.
    EXPECT_EQ(log(), (QStringList{QStringLiteral("-y -i %1 %2").arg(a, work_.filePath("a.mp3"))}));
}

TEST_F(FakeFfmpeg, AFailedRowIsMarkedAndItsLastWordsAreRead) {
    setMode("fail");
    ConversionRun run;
    QStringList console;
    QList<RowResult> results;
    QObject::connect(&run, &ConversionRun::consoleLines,
                     [&](const QStringList& l) { console += l; });
    QObject::connect(&run, &ConversionRun::rowFinished,
                     [&](quint64, RowResult r) { results.append(r); });
    const BatchSummary s = runBatch(run, {job(input("a.wav"), work_.filePath("a.mp3")),
                                          job(input("b.wav"), work_.filePath("b.mp3"))});
    EXPECT_EQ(s.failed, 2);
    EXPECT_EQ(s.converted, 0);
    // A failed row does not end the batch: the second row is started too and reports its own
    // result.
    EXPECT_EQ(results, (QList<RowResult>{RowResult::Failed, RowResult::Failed}));
    EXPECT_TRUE(console.contains(QStringLiteral("Unable to find a suitable output format")));
    EXPECT_EQ(log().size(), 2);
}

TEST_F(FakeFfmpeg, StopEndsTheChildDeletesItsOutputAndStartsNothingMore) {
    setMode("hang");
    ConversionRun run;
    const QString out = work_.filePath(QStringLiteral("a.mp3"));
    QSignalSpy done(&run, &ConversionRun::finished);
    QObject::connect(&run, &ConversionRun::progressChanged, [&] {
        // stop() is called from inside a signal handler of the same run, so it must cope with
        // being entered while progress is being reported.
        if (run.progress().position == 2) run.stop();
    });
    const QList<ConversionJob> jobs = {job(input("a.wav"), out),
                                       job(input("b.wav"), work_.filePath("b.mp3"))};
    // Ids start at 1 and the list at 0, hence id - 1. The lambda holds its own copy of the jobs,
    // so later lookups do not depend on the local list.
    ASSERT_TRUE(run.start({1, 2}, [jobs](quint64 id) { return std::optional(jobs[id - 1]); }));
    ASSERT_TRUE(done.wait(20000));
    const auto s = done.first().first().value<BatchSummary>();
    EXPECT_TRUE(s.stopped);
    EXPECT_EQ(s.converted, 0);
    EXPECT_FALSE(QFileInfo::exists(out));
    // One line in the log: the second job was still waiting when the stop came and was never
    // started.
    EXPECT_EQ(log().size(), 1);
    EXPECT_FALSE(run.isRunning());
}

TEST_F(FakeFfmpeg, OutputsThatWouldOverwriteAnInputOrEachOtherAreSkipped) {
    ConversionRun run;
    QStringList console;
    QObject::connect(&run, &ConversionRun::consoleLines,
                     [&](const QStringList& l) { console += l; });
    const QString a = input(QStringLiteral("a.mp3"));
    // The folder has to exist, since the system resolves "sub/.." only through a real folder.
    QDir(work_.path()).mkdir(QStringLiteral("sub"));
    // The link leads back to the work folder, so link/a.mp3 and a.mp3 are one file under two
    // spellings, which comparing path texts would miss.
    QFile::link(work_.path(), work_.filePath(QStringLiteral("link")));
    const QString b = input(QStringLiteral("b.wav"));
    const QString c = input(QStringLiteral("b.flac"));
    const BatchSummary s = runBatch(
        run, {job(a, work_.filePath(QStringLiteral("sub/../a.mp3"))),  // the input itself
              job(a, work_.filePath(QStringLiteral("link/a.mp3"))),    // through a link
              job(b, work_.filePath(QStringLiteral("out.mp3"))),
              job(c, work_.filePath(QStringLiteral("sub/../out.mp3")))});  // same output again
    // The first two jobs would write over their own input, and the fourth would write over the
    // third's out.mp3. Only the third is converted, giving 3 skipped and 1 converted.
    EXPECT_EQ(s.skipped, 3);
    EXPECT_EQ(s.converted, 1);
    // The input still has its first content, so the skip came before anything was written.
    EXPECT_EQ(kvltest::readFile(a), QByteArray("input"));
    EXPECT_EQ(log().size(), 1);
    EXPECT_EQ(console.filter(QStringLiteral("Skipped")).size(), 3);
}

TEST_F(FakeFfmpeg, MissingFfmpegEndsTheBatchAndSaysSo) {
    // The search path is cut down to the work folder, where no ffmpeg is found.
    qputenv("PATH", work_.path().toLocal8Bit());
    ConversionRun run;
    QStringList status;
    QObject::connect(&run, &ConversionRun::statusChanged,
                     [&](const QString& t) { status.append(t); });
    const BatchSummary s = runBatch(run, {job(input("a.wav"), work_.filePath("a.mp3")),
                                          job(input("b.wav"), work_.filePath("b.mp3"))});
    EXPECT_TRUE(s.programMissing);
    // Two jobs were given but one failure is counted: the batch ends at the first row, since the
    // next would fail for the same reason.
    EXPECT_EQ(s.failed, 1);
    ASSERT_FALSE(status.isEmpty());
    EXPECT_TRUE(status.last().contains(QStringLiteral("ffmpeg was not found")));
}

TEST_F(FakeFfmpeg, ASecondStartIsRefusedWhileABatchRuns) {
    setMode("hang");
    ConversionRun run;
    const QList<ConversionJob> jobs = {job(input("a.wav"), work_.filePath("a.mp3"))};
    QSignalSpy started(&run, &ConversionRun::rowStarted);
    ASSERT_TRUE(run.start({1}, [jobs](quint64 id) { return std::optional(jobs[id - 1]); }));
    // The refusal must come at once, even though the first row has not been reported as started
    // yet.
    EXPECT_FALSE(run.start({1}, [jobs](quint64 id) { return std::optional(jobs[id - 1]); }));
    ASSERT_TRUE(started.wait(10000));
    run.stop();
    // The run counts as ended as soon as stop() returns, without another pass through the event
    // loop.
    EXPECT_FALSE(run.isRunning());
}

TEST(RealFfmpeg, ConvertsOneVideoAndThreeAudioFormats) {
    if (!kvltest::haveProgram(QStringLiteral("ffmpeg")) ||
        !kvltest::haveProgram(QStringLiteral("ffprobe"))) {
        GTEST_SKIP() << "ffmpeg is not installed";
    }
    QTemporaryDir dir;
    const QString tone = dir.filePath(QStringLiteral("tone.wav"));
    ASSERT_TRUE(kvltest::makeTone(tone, 1.0));
    const QString clip = dir.filePath(QStringLiteral("clip.avi"));
    // The clip gets a picture of 160x120 and a sine tone, so the checks below can tell a resized
    // picture from a copied one and can see that the sound was kept.
    ASSERT_EQ(kvltest::run(QStringLiteral("ffmpeg"),
                           {"-nostdin", "-v", "error", "-y", "-f", "lavfi", "-i",
                            "testsrc=size=160x120:rate=10:duration=1", "-f", "lavfi", "-i",
                            "sine=duration=1", "-shortest", clip}),
              0);
    const QString out = dir.filePath(QStringLiteral("out"));
    QDir().mkpath(out);
    const QDateTime now = QDateTime::currentDateTime();
    QList<ConversionJob> jobs;
    // The builder's result is carried over into a job here, so this test covers both halves
    // together: settings to arguments, and arguments to a finished file.
    auto addJob = [&](const QString& in, const ConversionCommand& cmd) {
        jobs.append({in, QFileInfo(in).fileName(), cmd.arguments, cmd.outputPath, cmd.outputText});
    };
    VideoSettings v;
    v.output.saveTo = out;
    v.format = 3;  // MKV
    v.width = 4;   // 320
    v.height = 6;  // 240
    addJob(clip, buildVideoCommand(v, clip, 1, now));
    for (int format : {0, 1, 7}) {  // MP3, FLAC, OGG
        AudioSettings a;
        a.output.saveTo = out;
        a.format = format;
        a.sampleRate = 6;  // 48000 Hz
        a.channels = 0;    // mono
        addJob(tone, buildAudioCommand(a, tone, 1, now));
    }
    ConversionRun run;
    QSignalSpy done(&run, &ConversionRun::finished);
    // The four ids follow the order of adding: 1 is the clip, 2 to 4 are the tone as MP3, FLAC and
    // OGG. The list is copied into the lambda at this point, so it must be complete by now.
    run.start({1, 2, 3, 4}, [jobs](quint64 id) { return std::optional(jobs[id - 1]); });
    ASSERT_TRUE(done.wait(120000));
    EXPECT_EQ(done.first().first().value<BatchSummary>().converted, 4);

    // Gives ffprobe's answer as key=value lines without section wrappers, so the checks can look
    // for plain text such as "width=320".
    auto probe = [](const QString& path, const QString& entries) {
        QByteArray o;
        kvltest::run(QStringLiteral("ffprobe"),
                     {"-v", "error", "-show_entries", entries, "-of", "default=nw=1", path}, &o);
        return QString::fromUtf8(o);
    };
    const QString mkv = probe(out + "/clip.mkv",
                              QStringLiteral("stream=codec_type,width,height:format=format_name"));
    // ffprobe names this container by a list of names that begins with matroska, so the check
    // looks for the beginning only.
    EXPECT_TRUE(mkv.contains(QStringLiteral("format_name=matroska"))) << mkv.toStdString();
    EXPECT_TRUE(mkv.contains(QStringLiteral("width=320"))) << mkv.toStdString();
    EXPECT_TRUE(mkv.contains(QStringLiteral("height=240"))) << mkv.toStdString();
    EXPECT_TRUE(mkv.contains(QStringLiteral("codec_type=audio")));
    const struct {
        const char* file;
        // This is the codec inside the file, which need not match the extension: .ogg holds
        // vorbis.
        const char* codec;
    } audio[] = {{"/tone.mp3", "mp3"}, {"/tone.flac", "flac"}, {"/tone.ogg", "vorbis"}};
    for (const auto& a : audio) {
        const QString info =
            probe(out + a.file, QStringLiteral("stream=codec_name,sample_rate,channels"));
        EXPECT_TRUE(info.contains(QStringLiteral("codec_name=") + a.codec))
            << a.file << info.toStdString();
        // Together with the channel check below, this shows that choices 6 and 0 reached the
        // encoder as 48000 Hz and one channel in each of the three formats.
        EXPECT_TRUE(info.contains(QStringLiteral("sample_rate=48000"))) << a.file;
        EXPECT_TRUE(info.contains(QStringLiteral("channels=1"))) << a.file;
    }
}
