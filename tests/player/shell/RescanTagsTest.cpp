// Rescan Tags of the selection and of the whole playlist: six fields read again, the others kept,
// the progress window for long playlists and its Abort.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QItemSelectionModel>
#include <QProgressBar>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTreeView>

#include "platform/core/Paths.h"
#include "player/core/AutosaveStore.h"
#include "player/core/PlayerContext.h"
#include "player/playlists/PlaylistViewModel.h"
#include "player/playlists/ProgressWindow.h"
#include "player/playlists/SearchFiles.h"
#include "player/settings/Settings.h"
#include "player/shell/Kelvoplayer.h"
#include "player/shell/PlaylistViewArea.h"
#include "player/tags/AddFile.h"
#include "tests/player/shell/OwnWindow.h"
#include "tests/support/TestSupport.h"

using namespace kvl;

namespace {

// Fixture with a main window that holds one empty playlist "P". Only real members are set up with
// the object. The main window waits for SetUp, because its constructor restores autosaved
// playlists and the folder has to be emptied before that.
class RescanTagsTest : public ::testing::Test {
protected:
    // Declared ahead of the windows, which take it in their constructors; members are destroyed in
    // reverse order, so it also outlives them.
    kvl::PlayerContext ctx;
    OwnWindow<TForm3> settings{ctx, Form3};
    OwnWindow<TForm7> scan{ctx, Form7};
    OwnWindow<TForm17> progress{ctx, Form17};
    void SetUp() override {
        // Playlists that another test's main window autosaved are not restored here.
        QDir(kvl::autosaveFolder()).removeRecursively();
        form = std::make_unique<TForm1>(ctx);
        form->AutosavePlaylists = false;
        form->playlistView().createPlaylist(QStringLiteral("P"));
    }
    // Runs before the members are destroyed, so the main window goes while the context and the
    // three other windows still exist.
    void TearDown() override { form.reset(); }

    // An entry as an earlier add left it.
    void entry(const QString& path, const QString& title) {
        // The six tag texts differ from those the tones carry, so a field left unread shows. 125
        // seconds and 320 kbps are made up too: the tones last 2.5 seconds, so a rescan that
        // replaced the duration would no longer show 02:05.
        form->playlistView().AppendTrack(title, QStringLiteral("Old Artist"),
                                         QStringLiteral("Old Album"), QStringLiteral("1"),
                                         QStringLiteral("1990"), 125, QStringLiteral("Old Genre"),
                                         320, QStringLiteral("f"), path, GetFileExtension(path));
    }
    // Returns a copy, so an entry fetched before a rescan keeps its old values for comparison.
    PlaylistEntry at(int i) const { return form->currentPlaylist()->entry(i); }
    void select(int row) {
        // Select without Clear adds to the selection, so calls for rows 0 and 1 leave both
        // selected.
        form->playlistView().ListView1->selectionModel()->select(
            form->playlistView().ListModel->index(row, 0),
            QItemSelectionModel::Select | QItemSelectionModel::Rows);
    }
    QString retaggedTone(const QString& name, const QStringList& codec) {
        const QString path = tmp.filePath(name);
        // EXPECT, because the ASSERT macros need a function returning void; the path comes back
        // even when the tone could not be made.
        EXPECT_TRUE(kvltest::makeTone(
            path, 2.5, 440,
            codec + QStringList{"-metadata", "title=New Title", "-metadata", "artist=New Artist",
                                "-metadata", "album=New Album", "-metadata", "track=4", "-metadata",
                                "date=2024", "-metadata", "genre=Ambient"}));
        return path;
    }
    // The braces fill TagTexts by position, so this order has to match the expected lists in the
    // tests.
    static TagTexts tagsOf(const PlaylistEntry& e) {
        return {e.Title, e.Artist, e.Album, e.Track, e.Year, e.Genre};
    }
    static void expectNewTags(const PlaylistEntry& e) {
        // The same texts as the metadata in retaggedTone; change both together.
        EXPECT_EQ(tagsOf(e),
                  (TagTexts{"New Title", "New Artist", "New Album", "4", "2024", "Ambient"}));
    }

    QTemporaryDir tmp;
    std::unique_ptr<TForm1> form;
};

TEST_F(RescanTagsTest, SelectedEntriesGetTheirTagsAgainOthersStay) {
    if (!kvltest::haveProgram(QStringLiteral("ffmpeg"))) GTEST_SKIP() << "ffmpeg missing";
    const QString mp3 = retaggedTone(QStringLiteral("a.mp3"), {"-c:a", "libmp3lame"});
    const QString m4a = retaggedTone(QStringLiteral("b.m4a"), {"-c:a", "aac"});
    entry(mp3, QStringLiteral("Old"));
    entry(m4a, QStringLiteral("Old"));
    // The same file as row 0, so its title would change if the rescan ignored the selection or
    // matched entries by path.
    entry(mp3, QStringLiteral("Unselected"));
    const PlaylistEntry before = at(0);
    select(0);
    select(1);
    form->playlistView().RescanTags1Click();
    for (int i : {0, 1}) {
        SCOPED_TRACE(i);
        expectNewTags(at(i));
        // Row 0's copy serves for both rows, as entry() gives them the same duration, bitrate and
        // file name; only the number depends on the row.
        EXPECT_EQ(at(i).Duration, before.Duration);
        EXPECT_EQ(at(i).Bitrate, before.Bitrate);
        EXPECT_EQ(at(i).Number, QString::number(i + 1));
        EXPECT_EQ(at(i).FileName, before.FileName);
    }
    EXPECT_EQ(at(2).Title, QStringLiteral("Unselected"));
    EXPECT_FALSE(form->playlistView().ListView1->selectionModel()->hasSelection());
    EXPECT_FALSE(Form17->isVisible());
}

TEST_F(RescanTagsTest, FlacRetaggedWithMetaflac) {
    if (!kvltest::haveProgram(QStringLiteral("metaflac"))) GTEST_SKIP() << "metaflac missing";
    const QString flac = retaggedTone(QStringLiteral("a.flac"), {});
    // The old tags go first, since --set-tag adds to those present and would leave two titles. A
    // failure ends the test here, before the tags are compared.
    ASSERT_EQ(kvltest::run(QStringLiteral("metaflac"),
                           {"--remove-all-tags", "--set-tag=TITLE=Other", "--set-tag=ARTIST=Them",
                            "--set-tag=ALBUM=Second", "--set-tag=TRACKNUMBER=9",
                            "--set-tag=DATE=2025", "--set-tag=GENRE=Folk", flac}),
              0);
    entry(flac, QStringLiteral("Old"));
    form->playlistView().RescanTags2Click();
    const PlaylistEntry e = at(0);
    EXPECT_EQ(tagsOf(e), (TagTexts{"Other", "Them", "Second", "9", "2025", "Folk"}));
    EXPECT_EQ(e.Duration, QStringLiteral("02:05"));
    EXPECT_EQ(e.Bitrate, QStringLiteral("320 kbps"));
}

TEST_F(RescanTagsTest, MissingFilesAndFormatsWithoutTags) {
    // None of these four files is ever created. The missing FLAC loses its six texts, while the
    // MP3, WMA and WAV entries keep theirs.
    entry(tmp.filePath(QStringLiteral("gone.flac")), QStringLiteral("Flac"));
    entry(tmp.filePath(QStringLiteral("gone.mp3")), QStringLiteral("Mp3"));
    entry(tmp.filePath(QStringLiteral("x.wma")), QStringLiteral("Wma"));
    entry(tmp.filePath(QStringLiteral("x.wav")), QStringLiteral("Wav"));
    form->playlistView().RescanTags2Click();
    const PlaylistEntry flac = at(0);
    for (const QString* field :
         {&flac.Title, &flac.Artist, &flac.Album, &flac.Track, &flac.Year, &flac.Genre}) {
        EXPECT_TRUE(field->isEmpty());
    }
    EXPECT_EQ(flac.Duration, QStringLiteral("02:05"));
    EXPECT_EQ(at(1).Title, QStringLiteral("Mp3"));
    EXPECT_EQ(at(1).Genre, QStringLiteral("Old Genre"));
    EXPECT_EQ(at(2).Title, QStringLiteral("Wma"));
    EXPECT_EQ(at(3).Title, QStringLiteral("Wav"));
}

TEST_F(RescanTagsTest, EmptyPlaylistDoesNothing) {
    form->playlistView().RescanTags2Click();
    EXPECT_EQ(form->currentPlaylist()->count(), 0);
    EXPECT_FALSE(Form17->isVisible());
}

// More than 500 entries show the progress window; Abort stops after the entry in progress.
TEST_F(RescanTagsTest, ProgressWindowAndAbort) {
    // 501 is the smallest count that shows the window. The missing FLAC files save making real
    // ones, and an emptied title marks an entry as rescanned.
    for (int i = 0; i < 501; ++i) {
        entry(tmp.filePath(QStringLiteral("gone%1.flac").arg(i)), QStringLiteral("T%1").arg(i));
    }
    bool shown = false;
    int maximum = 0;
    // Queued before the rescan starts, as RescanTags2Click returns only when it is over; the call
    // runs once the rescan lets events through, and clicks Abort from inside it.
    QMetaObject::invokeMethod(
        qApp,
        [&] {
            shown = Form17->isVisible();
            maximum = Form17->ProgressBar1->maximum();
            Form17->Button1->click();
        },
        Qt::QueuedConnection);
    form->playlistView().RescanTags2Click();
    EXPECT_TRUE(shown);
    EXPECT_EQ(maximum, 501);
    // The abort falls between these two: entry 0 was rescanned and emptied, entry 1 still has its
    // title.
    EXPECT_TRUE(at(0).Title.isEmpty());
    EXPECT_EQ(at(1).Title, QStringLiteral("T1"));
    EXPECT_FALSE(Form17->isVisible());
    EXPECT_FALSE(form->playlistView().ListView1->selectionModel()->hasSelection());

    // The next rescan starts with its abort mark cleared and goes through all entries; with 500
    // entries or fewer the window stays hidden.
    form->currentPlaylist()->removeAt(500);
    // shown is still true from the first rescan, so the check below also fails if this call never
    // runs during the second.
    QMetaObject::invokeMethod(
        qApp, [&] { shown = Form17->isVisible(); }, Qt::QueuedConnection);
    form->playlistView().RescanTags2Click();
    EXPECT_FALSE(shown);
    // With row 500 removed, 499 is the last row; its emptied title shows that the rescan reached
    // the end.
    EXPECT_TRUE(at(499).Title.isEmpty());
}

}  // namespace
