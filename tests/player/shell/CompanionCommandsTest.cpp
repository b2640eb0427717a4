// The main window's commands that start the companion and outside programs, run through their
// menu items on a real main window, with stub programs recording how they were started.
#include <gtest/gtest.h>

#include <QAction>
#include <QDir>
#include <QFileInfo>
#include <QItemSelectionModel>
#include <QSignalSpy>
#include <QTreeView>
#include <memory>

#include "StubPrograms.h"
#include "platform/core/Paths.h"
#include "player/core/Options.h"
#include "player/core/PlayerContext.h"
#include "player/core/Playlist.h"
#include "player/shell/BuildSettings.h"
#include "player/shell/GeneralMessages.h"
#include "player/shell/Kelvoplayer.h"
#include "player/shell/PlaylistViewArea.h"

namespace {

// Triggers menu items of a real main window and checks what reached the programs behind them: the
// arguments that stub programs recorded, or the paths that a fake converter window received. A
// test adds the stubs it wants found, fills a playlist and selects rows where the command needs
// them, then triggers the item by name. Reports land in the global Form39, so an empty line list
// there means that no command complained. The context and the stubs are built before SetUp makes
// the window.
class CompanionCommandsTest : public ::testing::Test {
protected:
    kvl::PlayerContext ctx;
    void SetUp() override {
        ctx.options().resetAll();
        form = std::make_unique<TForm1>(ctx);
        Form39 = new TForm39(ctx);
    }
    // Form39 is global, so it is cleared as well as deleted, or the next test would start with a
    // dangling pointer. The window goes while the context it was built on still exists.
    void TearDown() override {
        delete Form39;
        Form39 = nullptr;
        form.reset();
        ctx.options().resetAll();
    }
    // A playlist of the given entries (path, artist, album, title), with `selected` rows selected.
    void playlistOf(const QList<QStringList>& entries, const QList<int>& selected) {
        kvl::Playlist* p = form->playlistView().createPlaylist(QStringLiteral("Playlist 1"));
        for (const QStringList& fields : entries) {
            kvl::PlaylistEntry e;
            // value() gives an empty string past the end of the list, so {"/m/1.flac"} makes an
            // entry with a path and no artist, album or title.
            e.Path = fields.value(0);
            e.Artist = fields.value(1);
            e.Album = fields.value(2);
            e.Title = fields.value(3);
            e.FileName = QFileInfo(e.Path).fileName();
            e.Extension = kvl::GetFileExtension(e.Path);
            p->append(e);
        }
        // Select without Clear adds to the selection, so {0, 2, 3} ends with three rows selected,
        // and an empty list selects nothing.
        for (int row : selected) {
            form->playlistView().ListView1->selectionModel()->select(
                form->playlistView().ListView1->model()->index(row, 0),
                QItemSelectionModel::Select | QItemSelectionModel::Rows);
        }
    }
    void run(const char* item) { form->menuItem(QString::fromLatin1(item))->trigger(); }

    kvltest::StubPrograms stubs;
    std::unique_ptr<TForm1> form;
};

}  // namespace

TEST_F(CompanionCommandsTest, ConvertSelectedSendsTheSelectedPathsToTheChosenConverter) {
    stubs.add(QStringLiteral("tonesmith"));
    stubs.add(QStringLiteral("framesmith"));
    kvltest::FakeConverterWindow audio(kvl::ConverterChoice::Audio);
    kvltest::FakeConverterWindow video(kvl::ConverterChoice::Video);
    playlistOf({{"/m/1.flac"}, {"/m/film.mkv"}, {"/m/2.flac"}, {"/m/3.mp3"}}, {0, 2, 3});
    run("ConvertSelected1");
    EXPECT_EQ(audio.received, (QStringList{"/m/1.flac", "/m/2.flac", "/m/3.mp3"}));
    // The paths went to the window; the command line carried only the switch.
    EXPECT_EQ(stubs.arguments(QStringLiteral("tonesmith")), QList<QByteArray>{"-start"});

    // The first selected entry chooses: an MKV goes to the video converter with the others.
    form->playlistView().ListView1->clearSelection();
    // Select only adds, so without the clearing above row 0, a FLAC, would still come first and
    // choose the audio converter again.
    form->playlistView().ListView1->selectionModel()->select(
        form->playlistView().ListView1->model()->index(1, 0),
        QItemSelectionModel::Select | QItemSelectionModel::Rows);
    run("ConvertSelected1");
    EXPECT_EQ(video.received, QStringList{"/m/film.mkv"});
    EXPECT_EQ(stubs.arguments(QStringLiteral("framesmith")), QList<QByteArray>{"-start"});
    EXPECT_TRUE(Form39->lines().isEmpty());
}

TEST_F(CompanionCommandsTest,
       ConvertPlaylistSendsTheEntriesOfItsStartAndAMissingConverterIsReported) {
    stubs.add(QStringLiteral("tonesmith"));
    playlistOf({{"/m/1.flac"}, {"/m/film.mkv"}, {"/m/3.mp3"}}, {});
    run("ConvertPlaylist1");  // the tab menu's item selects the first entry
    // The playlist changes while the command waits for the converter's window: the paths of the
    // command's start are sent.
    form->currentPlaylist()->clear();
    // The window appears only after the command has run and the playlist is empty, so the paths it
    // receives must have been kept by the command. The wait below runs the event loop, which lets
    // the delivery happen.
    kvltest::FakeConverterWindow audio(kvl::ConverterChoice::Audio);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !audio.received.isEmpty(); }, 5000));
    EXPECT_EQ(audio.received, (QStringList{"/m/1.flac", "/m/film.mkv", "/m/3.mp3"}));

    // An entry without extension goes to the video converter, which is nowhere here.
    form->currentPlaylist()->clear();
    playlistOf({{"/m/no extension"}}, {0});
    run("ConvertSelected1");
    // Exactly one line also shows that the earlier conversion, which found its converter, reported
    // nothing.
    ASSERT_EQ(Form39->lines().size(), 1);
    EXPECT_TRUE(Form39->lines().first().contains(QStringLiteral("framesmith")));
}

TEST_F(CompanionCommandsTest, EntryCommandsPassTheEntrysFields) {
    for (const char* name : {"sleevefetch", "xdg-open", "app one"})
        stubs.add(QString::fromLatin1(name));
    // Space, accent and quotes in one path show whether it is split or altered on the way to a
    // program.
    const QString path = QStringLiteral("/My Music/caf\u00e9 \"1\".flac");
    playlistOf({{path, " AC/DC ", "Long Road", "What? #1 & Co"}}, {0});
    ctx.options().setExternalApp1(stubs.folder() + QStringLiteral("/app one"));
    run("GetCoverArt1");
    run("GetLyrics1");
    run("Playinexternalplayer1");
    // Spaces turn into plus signs and one more plus joins artist and album: " AC/DC " and "Long
    // Road" give "+AC/DC++Long+Road". The folder goes without the file name, its space written as
    // "#*0+##".
    EXPECT_EQ(stubs.arguments(QStringLiteral("sleevefetch")),
              (QList<QByteArray>{"-start", "+AC/DC++Long+Road", "/My#*0+##Music/"}));
    // Here the artist is trimmed and both fields are percent-encoded, so the slash becomes %2F,
    // while the colon between them stays plain.
    EXPECT_EQ(stubs.arguments(QStringLiteral("xdg-open")),
              QList<QByteArray>{kvl::build::lyricsAddress().toUtf8() +
                                "AC%2FDC:What%3F%20%231%20%26%20Co"});
    EXPECT_EQ(stubs.arguments(QStringLiteral("app one")), QList<QByteArray>{path.toUtf8()});
}

TEST_F(CompanionCommandsTest, EntryCommandsDoNothingWithoutASelectedEntryOrProgram) {
    for (const char* name : {"sleevefetch", "xdg-open"}) stubs.add(QString::fromLatin1(name));
    playlistOf({{"/m/1.flac"}}, {});
    run("GetCoverArt1");
    run("GetLyrics1");
    run("ConvertSelected1");
    run("Convert1");
    playlistOf({{"/m/1.flac"}}, {0});
    ctx.options().setExternalApp1(QString());
    run("Playinexternalplayer1");  // an empty program setting starts nothing
    // Programs start asynchronously; without this pause the check could pass before a wrongly
    // started stub had written its file.
    QTest::qWait(200);
    EXPECT_TRUE(QDir(stubs.folder()).entryList({QStringLiteral("*.args")}).isEmpty());
    // No converter is stubbed here, so an attempt to convert would have left a line.
    EXPECT_TRUE(Form39->lines().isEmpty());
}

TEST_F(CompanionCommandsTest, ToolsAndHelpItemsStartTheirPrograms) {
    const struct {
        const char* item;
        const char* program;
        QList<QByteArray> arguments;
    } cases[] = {
        {"AudioConverter2", "tonesmith", {"-start"}},
        {"VideoConverter2", "framesmith", {"-start"}},
        {"OpenURL2", "klvRadio", {"-start"}},
        {"needlegauge1", "needlegauge", {}},
        {"Openanewplayer", "KelvoMediaPlayer", {"/N"}},
        {"Checkfornewversion2", "xdg-open", {kvl::build::webAddress().toUtf8()}},
    };
    for (const auto& c : cases) {
        // The stub has to exist before the item is triggered, as the command looks for its program
        // then.
        stubs.add(QString::fromLatin1(c.program));
        run(c.item);
        EXPECT_EQ(stubs.arguments(QString::fromLatin1(c.program)), c.arguments) << c.item;
    }
}
