// The playlist's small windows as the playlist view drives them: the queue and the jump window, the
// entry editor and "Replace with File", and the floating playlist window.
#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QSplitter>
#include <QTreeView>

#include "player/core/Options.h"
#include "player/core/PlaylistEditOperations.h"
#include "player/core/PlaylistTabs.h"
#include "player/core/Transport.h"
#include "player/playlists/EntryEditor.h"
#include "player/playlists/FloatingPlaylist.h"
#include "player/playlists/JumpToTrack.h"
#include "player/playlists/PlayQueueWindow.h"
#include "player/playlists/PlaylistNamePrompt.h"
#include "player/playlists/PlaylistViewModel.h"
#include "player/shell/FileCommands.h"
#include "player/shell/GeneralMessages.h"
#include "player/shell/Kelvoplayer.h"
#include "player/shell/MenusArea.h"
#include "player/shell/PlaybackMenu.h"
#include "player/shell/PlaylistViewArea.h"
#include "player/shell/VideoArea.h"

using kvl::shell::PlaylistViewArea;

// The flag makes this a one-time setup: a second pass would connect the same signals again and
// each slot would then run twice per signal. A window that is null on the first pass is skipped
// and not picked up by a later call, so the windows have to exist before it.
void PlaylistViewArea::connectPlaylistDialogs() {
    if (playlistDialogsConnected_) return;
    playlistDialogsConnected_ = true;
    buildListDropTarget();
    if (windows_.playQueue()) windows_.playQueue()->setQueue(&transport().queue());
    if (windows_.jumpToTrack())
        connect(windows_.jumpToTrack(), &TForm18::jumpRequested, this,
                &PlaylistViewArea::jumpToTrack);
    if (windows_.entryEditor())
        connect(windows_.entryEditor(), &TForm27::editRequested, this,
                &PlaylistViewArea::applyEntryEdit);
    if (windows_.playlistNamePrompt() && windows_.messages())
        connect(windows_.playlistNamePrompt(), &TForm29::messageLine, windows_.messages(),
                &TForm39::addLine);
    if (windows_.floatingPlaylist()) {
        connect(windows_.floatingPlaylist(), &TForm37::closed, this,
                &PlaylistViewArea::FloatingPlaylistClosed);
        // At exit the panel comes home before the floating window goes, so it is not destroyed
        // with it.
        connect(windows_.floatingPlaylist(), &TForm37::destroying, this, [this] {
            // The window() test limits the move to a panel that sits in the floating window at
            // that moment. addWidget() reparents it to the splitter, which takes it out of the
            // children destroyed with that window.
            if (QWidget* p3 = form_.video().Panel3;
                p3 && p3->window() == windows_.floatingPlaylist())
                form_.Splitter1->addWidget(p3);
        });
    }
}

// --- Queue ---

void PlaylistViewArea::AddtoQ1Click() {
    const kvl::Playlist* playlist = currentPlaylist();
    if (!playlist) return;
    transport().queue().queueEntries(*playlist, selectedRows(), tabCaption(currentTab()));
}

// --- Jump ---

void PlaylistViewArea::Jumptotrack2Click() {
    // The prompt counts in the playing playlist, which need not be the one shown. Rows are
    // zero-based and the label one-based: current index 4 of 20 entries gives "Jump to track
    // (5/20)" and puts 5 in the edit field.
    const kvl::Playlist* playing = playlistTabs().playing();
    if (!windows_.jumpToTrack() || !transport().isOpen() || !playing || playing->isEmpty()) return;
    const QString number = QString::number(playing->currentIndex() + 1);
    windows_.jumpToTrack()->Label1->setText(
        QStringLiteral("Jump to track (%1/%2)").arg(number).arg(playing->count()));
    windows_.jumpToTrack()->Edit1->setText(number);
    windows_.jumpToTrack()->show();
    windows_.jumpToTrack()->raise();
}

void PlaylistViewArea::jumpToTrack(int number) {
    // Cleared before the range check, so a refused number also leaves the list without a
    // selection.
    ListView1->clearSelection();
    // The number is checked against the playlist it selects in: the one shown.
    const kvl::Playlist* shown = currentPlaylist();
    const int count = shown ? shown->count() : 0;
    if (number < 1 || number > count) {
        if (windows_.messages()) windows_.messages()->addLine(options().message(11));
        return;
    }
    // Back from the one-based number to a row: 5 selects row 4. The row is made current before
    // Play4Click() is called.
    const QModelIndex row = ListModel->index(number - 1, 0);
    ListView1->setCurrentIndex(row);
    ListView1->scrollTo(row);
    if (windows_.jumpToTrack())
        windows_.jumpToTrack()->Label1->setText(
            QStringLiteral("%1 (%2/%3)")
                .arg(options().message(10), windows_.jumpToTrack()->Edit1->text())
                .arg(count));
    form_.menus().playback().Play4Click();
}

// --- Entry editor and Replace with File ---

void PlaylistViewArea::EditplaylistEntry1Click() {
    if (playlistTabs().isBlocked(currentTab())) {
        blockedRefusal();
        return;
    }
    // Only the first selected row supplies the values the editor opens with, while
    // applyEntryEdit() writes to the whole selection. An empty selection or a row past the end
    // opens nothing.
    kvl::Playlist* playlist = currentPlaylist();
    const QList<int> rows = selectedRows();
    if (!windows_.entryEditor() || !playlist || rows.isEmpty() || rows.first() >= playlist->count())
        return;
    windows_.entryEditor()->editEntry(playlist, playlist->entry(rows.first()));
}

// Writes the edited values into every valid selected row, as the selection stands when the edit is
// applied and not when the editor was opened. Values match kFields by position, so the five
// demanded here must stay in step with that array's length. An early return leaves the editor open
// with its input; only a completed edit closes it.
void PlaylistViewArea::applyEntryEdit(kvl::Playlist* target, const QStringList& values) {
    // The editor stays with the playlist it was opened for; "Edit" waits while another is shown.
    if (!target || target != currentPlaylist() || values.size() != 5) return;
    if (playlistTabs().isBlocked(currentTab())) {
        blockedRefusal();
        return;
    }
    for (int row : kvl::validRows(*target, selectedRows())) {
        for (size_t i = 0; i < TForm27::kFields.size(); ++i)
            target->setText(row, TForm27::kFields[i], values[static_cast<qsizetype>(i)]);
    }
    if (windows_.entryEditor()) windows_.entryEditor()->close();
}

void PlaylistViewArea::ReplaceitemwithFile1Click() {
    if (playlistTabs().isBlocked(currentTab())) {
        blockedRefusal();
        return;
    }
    const QStringList files = form_.menus().files().askMediaFiles(nullptr, false);
    // Playlist and selection are read after the file dialog, so they describe the list as it
    // stands once the choice is made.
    kvl::Playlist* playlist = currentPlaylist();
    const QList<int> rows = selectedRows();
    if (files.isEmpty() || !playlist || rows.isEmpty()) return;
    // The old count is also the row where the first appended entry lands: with 10 entries, a
    // single new one becomes row 10 and the count 11. It has to be taken before
    // AddFileToPlaylist(), and only the first chosen file is used.
    const int before = playlist->count();
    AddFileToPlaylist(files.first());
    // A file that gives no entry, or several (a playlist or a CUE sheet), replaces nothing.
    kvl::replaceWithAppended(*playlist, rows.first(), before);
}

// --- Floating playlist window ---

void PlaylistViewArea::FloatingPlaylistClosed() {
    QAction* playlist1 = form_.video().Playlist1;
    // An unchecked item means the window is already switched off there, so nothing is toggled a
    // second time.
    if (!playlist1 || !playlist1->isChecked()) return;
    playlist1->setChecked(false);
    // setChecked() does not emit triggered(), so the handler is called directly, after the item
    // has its new state.
    form_.video().Playlist1Click();
}
