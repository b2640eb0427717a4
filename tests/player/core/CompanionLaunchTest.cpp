// Starting the companion and outside programs: stub programs record the arguments they were
// started with, and a window of this process stands in for a converter's window.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include "StubPrograms.h"
#include "TestSupport.h"
#include "platform/messaging/WindowMessages.h"
#include "platform/shell/Programs.h"
#include "player/core/CompanionLaunch.h"

// The text after the last dot is matched against the masks without regard to case, so B.MP3 counts
// as audio. A name with no extension, or with nothing after its dot, goes to the video converter.
TEST(CompanionPrograms, ConverterChoiceFollowsTheAudioMasks) {
    const QString masks = QStringLiteral("*.mp3; *.flac");
    const struct {
        const char* path;
        kvl::ConverterChoice choice;
    } cases[] = {
        {"/m/a.flac", kvl::ConverterChoice::Audio},
        {"/m/B.MP3", kvl::ConverterChoice::Audio},
        {"/m/film.mkv", kvl::ConverterChoice::Video},
        {"/m/no extension", kvl::ConverterChoice::Video},
        {"/m/dot.", kvl::ConverterChoice::Video},
    };
    for (const auto& c : cases)
        EXPECT_EQ(kvl::converterFor(QString::fromUtf8(c.path), masks), c.choice) << c.path;
    // With no masks nothing can match, so even a FLAC file goes to the video converter.
    EXPECT_EQ(kvl::converterFor(QStringLiteral("/m/a.flac"), QString()),
              kvl::ConverterChoice::Video);
}

// Artist and title are joined with every blank turned into a plus sign. The folder is the path cut
// after its last slash, with each blank written as #*0+##, so no argument holds a blank.
TEST(CompanionPrograms, CoverDownloadGetsQueryAndFolderWithoutBlanks) {
    EXPECT_EQ(kvl::coverArguments(QStringLiteral("Grey Owls"), QStringLiteral("Long Road"),
                                  QStringLiteral("/My Music/Grey Owls/01 song.flac")),
              (QStringList{QStringLiteral("-start"), QStringLiteral("Grey+Owls+Long+Road"),
                           QStringLiteral("/My#*0+##Music/Grey#*0+##Owls/")}));
}

TEST(CompanionPrograms, LyricsAddressEscapesTheFields) {
    // The blanks around the artist are trimmed, while those inside the title must survive as %20.
    const QUrl url = kvl::lyricsAddress(QStringLiteral("https://lyrics.example.org/wiki/"),
                                        QStringLiteral(" AC/DC "), QStringLiteral("What? #1 & Co"));
    // The slash in AC/DC becomes %2F, so the artist does not split into two path segments. The
    // colon between artist and title is the separator and stays as it is.
    EXPECT_EQ(url.toEncoded(),
              QByteArray("https://lyrics.example.org/wiki/AC%2FDC:What%3F%20%231%20%26%20Co"));
    EXPECT_EQ(url.path(QUrl::FullyEncoded), QByteArray("/wiki/AC%2FDC:What%3F%20%231%20%26%20Co"));
    // An unescaped question mark would begin a query and an unescaped # a fragment, and either
    // would cut the title short. Both parts being empty shows that the whole title stayed in the
    // path.
    EXPECT_TRUE(url.query().isEmpty());
    EXPECT_TRUE(url.fragment().isEmpty());
}

// A true result only says that a program was started. The arguments recorded by the stubs show
// that it was the right one and what it was given.
TEST(CompanionPrograms, ProgramsStartWithTheirArguments) {
    kvltest::StubPrograms stubs;
    for (const char* name : {"tonesmith", "framesmith", "klvRadio", "needlegauge",
                             "KelvoMediaPlayer", "sleevefetch", "xdg-open"})
        stubs.add(QString::fromLatin1(name));

    ASSERT_TRUE(kvl::startConverter(kvl::ConverterChoice::Audio));
    ASSERT_TRUE(kvl::startConverter(kvl::ConverterChoice::Video));
    ASSERT_TRUE(kvl::startRadio());
    ASSERT_TRUE(kvl::startLevelMeter());
    ASSERT_TRUE(kvl::startNewPlayer());
    ASSERT_TRUE(kvl::startCoverDownload(QStringLiteral("Grey Owls"), QStringLiteral("Long Road"),
                                        QStringLiteral("/My Music/x.flac")));
    // The address goes to xdg-open, which is a stub here, so the test opens no browser.
    ASSERT_TRUE(kvl::openLyrics(QStringLiteral("https://lyrics.example.org/wiki/"),
                                QStringLiteral(" AC/DC "), QStringLiteral("What? #1 & Co")));

    const QList<QByteArray> start{"-start"};
    EXPECT_EQ(stubs.arguments("tonesmith"), start);
    EXPECT_EQ(stubs.arguments("framesmith"), start);
    EXPECT_EQ(stubs.arguments("klvRadio"), start);
    // The level meter is started with no arguments at all, unlike the converters and the radio.
    EXPECT_EQ(stubs.arguments("needlegauge"), QList<QByteArray>{});
    EXPECT_EQ(stubs.arguments("KelvoMediaPlayer"), QList<QByteArray>{"/N"});
    // The file name x.flac is dropped and only its folder is passed on.
    EXPECT_EQ(stubs.arguments("sleevefetch"),
              (QList<QByteArray>{"-start", "Grey+Owls+Long+Road", "/My#*0+##Music/"}));
    EXPECT_EQ(
        stubs.arguments("xdg-open"),
        QList<QByteArray>{"https://lyrics.example.org/wiki/AC%2FDC:What%3F%20%231%20%26%20Co"});
}

// The same name exists in both places, and removing one copy at a time shows the order: first the
// player's folder, then the stubs' folder, then nothing.
TEST(CompanionPrograms, CompanionsBesideThePlayerComeBeforePath) {
    kvltest::StubPrograms stubs;
    QTemporaryDir beside;
    stubs.add(QStringLiteral("klvRadio"));
    const QString own = stubs.add(QStringLiteral("klvRadio"), beside.path());
    kvl::shell::setProgramFolder(beside.path());
    EXPECT_EQ(kvl::shell::resolveProgram(QStringLiteral("klvRadio")), own);
    QFile::remove(own);
    EXPECT_EQ(kvl::shell::resolveProgram(QStringLiteral("klvRadio")),
              stubs.folder() + QStringLiteral("/klvRadio"));
    QFile::remove(stubs.folder() + QStringLiteral("/klvRadio"));
    // With both copies gone the name resolves to no program, and the start reports false.
    EXPECT_FALSE(kvl::startRadio());
}

TEST(CompanionPrograms, ExternalAppGetsThePathAloneByteForByte) {
    kvltest::StubPrograms stubs;
    // The setting names one program whose path has a blank: it is not split.
    const QString program = stubs.add(QStringLiteral("play er"), stubs.folder() + "/my apps");
    // Quotes, a blank and a non-ASCII letter would each show up if the path were split, unquoted
    // or re-encoded on its way to the program.
    const QString path = QStringLiteral("/music/a \"quoted\" caf\u00e9.flac");
    ASSERT_TRUE(kvl::startExternalApp(program, path));
    EXPECT_EQ(stubs.arguments(QStringLiteral("play er")), QList<QByteArray>{path.toUtf8()});

    // An empty setting and a program that does not exist are both reported as false.
    EXPECT_FALSE(kvl::startExternalApp(QString(), path));
    EXPECT_FALSE(kvl::startExternalApp(stubs.folder() + "/missing program", path));
}

TEST(ConverterHandOff, StartsTheConverterAndSendsEachPathInOrder) {
    kvltest::StubPrograms stubs;
    stubs.add(QStringLiteral("tonesmith"));
    // The window is there before the hand-off starts, so delivery need not wait for one to appear.
    kvltest::FakeConverterWindow converter(kvl::ConverterChoice::Audio);
    QStringList paths{QStringLiteral("/m/1.flac"), QStringLiteral("/m/caf\u00e9 2.flac"),
                      QStringLiteral("/m/3.mp3")};
    auto* handOff = new kvl::ConverterHandOff(kvl::ConverterChoice::Audio, paths);
    QSignalSpy delivered(handOff, &kvl::ConverterHandOff::delivered);
    handOff->start();
    // Delivery may already have happened inside start(), and wait() only sees later signals, so
    // the count is checked first.
    ASSERT_TRUE(delivered.count() == 1 || delivered.wait(5000));
    // The signal carries the number of paths handed over.
    EXPECT_EQ(delivered.first().first().toInt(), 3);
    EXPECT_EQ(converter.received, paths);
    // The converter is started even though a window was already open.
    EXPECT_EQ(stubs.arguments(QStringLiteral("tonesmith")), QList<QByteArray>{"-start"});
}

TEST(ConverterHandOff, WaitsForAWindowThatComesLater) {
    kvltest::StubPrograms stubs;
    stubs.add(QStringLiteral("framesmith"));
    auto* handOff = new kvl::ConverterHandOff(kvl::ConverterChoice::Video, {"/m/a.mkv"});
    QSignalSpy delivered(handOff, &kvl::ConverterHandOff::delivered);
    handOff->start();
    // Several polling intervals pass with the event loop running and no window open; the hand-off
    // must neither deliver nor stop looking.
    QTest::qWait(3 * kvl::ConverterHandOff::kPollIntervalMs);
    EXPECT_EQ(delivered.count(), 0);
    // Only now does a window exist, and the hand-off has to find it without being started again.
    kvltest::FakeConverterWindow converter(kvl::ConverterChoice::Video);
    ASSERT_TRUE(delivered.wait(5000));
    EXPECT_EQ(converter.received, QStringList{QStringLiteral("/m/a.mkv")});
}

TEST(ConverterHandOff, GivesUpWithALineWhenNoWindowAppearsOrTheStartFails) {
    kvltest::StubPrograms stubs;
    stubs.add(QStringLiteral("tonesmith"));
    {
        auto* handOff = new kvl::ConverterHandOff(kvl::ConverterChoice::Audio, {"/m/a.flac"});
        // A short limit keeps the test quick; no window is ever opened for this hand-off.
        handOff->setWaitLimit(300);
        QSignalSpy failed(handOff, &kvl::ConverterHandOff::failed);
        QSignalSpy delivered(handOff, &kvl::ConverterHandOff::delivered);
        QElapsedTimer clock;
        // Started before the hand-off, so the measured time covers the whole wait and cannot fall
        // below the limit of 300 ms.
        clock.start();
        handOff->start();
        ASSERT_TRUE(failed.wait(5000));
        EXPECT_GE(clock.elapsed(), 300);
        // The message must name the program, so that the user can tell which converter did not
        // answer.
        EXPECT_TRUE(failed.first().first().toString().contains(QStringLiteral("tonesmith")));
        EXPECT_EQ(delivered.count(), 0);
    }
    {
        // framesmith is nowhere: the wait ends at once, before any event is processed.
        auto* handOff = new kvl::ConverterHandOff(kvl::ConverterChoice::Video, {"/m/a.mkv"});
        // The spy has to be connected before start(), because this signal is emitted while start()
        // is still running.
        QSignalSpy failed(handOff, &kvl::ConverterHandOff::failed);
        handOff->start();
        // The count is read without waiting: a program that cannot be started must not cost the
        // user the whole wait limit.
        ASSERT_EQ(failed.count(), 1);
        EXPECT_TRUE(failed.first().first().toString().contains(QStringLiteral("framesmith")));
    }
}

TEST(ConverterHandOff, TheBuiltConverterIsStartedBesideThePlayerAndTakesThePaths) {
    // The companions are built beside the test programs, as they ship beside the player.
    kvl::shell::setProgramFolder(kvltest::binDir());
    auto* handOff = new kvl::ConverterHandOff(
        kvl::ConverterChoice::Audio, {QStringLiteral("/m/1.flac"), QStringLiteral("/m/2.mp3")});
    QSignalSpy delivered(handOff, &kvl::ConverterHandOff::delivered);
    QSignalSpy failed(handOff, &kvl::ConverterHandOff::failed);
    handOff->start();
    // The extra five seconds let the hand-off reach its own limit first, so a missing window shows
    // up as a failed signal in the next check.
    EXPECT_TRUE(delivered.wait(kvl::ConverterHandOff::kDefaultWaitLimitMs + 5000));
    EXPECT_EQ(failed.count(), 0);
    // The program folder outlives this test, so it is cleared before the assertion below can leave
    // the test early.
    kvl::shell::setProgramFolder({});

    // The converter runs detached; it is closed the way the player closes it at exit.
    const auto window = kvl::findWindow(kvl::converterWindowClass(),
                                        kvl::converterCaption(kvl::ConverterChoice::Audio));
    // The window is dereferenced below, so the test must end here if there is none.
    ASSERT_TRUE(window.has_value());
    kvl::WindowMessage close;
    close.message = kvl::WM_CLOSE;
    kvl::sendMessage(*window, close);
    EXPECT_TRUE(QTest::qWaitFor(
        [] {
            // Sending the message does not prove that the converter has gone, so the window is
            // looked up again until it can no longer be found.
            return !kvl::findWindow(kvl::converterWindowClass(),
                                    kvl::converterCaption(kvl::ConverterChoice::Audio));
        },
        30000));
}
