/*
 * Runs the two converter programs as real child processes and judges them by their exit codes and
 * by the window that can be looked up. The single test is one sequence: refused starts, a running
 * video converter that blocks both programs, messages and a close, and last the audio converter.
 * The order matters because each step needs the state that the one before it left behind.
 */
#include <gtest/gtest.h>

#include <QFileInfo>
#include <QProcess>
#include <QTest>

#include "converters/ConverterKind.h"
#include "platform/core/Paths.h"
#include "platform/messaging/WindowMessages.h"
#include "tests/support/TestSupport.h"

using namespace kvl::converter;

namespace {

QString program(const char* name) {
    return kvltest::binDir() + QLatin1Char('/') + QString::fromLatin1(name);
}

std::optional<kvl::WindowRef> converterWindow(ConverterKind kind) {
    return kvl::findWindow(QString::fromLatin1(kWindowClass), windowCaption(kind));
}

// The length is in bytes: the 11 UTF-16 units of "/v/clip.mkv" give 22 bytes, and the two zero
// bytes that end the text make 24.
QByteArray utf16z(const QString& s) {
    QByteArray out(reinterpret_cast<const char*>(s.utf16()), s.size() * 2);
    return out.append(2, '\0');
}

}  // namespace

TEST(ConverterStartup, OnlyOneConverterOfEitherKindRunsAndOnlyWithStart) {
    // Without "-start" a converter ends at once and shows nothing.
    EXPECT_EQ(kvltest::run(program("tonesmith"), {}, nullptr, 30000), 0);
    // The switch is matched by case, so "-START" counts as no switch.
    EXPECT_EQ(kvltest::run(program("framesmith"), {QStringLiteral("-START")}, nullptr, 30000), 0);
    EXPECT_FALSE(converterWindow(ConverterKind::Audio).has_value());

    QProcess video;
    video.start(program("framesmith"), {QStringLiteral("-start")});
    ASSERT_TRUE(video.waitForStarted());
    // waitForStarted only tells that the process exists. Its window comes later, so the lookup is
    // polled.
    ASSERT_TRUE(
        QTest::qWaitFor([] { return converterWindow(ConverterKind::Video).has_value(); }, 30000));

    // While it runs, neither converter starts a second time.
    EXPECT_EQ(kvltest::run(program("tonesmith"), {QStringLiteral("-start")}, nullptr, 30000), 0);
    EXPECT_EQ(kvltest::run(program("framesmith"), {QStringLiteral("-start")}, nullptr, 30000), 0);
    EXPECT_FALSE(converterWindow(ConverterKind::Audio).has_value());

    // The player's messages reach the running window; WM_CLOSE ends it, and it writes its presets.
    const std::optional<kvl::WindowRef> window = converterWindow(ConverterKind::Video);
    ASSERT_TRUE(window.has_value());
    // The equal process id proves that the window found belongs to this child.
    EXPECT_EQ(window->pid, video.processId());
    EXPECT_EQ(
        kvl::sendCopyData(*window, kConverterCopyDataCode, utf16z(QStringLiteral("/v/clip.mkv"))),
        0);
    kvl::WindowMessage close;
    close.message = kvl::WM_CLOSE;
    kvl::sendMessage(*window, close);
    ASSERT_TRUE(video.waitForFinished(30000));
    EXPECT_EQ(video.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(video.exitCode(), 0);
    EXPECT_TRUE(QFileInfo::exists(kvl::dataFile(QStringLiteral("framesmith.ini"))));

    // Once it has ended, the other converter may start.
    QProcess audio;
    audio.start(program("tonesmith"), {QStringLiteral("-start")});
    ASSERT_TRUE(
        QTest::qWaitFor([] { return converterWindow(ConverterKind::Audio).has_value(); }, 30000));
    kvl::sendMessage(*converterWindow(ConverterKind::Audio), close);
    ASSERT_TRUE(audio.waitForFinished(30000));
    EXPECT_EQ(audio.exitCode(), 0);
}
