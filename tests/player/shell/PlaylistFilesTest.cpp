// Load Playlist, Save Playlist and the export commands of the main window, driven through their
// dialogs with a handler that answers for the user.
#include <gtest/gtest.h>

#include <QAction>
#include <QCheckBox>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include "platform/dialogs/FileDialog.h"
#include "player/core/AutosaveStore.h"
#include "player/core/CueSheet.h"
#include "player/core/KvlFile.h"
#include "player/core/Options.h"
#include "player/core/PlayQueueRows.h"
#include "player/core/PlayerContext.h"
#include "player/core/Transport.h"
#include "player/playlists/PlaylistFiles.h"
#include "player/playlists/PlaylistNamePrompt.h"
#include "player/playlists/PlaylistViewModel.h"
#include "player/playlists/SearchFiles.h"
#include "player/settings/Settings.h"
#include "player/shell/GeneralMessages.h"
#include "player/shell/Kelvoplayer.h"
#include "player/shell/PlaylistTabsArea.h"
#include "player/shell/PlaylistViewArea.h"
#include "player/shell/Startup.h"
#include "tests/player/playlists/PlaylistFixtures.h"
#include "tests/player/shell/OwnWindow.h"

using namespace kvl;

namespace {

class PlaylistCommands : public ::testing::Test {
protected:
    kvl::PlayerContext ctx;
    OwnWindow<TForm3> settings{ctx, Form3};
    OwnWindow<TForm7> scan{ctx, Form7};
    OwnWindow<TForm39> messages{ctx, Form39};
    void SetUp() override {
        Form39->Memo1->clear();
        // Playlists that another test's main window autosaved are not restored here.
        QDir(kvl::autosaveFolder()).removeRecursively();
        form = std::make_unique<TForm1>(ctx);
        form->AutosavePlaylists = false;
        ctx.options().setPlayOnPlaylistOpen(false);
        ctx.options().setNormalizeCueSheets(false);
        setFileDialogHandler([this](FileDialog& d) {
            ++dialogs;
            seenFilterIndex = d.FilterIndex;
            if (answer.isEmpty()) return false;
            d.FileName = answer;
            d.FilterIndex = answerFilter;
            return true;
        });
    }
    void TearDown() override {
        setFileDialogHandler(nullptr);
        form.reset();
    }

    void choose(const QString& file, int filter) {
        answer = file;
        answerFilter = filter;
    }

    QStringList paths(int tab) const {
        QStringList out;
        const Playlist& p = *form->Playlists.at(static_cast<size_t>(tab));
        for (int row = 0; row < p.count(); ++row) out.append(p.at(row).path());
        return out;
    }

    // A media file that becomes an entry: an MP3 must hold a readable stream for that.
    QString touch(const QString& rel) {
        const QString path = tmp.filePath(rel);
        EXPECT_TRUE(kvltest::writeFile(
            path, rel.endsWith(QLatin1String(".mp3")) ? kvltest::readFile(shortMp3()) : "x"));
        return path;
    }
    static QString shortMp3() {
        static QTemporaryDir dir;
        static const QString path = dir.filePath(QStringLiteral("short.mp3"));
        if (!QFileInfo::exists(path)) {
            EXPECT_TRUE(kvltest::makeTone(path, 0.2, 440,
                                          {QStringLiteral("-c:a"), QStringLiteral("libmp3lame")}));
        }
        return path;
    }

    QTemporaryDir tmp;
    std::unique_ptr<TForm1> form;
    QString answer;
    int answerFilter = 1;
    int dialogs = 0;
    int seenFilterIndex = 0;
};

QByteArray kvlBlock(const QString& title, const QString& path) {
    QByteArray b;
    for (int f = 0; f < PlaylistEntry::FieldCount; ++f) {
        b += (f == PlaylistEntry::PathField ? path : f == 0 ? title : QStringLiteral("-")).toUtf8();
        b += "\r\n";
    }
    return b;
}

}  // namespace

TEST_F(PlaylistCommands, OwnFileReadsEveryExistingFileAgain) {
    if (!kvltest::haveProgram(QStringLiteral("ffmpeg"))) GTEST_SKIP() << "ffmpeg missing";
    const QString flac = tmp.filePath(QStringLiteral("song.flac"));
    ASSERT_TRUE(kvltest::makeTone(
        flac, 1, 440, {QStringLiteral("-metadata"), QStringLiteral("title=Fresh Title")}));
    const QString list = tmp.filePath(QStringLiteral("l.kvl"));
    ASSERT_TRUE(kvltest::writeFile(
        list, "\xef\xbb\xbf" + kvlBlock(QStringLiteral("Stale Title"), flac) +
                  kvlBlock(QStringLiteral("Gone"), tmp.filePath(QStringLiteral("gone.mp3")))));
    choose(list, KvlFilter);
    form->playlistView().LoadPlaylist4Click();
    ASSERT_EQ(form->Playlists.size(), 1u);
    EXPECT_EQ(paths(0), QStringList{flac});
    const PlaylistEntry e = form->currentPlaylist()->entry(0);
    EXPECT_NE(e.Title, QStringLiteral("Stale Title"));
    EXPECT_EQ(e.FileName, QStringLiteral("song.flac"));
    EXPECT_FALSE(form->playlistView().playlistLoadRunning);
}

TEST_F(PlaylistCommands, OwnFileBlocksAndTheLoadRunningFlag) {
    const QString a = touch(QStringLiteral("a.mp3")), b = touch(QStringLiteral("b.mp3")),
                  c = touch(QStringLiteral("c.mp3"));
    // Two whole blocks and one line more: the last line is ignored.
    QByteArray text = kvlBlock(QStringLiteral("A"), a) + kvlBlock(QStringLiteral("B"), b) + "x\r\n";
    const QString list25 = tmp.filePath(QStringLiteral("25.kvl"));
    ASSERT_TRUE(kvltest::writeFile(list25, text));
    EXPECT_EQ(readKvlPaths(list25), (QStringList{a, b}));
    // A last block that reaches its Path line counts.
    const QByteArray partial = kvlBlock(QStringLiteral("C"), c)
                                   .left(kvlBlock(QStringLiteral("C"), c).lastIndexOf("-\r\n"));
    const QString list35 = tmp.filePath(QStringLiteral("35.kvl"));
    ASSERT_TRUE(kvltest::writeFile(list35, text.left(text.size() - 3) + partial));
    EXPECT_EQ(readKvlPaths(list35), (QStringList{a, b, c}));

    int flagDuringLoad = -1;
    QTimer::singleShot(0, form.get(),
                       [&] { flagDuringLoad = form->playlistView().playlistLoadRunning; });
    choose(list35, KvlFilter);
    form->playlistView().LoadPlaylist4Click();
    EXPECT_EQ(flagDuringLoad, 1);
    EXPECT_FALSE(form->playlistView().playlistLoadRunning);
    EXPECT_EQ(paths(0), (QStringList{a, b, c}));
    EXPECT_EQ(form->TabControl1->tabText(0), QStringLiteral("Playlist 1"));
}

TEST_F(PlaylistCommands, TheFilterDecidesTheFormatNotTheExtension) {
    const QString a = touch(QStringLiteral("a.mp3"));
    // An own file chosen under the M3U filter: every line is a path, relative to the list.
    const QString list = tmp.filePath(QStringLiteral("x.kvl"));
    ASSERT_TRUE(kvltest::writeFile(list, "\xef\xbb\xbfTitle\r\na.mp3\r\n"));
    EXPECT_EQ(seenFilterIndex, 0);
    choose(list, M3uFilter);
    form->playlistView().LoadPlaylist4Click();
    EXPECT_EQ(seenFilterIndex, 2);  // the dialog first opens on M3U
    ASSERT_EQ(form->Playlists.size(), 1u);
    EXPECT_EQ(paths(0), QStringList{a});
    // The dialog keeps the filter chosen last.
    choose(QString(), 0);
    form->playlistView().LoadPlaylist4Click();
    EXPECT_EQ(form->playlistView().OpenDialog3.FilterIndex, M3uFilter);
}

TEST_F(PlaylistCommands, ListsWithoutPathsMakeNoPlaylistButStillStartPlayback) {
    ctx.options().setPlayOnPlaylistOpen(true);  // "Start playback on playlist open"
    auto* play = form->findChild<QAction*>(QStringLiteral("Play4"));
    if (!play) {
        play = new QAction(form.get());
        play->setObjectName(QStringLiteral("Play4"));
    }
    int plays = 0;
    QObject::connect(play, &QAction::triggered, [&] { ++plays; });
    const QString pls = tmp.filePath(QStringLiteral("e.pls"));
    ASSERT_TRUE(kvltest::writeFile(pls, "[playlist]\r\nNumberOfEntries=0\r\n"));
    choose(pls, PlsFilter);
    form->playlistView().LoadPlaylist4Click();
    EXPECT_TRUE(form->Playlists.empty());
    EXPECT_EQ(plays, 1);

    const QString a = touch(QStringLiteral("a.mp3")), b = touch(QStringLiteral("b.mp3"));
    ASSERT_TRUE(kvltest::writeFile(
        pls, "[playlist]\r\nFile2=b.mp3\r\nFile1=a.mp3\r\nFile3=missing.mp3\r\n"));
    form->playlistView().LoadPlaylist4Click();
    ASSERT_EQ(form->Playlists.size(), 1u);
    EXPECT_EQ(paths(0), (QStringList{b, a}));
    EXPECT_EQ(plays, 2);
}

TEST_F(PlaylistCommands, CueSheetWithoutAPlaylistMakesOne) {
    const QString cue = tmp.filePath(QStringLiteral("s.cue"));
    ASSERT_TRUE(
        kvltest::writeFile(cue,
                           "FILE \"s.wav\" WAVE\nTRACK 01 AUDIO\nTITLE \"One\"\nINDEX 01 00:00:00\n"
                           "TRACK 02 AUDIO\nTITLE \"Two\"\nINDEX 01 01:00:00\n"));
    choose(cue, CueFilter);
    form->playlistView().LoadPlaylist4Click();
    ASSERT_EQ(form->Playlists.size(), 1u);
    ASSERT_EQ(form->currentPlaylist()->count(), 2);
    EXPECT_EQ(form->currentPlaylist()->at(0).duration(), QStringLiteral("01:00"));
    // The audio file is missing: the last track's length is unknown.
    EXPECT_EQ(form->currentPlaylist()->at(1).duration(), QStringLiteral("-"));
    EXPECT_EQ(form->playlistView().ListModel->rowCount(), 2);

    // An empty sheet adds nothing and changes no entry that was there before.
    const QString empty = tmp.filePath(QStringLiteral("empty.cue"));
    ASSERT_TRUE(kvltest::writeFile(empty, ""));
    form->playlistView().LoadCueSheet(empty);
    ASSERT_EQ(form->currentPlaylist()->count(), 2);
    EXPECT_EQ(form->currentPlaylist()->at(1).duration(), QStringLiteral("-"));
    EXPECT_EQ(form->currentPlaylist()->at(1).title(), QStringLiteral("Two"));

    // With "Normalize Cue Sheet" on, the sheet's file is found under its real extension.
    touch(QStringLiteral("s.flac"));
    ctx.options().setNormalizeCueSheets(true);  // "Normalize Cue Sheet if FILE != actual extension"
    form->playlistView().LoadCueSheet(cue);
    ASSERT_EQ(form->currentPlaylist()->count(), 4);
    EXPECT_EQ(form->currentPlaylist()->at(3).fileName(), QStringLiteral("s.flac"));
    EXPECT_EQ(GetCueAudioFile(cue, ctx.options().normalizeCueSheets()),
              tmp.filePath(QStringLiteral("s.flac")));
}

// A sheet far larger than any real one is refused with a line in the message window, before any
// playlist is made for it.
TEST_F(PlaylistCommands, OversizeCueSheetIsRefusedWithAMessage) {
    const QString cue = tmp.filePath(QStringLiteral("big.cue"));
    QByteArray sheet = "FILE \"s.wav\" WAVE\n";
    while (sheet.size() <= kMaxCueSheetBytes) sheet += "TRACK 01 AUDIO\nINDEX 01 00:00:00\n";
    ASSERT_TRUE(kvltest::writeFile(cue, sheet));
    choose(cue, CueFilter);
    form->playlistView().LoadPlaylist4Click();
    EXPECT_TRUE(form->Playlists.empty());
    EXPECT_EQ(
        Form39->lines(),
        QStringList{
            QStringLiteral("The CUE sheet %1 is larger than 1 MB; it is not loaded.").arg(cue)});
}

// An M3U made on Windows and saved again by a UTF-8 program mixes UTF-8 lines with Windows-1252
// ones: every entry loads, and saving the playlist as M3U writes the list's bytes again.
TEST_F(PlaylistCommands, M3uMixingUtf8AndLatin1LinesIsWrittenBackByteForByte) {
    const QString cafe = touch(QStringLiteral("caf\u00E9.dsf"));
    const QString naive = touch(QStringLiteral("na\u00EFve.dsf"));
    const QByteArray folder = tmp.path().toUtf8();
    const QByteArray bytes = "#EXTM3U\r\n#EXTINF:0,- - caf\xC3\xA9.dsf\r\n" + folder +
                             "/caf\xE9.dsf\r\n#EXTINF:0,- - na\xC3\xAFve.dsf\r\n" + folder +
                             "/na\xC3\xAFve.dsf\r\n";
    const QString list = tmp.filePath(QStringLiteral("mixed.m3u"));
    ASSERT_TRUE(kvltest::writeFile(list, bytes));
    choose(list, M3uFilter);
    form->playlistView().LoadPlaylist4Click();
    ASSERT_EQ(form->Playlists.size(), 1u);
    EXPECT_EQ(paths(0), (QStringList{cafe, naive}));
    const QString out = tmp.filePath(QStringLiteral("again.m3u"));
    choose(out, M3uFilter);
    form->playlistView().SavePlaylist3Click();
    EXPECT_EQ(kvltest::readFile(out), bytes);
    // An entry added anew is written as UTF-8, whatever other entries were read from.
    form->playlistView().AddFileToPlaylist(touch(QStringLiteral("\u00E9t\u00E9.dsf")));
    form->playlistView().SavePlaylist3Click();
    EXPECT_TRUE(kvltest::readFile(out).endsWith(folder + "/\xC3\xA9t\xC3\xA9.dsf\r\n"));
}

TEST_F(PlaylistCommands, CueSheetOfSeveralFilesAddsTheFolderInstead) {
    const QString a = touch(QStringLiteral("cd/a.flac")),
                  b = touch(QStringLiteral("cd/sub/b.flac"));
    const QString cue = tmp.filePath(QStringLiteral("cd/two.cue"));
    ASSERT_TRUE(kvltest::writeFile(cue,
                                   "FILE \"a.flac\" WAVE\nTRACK 01 AUDIO\nINDEX 01 00:00:00\n"
                                   "  FILE \"b.flac\" WAVE\nTRACK 02 AUDIO\nINDEX 01 00:00:00\n"));
    form->playlistView().createPlaylist(QStringLiteral("P"));
    form->playlistView().LoadCueSheet(cue);
    EXPECT_EQ(paths(0), (QStringList{a, b}));
    // While the scan window shows, the sheet is read as a sheet of one file.
    Form7->show();
    form->playlistView().LoadCueSheet(cue);
    Form7->hide();
    EXPECT_EQ(paths(0), (QStringList{a, b, cue, cue}));
}

TEST_F(PlaylistCommands, SaveWritesTheFormatOfTheChosenFilter) {
    form->playlistView().SavePlaylist3Click();
    EXPECT_EQ(dialogs, 0);  // no tab: nothing happens
    form->playlistView().createPlaylist(QStringLiteral("P"));
    form->playlistView().SavePlaylist3Click();
    EXPECT_EQ(dialogs, 0);  // no entries
    form->currentPlaylist()->append(kvltest::twoEntries());
    const struct {
        int filter;
        const char* fixture;
    } cases[] = {{KvlFilter, "two.kvl"}, {M3uFilter, "two.m3u"}, {PlsFilter, "two.pls"}};
    for (const auto& c : cases) {
        // The chosen file's extension does not matter.
        const QString out = tmp.filePath(QStringLiteral("out%1.txt").arg(c.filter));
        choose(out, c.filter);
        form->playlistView().SavePlaylist3Click();
        EXPECT_EQ(kvltest::readFile(out), kvltest::fixture(QString::fromLatin1(c.fixture)))
            << c.fixture;
    }
    // A name typed without an extension gets the chosen filter's, so the open dialog lists it.
    choose(tmp.filePath(QStringLiteral("mine")), M3uFilter);
    form->playlistView().SavePlaylist3Click();
    EXPECT_EQ(kvltest::readFile(tmp.filePath(QStringLiteral("mine.m3u"))),
              kvltest::fixture(QStringLiteral("two.m3u")));
    EXPECT_FALSE(QFileInfo::exists(tmp.filePath(QStringLiteral("mine"))));
    choose(QString(), 1);
    const QString kept = tmp.filePath(QStringLiteral("out1.txt"));
    form->playlistView().SavePlaylist3Click();
    EXPECT_EQ(kvltest::readFile(kept), kvltest::fixture(QStringLiteral("two.kvl")));

    // A file that cannot be written is reported, not passed over in silence.
    choose(tmp.filePath(QStringLiteral("no/such/folder/x.kvl")), KvlFilter);
    form->playlistView().SavePlaylist3Click();
    EXPECT_TRUE(Form39->lines().value(0).startsWith(QStringLiteral("Cannot write ")));
}

TEST_F(PlaylistCommands, ExportPresetsTheFilterOfItsMenuItemAndWritesTheChosenOne) {
    form->playlistView().HTML1Click(form->playlistView().HTML1);
    EXPECT_EQ(dialogs, 0);
    form->playlistView().createPlaylist(QStringLiteral("P"));
    form->currentPlaylist()->append(kvltest::twoEntries());
    const QString out = tmp.filePath(QStringLiteral("e.csv"));
    choose(out, 1);  // started from "CSV", the user picks HTML
    form->playlistView().CSV2->trigger();
    EXPECT_EQ(seenFilterIndex, 2);
    EXPECT_EQ(kvltest::readFile(out), kvltest::fixture(QStringLiteral("two.html")));
    choose(out, 2);
    form->playlistView().HTML1->trigger();
    EXPECT_EQ(seenFilterIndex, 1);
    EXPECT_EQ(kvltest::readFile(out), kvltest::fixture(QStringLiteral("two.csv")));
}

TEST_F(PlaylistCommands, AddingAPlaylistFileAddsWhatItLists) {
    const QString a = touch(QStringLiteral("a.mp3"));
    // Lists that name themselves and each other are expanded once.
    const QString m3u = tmp.filePath(QStringLiteral("self.m3u"));
    const QString pls = tmp.filePath(QStringLiteral("other.pls"));
    ASSERT_TRUE(kvltest::writeFile(m3u, "#EXTM3U\na.mp3\nself.m3u\nother.pls\n"));
    ASSERT_TRUE(kvltest::writeFile(pls, "[playlist]\nFile1=self.m3u\nFile2=a.mp3\n"));
    const QString own = tmp.filePath(QStringLiteral("l.kvl"));
    ASSERT_TRUE(kvltest::writeFile(
        own, kvlBlock(QStringLiteral("x"), own) + kvlBlock(QStringLiteral("y"), a)));
    form->playlistView().createPlaylist(QStringLiteral("P"));
    form->playlistView().AddFileToPlaylist(m3u);
    EXPECT_EQ(paths(0), (QStringList{a, a}));
    form->playlistView().AddFileToPlaylist(own);
    EXPECT_EQ(paths(0), (QStringList{a, a, a}));
}

namespace {

// A list of two media files in each format Load Playlist reads.
struct TwoEntryList {
    int filter;
    const char* name;
    QByteArray text;
};

QList<TwoEntryList> twoEntryLists(const QString& a, const QString& b) {
    return {
        {KvlFilter, "two.kvl", kvlBlock(QStringLiteral("A"), a) + kvlBlock(QStringLiteral("B"), b)},
        {M3uFilter, "two.m3u", "#EXTM3U\na.mp3\nb.mp3\n"},
        {PlsFilter, "two.pls", "[playlist]\nFile1=a.mp3\nFile2=b.mp3\n"},
        {CueFilter, "two.cue",
         "FILE \"a.mp3\" MP3\nTRACK 01 AUDIO\nINDEX 01 00:00:00\n"
         "TRACK 02 AUDIO\nINDEX 01 00:00:00\n"}};
}

}  // namespace

TEST_F(PlaylistCommands, LoadedEntriesShowTheirCountAndSize) {
    const QString a = touch(QStringLiteral("a.mp3")), b = touch(QStringLiteral("b.mp3"));
    for (const TwoEntryList& list : twoEntryLists(a, b)) {
        SCOPED_TRACE(list.name);
        form->tabsArea().Delete4Click();
        EXPECT_TRUE(form->playlistView().Label2->text().isEmpty());
        EXPECT_TRUE(form->playlistView().Label3->text().isEmpty());
        // A sheet goes into the playlist shown, and takes it up as a selected tab is.
        if (list.filter == CueFilter) form->playlistView().createPlaylist(QStringLiteral("P"));
        const QString file = tmp.filePath(QLatin1String(list.name));
        ASSERT_TRUE(kvltest::writeFile(file, list.text));
        form->playlistView().Label4->setText(QStringLiteral("stale"));
        choose(file, list.filter);
        form->playlistView().LoadPlaylist4Click();
        ASSERT_EQ(form->currentPlaylist()->count(), 2);
        EXPECT_EQ(form->playlistView().Label2->text(), QStringLiteral("2"));
        EXPECT_TRUE(
            QTest::qWaitFor([&] { return !form->playlistView().Label3->text().isEmpty(); }, 10000));
        EXPECT_TRUE(form->playlistView().Label4->text().isEmpty());
    }
    // A change the tab strip never saw (another window, a message) shows all the same.
    form->currentPlaylist()->append(form->currentPlaylist()->entry(0));
    EXPECT_EQ(form->playlistView().Label2->text(), QStringLiteral("3"));
    EXPECT_TRUE(
        QTest::qWaitFor([&] { return !form->playlistView().Label3->text().isEmpty(); }, 10000));
    form->currentPlaylist()->clear();
    EXPECT_TRUE(form->playlistView().Label2->text().isEmpty());
    EXPECT_TRUE(form->playlistView().Label3->text().isEmpty());
}

TEST_F(PlaylistCommands, LoadsAskTheNameOfTheirPlaylistWhenNewPlaylistWould) {
    OwnWindow<TForm29> prompt{ctx, Form29};
    ctx.options().setAskPlaylistName(true);  // "Ask name of playlist on its creation"
    const QString a = touch(QStringLiteral("a.mp3")), b = touch(QStringLiteral("b.mp3"));
    for (const TwoEntryList& list : twoEntryLists(a, b)) {
        SCOPED_TRACE(list.name);
        form->tabsArea().Delete4Click();
        const QString file = tmp.filePath(QLatin1String(list.name));
        ASSERT_TRUE(kvltest::writeFile(file, list.text));
        choose(file, list.filter);
        QTimer::singleShot(0, [] {
            Form29->Edit1->setText(QStringLiteral("Named"));
            Form29->Button1->click();
        });
        form->playlistView().LoadPlaylist4Click();
        ASSERT_EQ(form->Playlists.size(), 1u);
        EXPECT_EQ(form->playlistView().tabCaption(0), QStringLiteral("Named"));
        EXPECT_EQ(form->currentPlaylist()->count(), 2);
        // Closed without a name: no playlist, and nothing lands in the one shown before.
        QTimer::singleShot(0, [] { Form29->reject(); });
        form->tabsArea().Delete4Click();
        form->playlistView().LoadPlaylist4Click();
        EXPECT_TRUE(form->Playlists.empty());
        EXPECT_FALSE(form->playlistView().playlistLoadRunning);
    }
}

TEST_F(PlaylistCommands, LoadsAndHandOversStartNothingOnTheirNewTab) {
    ctx.options().setPlayOnTabPress(true);  // "Start playback when pressing a tab"
    const QString a = touch(QStringLiteral("a.mp3")), b = touch(QStringLiteral("b.mp3"));
    PlayQueue& queue = ctx.transport().queue();
    queue.append({QStringLiteral("q"), QStringLiteral("P"), tmp.filePath(QStringLiteral("q.mp3")),
                  QStringLiteral("00:01")});
    for (const TwoEntryList& list : twoEntryLists(a, b)) {
        if (list.filter == CueFilter) continue;  // a sheet is taken up as a selected tab
        SCOPED_TRACE(list.name);
        const QString file = tmp.filePath(QLatin1String(list.name));
        ASSERT_TRUE(kvltest::writeFile(file, list.text));
        choose(file, list.filter);
        form->playlistView().LoadPlaylist4Click();
        EXPECT_EQ(form->currentPlaylist()->count(), 2);
        EXPECT_EQ(queue.count(), 1);
        EXPECT_FALSE(ctx.transport().isOpen());
    }
    // A file handed over by a second start makes its playlist the same way.
    form->tabsArea().Delete4Click();
    form->WMCopyData(kvl::CopyDataFile, ("\"" + a + "\"").toUtf8());
    EXPECT_EQ(form->currentPlaylist()->count(), 1);
    EXPECT_EQ(form->playlistView().Label2->text(), QStringLiteral("1"));
    EXPECT_EQ(queue.count(), 1);
    EXPECT_FALSE(ctx.transport().isOpen());
    // Sent to a named playlist that exists: that tab is taken up once, and plays the queue's head.
    ctx.options().setSendToNamedPlaylist(true);
    ctx.options().setNamedPlaylist(QStringLiteral("Named"));
    form->playlistView().createPlaylist(QStringLiteral("Named"));
    form->TabControl1->setCurrentIndex(0);  // the user picks the first tab: the head plays
    ASSERT_EQ(queue.count(), 0);
    const QueueRow row{QStringLiteral("q"), QStringLiteral("P"),
                       tmp.filePath(QStringLiteral("q.mp3")), QStringLiteral("00:01")};
    queue.append(row);
    queue.append(row);
    form->WMCopyData(kvl::CopyDataFile, ("\"" + b + "\"").toUtf8());
    EXPECT_EQ(form->playlistView().tabCaption(form->currentTab()), QStringLiteral("Named"));
    EXPECT_EQ(queue.count(), 1);
}
