// The playlist's editing commands, the queue and jump windows, the name prompt, the entry editor,
// Replace with File and the floating playlist window, driven through the main window's handlers:
// what the entries, the current entry and the message window show after each.
#include <gtest/gtest.h>

#include <QAction>
#include <QCheckBox>
#include <QClipboard>
#include <QDir>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QTreeView>
#include <QTreeWidget>

#include "AudioPathFixture.h"
#include "TestSupport.h"
#include "platform/dialogs/FileDialog.h"
#include "platform/dialogs/MessageBox.h"
#include "player/core/Options.h"
#include "player/core/PlayerContext.h"
#include "player/core/PlaylistTabs.h"
#include "player/core/Transport.h"
#include "player/playlists/EntryEditor.h"
#include "player/playlists/FloatingPlaylist.h"
#include "player/playlists/JumpToTrack.h"
#include "player/playlists/PlayQueueWindow.h"
#include "player/playlists/PlaylistNamePrompt.h"
#include "player/playlists/PlaylistViewModel.h"
#include "player/playlists/ProgressWindow.h"
#include "player/shell/FolderTreeArea.h"
#include "player/shell/GeneralMessages.h"
#include "player/shell/Kelvoplayer.h"
#include "player/shell/MenusArea.h"
#include "player/shell/PlaybackMenu.h"
#include "player/shell/PlaylistViewArea.h"
#include "player/shell/VideoArea.h"
#include "tests/player/shell/OwnWindow.h"

using namespace kvl;

namespace {

// Calls the playlist's command handlers on a fresh main window and compares entries, playing mark,
// selection and message lines afterwards. The fixture starts from an empty data folder, keeps the
// helper windows as members and replaces message boxes with a handler that records the question
// and returns a preset answer, so no command waits for a user. Commands act on the shown playlist
// and its selection, so tests switch tabs and select rows before calling them. The last two tests
// use another fixture and play generated tones, because they check when deleting stops playback.
class EditingCommands : public ::testing::Test {
protected:
    kvl::PlayerContext ctx;
    void SetUp() override {
        // Done before the window is built, so that it starts without files or options left by an
        // earlier test.
        QDir(kvl::dataFolder()).removeRecursively();
        ctx.options().resetAll();
        Form39->Memo1->clear();
        form = std::make_unique<TForm1>(ctx);
        form->AutosavePlaylists = false;
        form->playlistView().connectPlaylistDialogs();
        // The answer is read at the moment of the call, so a test can change it between two
        // commands.
        setMessageBoxHandler([this](const MessageBoxCall& call) {
            boxes << call.text;
            return answer;
        });
    }
    // The handlers go first because they capture this fixture or locals of a test body that has
    // already returned.
    void TearDown() override {
        setMessageBoxHandler(nullptr);
        setFileDialogHandler(nullptr);
        form.reset();
        ctx.options().resetAll();
    }

    // A playlist of entries titled by these names, at /m/<name>.mp3.
    Playlist* playlist(const QString& caption, const QStringList& names, int current = -1) {
        // AppendTrack names no playlist and adds to the shown one, so the helper relies on
        // createPlaylist showing the new tab. Afterwards the tab made last is the one shown.
        Playlist* p = form->playlistView().createPlaylist(caption);
        for (const QString& n : names)
            form->playlistView().AppendTrack(n, "Ar", "Al", "1", "2001", 61, "G", 128, n + ".mp3",
                                             "/m/" + n + ".mp3", "mp3");
        // Set after the rows exist, since the index must point at one of them. The default of -1
        // means no entry is marked as playing.
        p->setCurrentIndex(current);
        return p;
    }
    // Joins the titles in row order, so one string comparison checks content, order and count
    // together.
    QString titles(const Playlist& p) const {
        QStringList out;
        for (int row = 0; row < p.count(); ++row) out << p.at(row).title();
        return out.join(',');
    }
    // Replaces the selection in the shown list. Every row is added with the Rows flag, because the
    // commands work on whole rows and not on single cells.
    void select(const QList<int>& rows) {
        form->playlistView().ListView1->clearSelection();
        for (int r : rows)
            form->playlistView().ListView1->selectionModel()->select(
                form->playlistView().ListModel->index(r, 0),
                QItemSelectionModel::Select | QItemSelectionModel::Rows);
    }
    // Counts the lines that equal the message exactly. The window is cleared in SetUp, so the
    // number covers the whole test so far.
    int refusals() const { return static_cast<int>(Form39->lines().count("Playlist is blocked.")); }

    // These windows are members, so they exist before SetUp runs, which already writes to Form39.
    // They also outlive the main window, which TearDown destroys.
    OwnWindow<TForm39> messages{ctx, Form39};
    OwnWindow<TForm29> prompt{ctx, Form29};
    OwnWindow<TForm27> editor{ctx, Form27};
    OwnWindow<TForm18> jump{ctx, Form18};
    OwnWindow<TForm21> queue{ctx, Form21};
    OwnWindow<TForm37> floating{ctx, Form37};
    OwnWindow<TForm17> progress{ctx, Form17};
    std::unique_ptr<TForm1> form;
    QStringList boxes;
    // Yes by default, so a test that does not care about questions gets its command carried out.
    int answer = IDYES;
};

TEST_F(EditingCommands, BlockedPlaylistRefusesRemovalsButTakesPaste) {
    // The leading # in the caption is what blocks a playlist. The repeated title gives the
    // duplicate command something it could remove.
    Playlist* p = playlist("#Kept", {"a", "b", "a"});
    select({0});
    form->playlistView().Cut1Click();
    form->playlistView().DeleteSelected4Click();
    form->playlistView().ClearAll2Click();
    form->playlistView().RemoveDeadItems3Click();
    form->playlistView().RemoveDuplicates2Click();
    form->playlistView().EditplaylistEntry1Click();
    form->playlistView().ReplaceitemwithFile1Click();
    // Seven commands were called and each must add one refusal line, with no entry changed in
    // between.
    EXPECT_EQ(refusals(), 7);
    EXPECT_EQ(titles(*p), QStringLiteral("a,b,a"));
    // Row 0 is still selected, so the clipboard holds one entry, and two pastes append it twice
    // even though the playlist is blocked.
    form->playlistView().Copy1Click();
    form->playlistView().Paste1Click();
    form->playlistView().Paste1Click();
    EXPECT_EQ(titles(*p), QStringLiteral("a,b,a,a,a"));
}

TEST_F(EditingCommands, DeleteAndClearKeepThePlayingMarkRight) {
    Playlist* p = playlist("P", {"0", "1", "2", "3", "4"}, 3);
    ctx.options().setConfirmDelete(true);
    select({0, 1});
    // Refusing first shows that No changes nothing. The selection survives it, so the second call
    // needs no new select.
    answer = IDNO;
    form->playlistView().DeleteSelected4Click();
    EXPECT_EQ(p->count(), 5);
    EXPECT_EQ(boxes, QStringList{"Do You really want to delete the selected file(s)?"});
    answer = IDYES;
    form->playlistView().DeleteSelected4Click();
    EXPECT_EQ(titles(*p), QStringLiteral("2,3,4"));
    // Two rows above the mark were removed, so the mark moves from 3 to 3 - 2 = 1 and stays on the
    // entry titled 3.
    EXPECT_EQ(p->currentIndex(), 1);
    EXPECT_EQ(form->playlistView().Label2->text(), QStringLiteral("3"));
    form->playlistView().ClearAll2Click();
    EXPECT_EQ(boxes.last(), QStringLiteral("Do You really want to delete all the files?"));
    EXPECT_EQ(p->count(), 0);
    // The marked entry went with the rest, so no index may remain.
    EXPECT_EQ(p->currentIndex(), -1);
}

TEST_F(EditingCommands, DeletingFromTheComputerTrashesOnlyLocalFiles) {
    QTemporaryDir music, dataHome;
    // The trash is looked up under this folder, so the deleted files land in a temporary directory
    // and not in the user's own trash.
    qputenv("XDG_DATA_HOME", dataHome.path().toLocal8Bit());
    const QString a = music.filePath("a.mp3"), b = music.filePath("b.mp3");
    ASSERT_TRUE(kvltest::writeFile(a, "a"));
    ASSERT_TRUE(kvltest::writeFile(b, "b"));
    Playlist* p = form->playlistView().createPlaylist("P");
    // Two local files are mixed with a stream and a CD track, which have no file that could be
    // moved to the trash.
    for (const QString& path :
         {a, QString("http://radio.example/live"), b, QString("/dev/sr0/Track01.cda")})
        form->playlistView().AppendTrack(QFileInfo(path).fileName(), "", "", "", "", 1, "", 0, "",
                                         path, "");
    ctx.options().setDeleteFilesFromDisk(true);
    select({0, 1, 2, 3});
    // No must leave both the entries and the files in place. The same selection is used again
    // below.
    answer = IDNO;
    form->playlistView().DeleteSelected4Click();
    EXPECT_EQ(p->count(), 4);
    EXPECT_TRUE(QFile::exists(a));
    answer = IDYES;
    form->playlistView().DeleteSelected4Click();
    EXPECT_EQ(titles(*p), QStringLiteral("live,Track01.cda"));
    EXPECT_FALSE(QFile::exists(a) || QFile::exists(b));
    EXPECT_TRUE(QFile::exists(dataHome.filePath("Trash/files/a.mp3")));
    // One line for each of the two entries that could not be deleted, in row order, so the stream
    // comes first.
    EXPECT_EQ(Form39->lines().size(), 2);
    EXPECT_TRUE(Form39->lines().first().startsWith("http://radio.example/live"));
    // The controls are back once the work is done.
    EXPECT_TRUE(form->playlistView().ListView1->isEnabled());
    EXPECT_TRUE(form->TabControl1->isEnabled());
    qunsetenv("XDG_DATA_HOME");
}

TEST_F(EditingCommands, RemoveDeadItemsLooksAtTheFilesOffTheWindowsThread) {
    QTemporaryDir music;
    const QString kept = music.filePath("kept.mp3"), gone = music.filePath("gone.mp3");
    ASSERT_TRUE(kvltest::writeFile(kept, "k"));
    Playlist* p = form->playlistView().createPlaylist("P");
    // The file behind gone is never written. Rows 0 and 2 are therefore dead, and the mark on row
    // 3 has to end on row 1.
    for (const QString& path : {gone, kept, gone, kept})
        form->playlistView().AppendTrack(QFileInfo(path).fileName(), "", "", "", "", 1, "", 0, "",
                                         path, "");
    p->setCurrentIndex(3);
    form->playlistView().RemoveDeadItems3Click();
    EXPECT_EQ(titles(*p), QStringLiteral("kept.mp3,kept.mp3"));
    EXPECT_EQ(p->currentIndex(), 1);
    // The progress window must be closed again by the time the command returns.
    EXPECT_FALSE(Form17->isVisible());
    // Both remaining entries have the same path. The first one stays, and the mark is lost because
    // it was on the second.
    form->playlistView().RemoveDuplicates2Click();
    EXPECT_EQ(p->count(), 1);
    EXPECT_EQ(p->currentIndex(), -1);
    EXPECT_TRUE(form->playlistView().ListView1->isEnabled());
}

TEST_F(EditingCommands, ClosedNamePromptStopsTheCommandsThatFillANewPlaylist) {
    ctx.options().setAskPlaylistName(true);
    Playlist* source = playlist("Source", {"a", "b"});
    // The helper fills the tags of both entries, so clearing this one makes b the sole entry with
    // a missing tag.
    source->setText(1, PlaylistEntry::GenreField, "");
    select({0});
    // The prompt blocks in its own event loop, so the answer is queued before the command is
    // called and runs once that loop starts.
    QTimer::singleShot(0, [] { Form29->reject(); });
    form->playlistView().Newplaylist4Click();
    QTimer::singleShot(0, [] { Form29->reject(); });
    form->playlistView().ShowFileswithMissingTags1Click();
    // Neither cancelled command may leave an empty tab behind or add entries to the source.
    EXPECT_EQ(form->playlistTabs().count(), 1);
    EXPECT_EQ(titles(*source), QStringLiteral("a,b"));
    // With a name, the new playlist gets exactly the entries missing a tag.
    QTimer::singleShot(0, [] {
        Form29->Edit1->setText("Missing");
        Form29->Button1->click();
    });
    form->playlistView().ShowFileswithMissingTags1Click();
    ASSERT_EQ(form->playlistTabs().count(), 2);
    EXPECT_EQ(form->playlistView().tabCaption(1), QStringLiteral("Missing"));
    // The command leaves the new playlist shown, so currentPlaylist is the one just filled.
    EXPECT_EQ(titles(*form->currentPlaylist()), QStringLiteral("b"));
}

TEST_F(EditingCommands, NamePromptCleansTheNameAndRefusesAnEmptyOne) {
    QString stillOpen;
    // askName does not return until the prompt closes, so the checks on the open window run inside
    // this timer callback.
    QTimer::singleShot(0, [&] {
        // Forbidden characters are dropped while typing: the colon and the star vanish and the
        // letters around them close up.
        QTest::keyClicks(Form29->Edit1, "my:play*list");
        EXPECT_EQ(Form29->Edit1->text(), QStringLiteral("myplaylist"));
        // Text set from code is cleaned too, and a name made of nothing but forbidden characters
        // ends up empty.
        Form29->Edit1->setText("\\/:*?\"<>|");
        EXPECT_EQ(Form29->Edit1->text(), QString());
        Form29->Button1->click();
        // Read before reject, because afterwards the window is closed in any case. The value is
        // checked once askName has returned.
        stillOpen = Form29->isVisible() ? "open" : "closed";
        Form29->reject();
    });
    EXPECT_EQ(Form29->askName(), QString());
    EXPECT_EQ(stillOpen, QStringLiteral("open"));
    EXPECT_EQ(Form39->lines(), QStringList{ctx.options().message(12)});
}

TEST_F(EditingCommands, SendToATabAppendsTheSelectionThere) {
    Playlist* first = playlist("One", {"a", "b", "c"});
    Playlist* second = playlist("Two", {"x"});
    // Creating the second playlist left it shown, and the selection has to be made in the first.
    form->TabControl1->setCurrentIndex(0);
    select({0, 2});
    // The handler fills the submenu with the targets, so it has to run before the actions are
    // read.
    form->playlistView().SendtoNewplaylist1Click();
    QMenu* menu = form->menuItem("SendtoNewplaylist1")->menu();
    ASSERT_EQ(menu->actions().size(), 4);
    EXPECT_EQ(menu->actions().at(3)->text(), QStringLiteral("Two"));
    menu->actions().at(3)->trigger();
    // The selected rows are appended after the existing entry in their order. The source keeps its
    // entries, and the target tab becomes the shown one.
    EXPECT_EQ(titles(*second), QStringLiteral("x,a,c"));
    EXPECT_EQ(titles(*first), QStringLiteral("a,b,c"));
    EXPECT_EQ(form->currentTab(), 1);
}

TEST_F(EditingCommands, SelectionCommandsAndTheClipboards) {
    Playlist* p = playlist("P", {"a", "b", "c", "d"});
    select({1, 2});
    form->playlistView().InvertSelection2Click();
    // Of four rows, 1 and 2 were selected, so inverting leaves 0 and 3.
    EXPECT_EQ(form->playlistView().selectedRows(), (QList<int>{0, 3}));
    form->playlistView().SelectAll2Click();
    EXPECT_EQ(form->playlistView().selectedRows().size(), 4);
    form->playlistView().SelectNone2Click();
    EXPECT_TRUE(form->playlistView().selectedRows().isEmpty());

    select({0, 3});
    form->playlistView().Copytoclipboard1Click();
    // The clipboard owns this object and replaces it with the next copy, so it is read completely
    // before CopyEntryClick.
    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    ASSERT_TRUE(data);
    EXPECT_EQ(data->urls(),
              (QList<QUrl>{QUrl::fromLocalFile("/m/a.mp3"), QUrl::fromLocalFile("/m/d.mp3")}));
    // File managers read this format as an action word followed by one URL per line, with no
    // newline after the last.
    EXPECT_EQ(data->data("x-special/gnome-copied-files"),
              QByteArray("copy\nfile:///m/a.mp3\nfile:///m/d.mp3"));
    p->setText(3, PlaylistEntry::ArtistField, "Band");
    select({3});
    form->playlistView().CopyEntryClick();
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("Band - d"));
}

TEST_F(EditingCommands, DraggingRowsOntoTheListMovesThem) {
    Playlist* p = playlist("P", {"0", "1", "2", "3", "4", "5"}, 4);
    // The window must be shown and the playlist visible, because visualRect needs a list that has
    // been laid out. Video Mode would hide the playlist.
    form->show();
    if (form->video().VideoMode1->isChecked()) form->video().VideoMode1Click();
    QApplication::processEvents();
    select({1, 2});
    const QPoint onRow5 = form->playlistView()
                              .ListView1->visualRect(form->playlistView().ListModel->index(5, 1))
                              .center();
    EXPECT_TRUE(form->playlistView().ListView1DragOver(form->playlistView().ListView1, onRow5));
    // The rows land before the row they are dropped on. Taking 1 and 2 out leaves 0,3,4,5, and
    // putting them before 5 gives 0,3,4,1,2,5. The mark follows entry 4 from index 4 to 2.
    form->playlistView().ListView1DragDrop(form->playlistView().ListView1, onRow5);
    EXPECT_EQ(titles(*p), QStringLiteral("0,3,4,1,2,5"));
    EXPECT_EQ(p->currentIndex(), 2);
    EXPECT_EQ(form->playlistView().selectedRows(), (QList<int>{3, 4}));
    // A drag from anywhere else is refused.
    EXPECT_FALSE(form->playlistView().ListView1DragOver(nullptr, onRow5));
}

TEST_F(EditingCommands, QueueWindowShowsAndReordersTheQueue) {
    playlist("Rock", {"0", "1", "2", "3", "4"});
    select({0, 1, 2, 3, 4});
    form->playlistView().AddtoQ1Click();
    // Columns 0, 1 and 2 of the queue window hold the title, the playlist's caption and the path.
    ASSERT_EQ(Form21->ListView1->topLevelItemCount(), 5);
    EXPECT_EQ(Form21->ListView1->topLevelItem(0)->text(1), QStringLiteral("Rock"));
    EXPECT_EQ(Form21->ListView1->topLevelItem(0)->text(2), QStringLiteral("/m/0.mp3"));
    Form21->ListView1->topLevelItem(3)->setSelected(true);
    // Moves the selected row up by one, which gives 0,1,3,2,4, and the selection goes with it.
    Form21->Button3Click();
    EXPECT_EQ(Form21->ListView1->topLevelItem(2)->text(0), QStringLiteral("3"));
    EXPECT_EQ(Form21->selectedRows(), QList<int>{2});
    // Rows 1 and 3 dragged onto row 0 stand first, in their order, and stay selected.
    Form21->ListView1->clearSelection();
    Form21->ListView1->topLevelItem(1)->setSelected(true);
    Form21->ListView1->topLevelItem(3)->setSelected(true);
    // Rows 1 and 3 now hold the entries 1 and 2, so dropping them on row 0 gives 1,2,0,3,4.
    Form21->ListView1DragDrop(0);
    EXPECT_EQ(Form21->ListView1->topLevelItem(0)->text(0), QStringLiteral("1"));
    EXPECT_EQ(Form21->ListView1->topLevelItem(1)->text(0), QStringLiteral("2"));
    EXPECT_EQ(Form21->selectedRows(), (QList<int>{0, 1}));
    Form21->CheckBox1->setChecked(true);
    EXPECT_TRUE(form->transport().queue().suspended());
    // "Delete" takes every selected row.
    Form21->Button1Click();
    // The two selected rows go, 5 - 2 = 3. Button2 then empties the rest.
    EXPECT_EQ(Form21->ListView1->topLevelItemCount(), 3);
    Form21->Button2Click();
    EXPECT_EQ(form->transport().queue().count(), 0);
    Form21->CheckBox1->setChecked(false);
}

TEST_F(EditingCommands, JumpChecksTheShownPlaylistAndPlaysTheQueueFirst) {
    playlist("Playing", {"a", "b"});
    // The playing playlist has two entries and the shown one five, so a range check against the
    // wrong playlist would show up.
    form->PlayingPlaylist = 0;
    playlist("Shown", {"0", "1", "2", "3", "4"});
    // Numbers count from 1, so 0 and 6 lie just outside the five entries. Both must select nothing
    // and write one message line.
    for (int n : {0, 6}) {
        Form18->Edit1->setText(QString::number(n));
        Form18->Button1Click();
        EXPECT_TRUE(form->playlistView().selectedRows().isEmpty()) << n;
    }
    EXPECT_EQ(Form39->lines().size(), 2);
    // A number beyond the playing playlist's count but within the shown one jumps.
    form->transport().queue().append({"q", "Queue", "/m/queued.mp3", "-"});
    Form18->Edit1->setText("4");
    Form18->Button1Click();
    // Number 4 is row 3, since rows count from 0.
    EXPECT_EQ(form->playlistView().selectedRows(), QList<int>{3});
    EXPECT_EQ(Form18->Label1->text(), ctx.options().message(10) + QStringLiteral(" (4/5)"));
    // Play took the queue's head, not the entry.
    EXPECT_TRUE(form->transport().queue().isEmpty());
    EXPECT_EQ(form->currentPlaylist()->currentIndex(), -1);
}

TEST_F(EditingCommands, EntryEditorWritesOnlyIntoItsOwnPlaylist) {
    Playlist* mine = playlist("Mine", {"a", "b", "c"});
    Playlist* other = playlist("Other", {"x", "y"});
    form->TabControl1->setCurrentIndex(0);
    select({0});
    // The editor belongs to the playlist that was shown when it opened, and later clicks on Edit
    // are checked against it.
    form->playlistView().EditplaylistEntry1Click();
    EXPECT_EQ(Form27->Edit1->text(), QStringLiteral("a"));
    Form27->Edit1->setText("T");
    Form27->Edit4->clear();
    // Another tab shown: "Edit" waits.
    form->TabControl1->setCurrentIndex(1);
    select({0, 1});
    // The selected rows are those of the other playlist here, so writing now would overwrite the
    // wrong entries.
    Form27->Button1Click();
    EXPECT_EQ(titles(*other), QStringLiteral("x,y"));
    // Back on its playlist, every selected entry takes the same values.
    form->TabControl1->setCurrentIndex(0);
    select({0, 1, 2});
    Form27->Button1Click();
    EXPECT_EQ(titles(*mine), QStringLiteral("T,T,T"));
    // The cleared year is written as an empty value, while the artist, which nobody edited, stays
    // as it was.
    for (int row = 0; row < 3; ++row) {
        EXPECT_EQ(mine->at(row).year(), QString());
        EXPECT_EQ(mine->at(row).artist(), QStringLiteral("Ar"));
    }
    // Blocked meanwhile: refused.
    form->playlistTabs().setCaption(0, "#Mine");
    Form27->Edit1->setText("U");
    Form27->Button1Click();
    EXPECT_EQ(titles(*mine), QStringLiteral("T,T,T"));
    // Just one refusal: the earlier click on the other tab waited without writing this message.
    EXPECT_EQ(refusals(), 1);
}

TEST_F(EditingCommands, ReplaceWithFileTakesExactlyOneNewEntry) {
    QTemporaryDir dir;
    const QString tone = dir.filePath("new.wav");
    ASSERT_TRUE(kvltest::makeTone(tone, 0.2, 440));
    const QString cue = dir.filePath("two.cue");
    // Both tracks lie in the same sound file, so this sheet yields two entries where a replacement
    // needs exactly one.
    ASSERT_TRUE(
        kvltest::writeFile(cue,
                           "FILE \"new.wav\" WAVE\n  TRACK 01 AUDIO\n    INDEX 01 00:00:00\n"
                           "  TRACK 02 AUDIO\n    INDEX 01 00:00:10\n"));
    QString chosen;
    // The handler holds chosen by reference, so assigning it before a command decides which file
    // the dialog returns.
    setFileDialogHandler([&chosen](FileDialog& d) {
        d.FileName = chosen;
        d.Files = {chosen};
        return true;
    });
    Playlist* p = playlist("P", {"0", "1", "2", "3"}, 2);
    select({1});
    chosen = tone;
    form->playlistView().ReplaceitemwithFile1Click();
    ASSERT_EQ(p->count(), 4);
    // The new entry takes the place of the old one at row 1. Its number 5 is that of an entry
    // added behind the four existing ones, and the mark on row 2 does not move.
    EXPECT_EQ(p->at(1).path(), tone);
    EXPECT_EQ(p->at(1).number(), QStringLiteral("5"));
    EXPECT_EQ(p->currentIndex(), 2);
    select({2});
    chosen = cue;
    form->playlistView().ReplaceitemwithFile1Click();
    // Nothing may remain of the two entries from the sheet: the count is back at 4 and the old
    // entry keeps its row.
    EXPECT_EQ(p->count(), 4);
    EXPECT_EQ(p->at(2).title(), QStringLiteral("2"));
}

TEST_F(EditingCommands, ClosingTheFloatingPlaylistBringsThePanelHome) {
    form->show();
    // Calling the handler directly does not flip the item's check mark as a click would, so it is
    // set by hand first.
    form->video().Playlist1->setChecked(true);
    form->video().Playlist1Click();
    EXPECT_EQ(form->video().Panel3->window(), Form37);
    EXPECT_TRUE(Form37->isVisible());
    // Video Mode is entered while the panel floats, so closing has to bring it home without
    // showing it.
    if (!form->video().VideoMode1->isChecked()) form->video().VideoMode1Click();
    form->video().Playlist1->setChecked(true);
    Form37->close();
    EXPECT_EQ(form->video().Panel3->window(), form.get());
    // isVisibleTo asks whether the panel would show inside the main window, so it must have been
    // hidden explicitly.
    EXPECT_FALSE(form->video().Panel3->isVisibleTo(form.get()));
    EXPECT_FALSE(form->video().Playlist1->isChecked());
}

// --- With real playback ---

TEST_F(AudioPathTest, StopOnDeleteOnlyWhenThePlayingEntryGoes) {
    QTemporaryDir dir;
    QStringList files;
    for (const char* name : {"a.wav", "b.wav", "c.wav"}) {
        files << dir.filePath(name);
        ASSERT_TRUE(kvltest::makeTone(files.last(), 2.0, 440));
    }
    Playlist* p = form->playlistView().createPlaylist("P");
    for (const QString& f : files) form->playlistView().AddFileToPlaylist(f);
    ASSERT_EQ(p->count(), 3);
    ctx.options().setStopWhenPlayingDeleted(true);
    form->playlistView().ListView1->selectionModel()->select(
        form->playlistView().ListModel->index(1, 0),
        QItemSelectionModel::Select | QItemSelectionModel::Rows);
    form->menus().playback().Play4Click();
    ASSERT_TRUE(form->transport().isOpen());
    // Another entry goes: playback goes on, and the mark stays on the playing file.
    form->playlistView().ListView1->clearSelection();
    form->playlistView().ListView1->selectionModel()->select(
        form->playlistView().ListModel->index(0, 0),
        QItemSelectionModel::Select | QItemSelectionModel::Rows);
    form->playlistView().DeleteSelected4Click();
    EXPECT_TRUE(form->transport().isOpen());
    // Removing the row above moves the mark from 1 to 0, and the path shows that it is still on
    // the playing file.
    EXPECT_EQ(p->currentIndex(), 0);
    EXPECT_EQ(p->at(0).path(), files[1]);
    // The playing entry goes: playback stops.
    form->playlistView().ListView1->selectionModel()->select(
        form->playlistView().ListModel->index(0, 0),
        QItemSelectionModel::Select | QItemSelectionModel::Rows);
    form->playlistView().DeleteSelected4Click();
    EXPECT_FALSE(form->transport().isOpen());
    EXPECT_EQ(p->currentIndex(), -1);
}

TEST_F(AudioPathTest, FileOperationsDeleteKeepsTheRulesOfDeleteSelected) {
    QTemporaryDir music, dataHome;
    qputenv("XDG_DATA_HOME", dataHome.path().toLocal8Bit());
    QStringList files;
    for (const char* name : {"a.wav", "b.wav"}) {
        files << music.filePath(name);
        ASSERT_TRUE(kvltest::makeTone(files.last(), 2.0, 440));
    }
    Playlist* p = form->playlistView().createPlaylist("P");
    for (const QString& f : files) form->playlistView().AddFileToPlaylist(f);
    ASSERT_EQ(p->count(), 2);
    // With this option on, a deletion asks two questions: this setting's own, then the one about
    // deleting the files.
    ctx.options().setConfirmDelete(true);  // "Display delete confirmation dialog"
    ctx.options().setStopWhenPlayingDeleted(true);
    form->playlistView().ListView1->selectionModel()->select(
        form->playlistView().ListModel->index(1, 0),
        QItemSelectionModel::Select | QItemSelectionModel::Rows);
    form->menus().playback().Play4Click();
    ASSERT_TRUE(form->transport().isOpen());
    QStringList asked;
    int answer = IDNO;
    // The new handler refers to locals of this test. The guard puts the previous one back on every
    // way out, including a failed ASSERT, and it is destroyed before those locals because it is
    // declared after them.
    struct Restore {
        MessageBoxHandler previous;
        ~Restore() { setMessageBoxHandler(previous); }
    } restore{setMessageBoxHandler([&](const MessageBoxCall& call) {
        asked << call.text;
        return answer;
    })};
    // "No" to the settings' question keeps the files and the entries.
    form->folderTree().Delete3Click();
    // No to the first question ends the command, so the second question is not asked.
    EXPECT_EQ(asked, QStringList{"Do You really want to delete the selected file(s)?"});
    EXPECT_TRUE(QFile::exists(files[1]));
    EXPECT_EQ(p->count(), 2);
    EXPECT_TRUE(form->transport().isOpen());
    // "Yes" to both: the playing file goes to the Trash, its entry leaves and playback stops.
    answer = IDYES;
    form->folderTree().Delete3Click();
    // One question from the refused attempt and two from the accepted one make three.
    EXPECT_EQ(asked.size(), 3);
    EXPECT_FALSE(QFile::exists(files[1]));
    EXPECT_EQ(p->count(), 1);
    EXPECT_FALSE(form->transport().isOpen());
    qunsetenv("XDG_DATA_HOME");
}

}  // namespace
