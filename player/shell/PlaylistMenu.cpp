// The Playlist menu's commands of the main window: Load Playlist (own files, M3U, PLS and CUE
// sheets), Save Playlist, the HTML and CSV export and Rescan Tags.
#include <QAction>
#include <QCoreApplication>
#include <QFileInfo>
#include <QItemSelectionModel>
#include <QProgressBar>
#include <QTreeView>

#include "player/core/KvlFile.h"
#include "player/core/Options.h"
#include "player/core/RescanTags.h"
#include "player/playlists/M3u_pls.h"
#include "player/playlists/PlaylistExport.h"
#include "player/playlists/PlaylistFiles.h"
#include "player/playlists/PlaylistViewModel.h"
#include "player/playlists/ProgressWindow.h"
#include "player/playlists/SearchFiles.h"
#include "player/shell/GeneralMessages.h"
#include "player/shell/Kelvoplayer.h"
#include "player/shell/PlaylistTabsArea.h"
#include "player/shell/PlaylistViewArea.h"

using kvl::shell::PlaylistViewArea;

namespace {

void reportWriteFailure(const QString& file) {
    if (Form39) Form39->addLine(QStringLiteral("Cannot write ") + file);
}

}  // namespace

void PlaylistViewArea::LoadPlaylist4Click() {
    if (!OpenDialog3.execute(&form_)) return;
    const QString file = OpenDialog3.FileName;
    playlistLoadRunning = true;
    switch (OpenDialog3.FilterIndex) {
        case kvl::KvlFilter:
            // The own format is read again from its media files: only the paths are used. The
            // new playlist is made as New Playlist makes it, with the name prompt when asked for.
            if (newPlaylistPrompted()) {
                kvl::ListedPaths list;
                list.paths = kvl::readKvlPaths(file, &list.read, &list.identity);
                addListed(std::move(list), true);
            }
            break;
        case kvl::M3uFilter:
        case kvl::PlsFilter: {
            kvl::ListedPaths list = OpenDialog3.FilterIndex == kvl::M3uFilter
                                        ? kvl::readM3uPaths(file)
                                        : kvl::readPlsPaths(file);
            if (!list.paths.isEmpty()) {
                if (!newPlaylistPrompted()) {
                    playlistLoadRunning = false;
                    return;
                }
                addListed(std::move(list), false);
            }
            playlistLoadRunning = false;
            if (options().playOnPlaylistOpen()) {
                if (QAction* play = form_.menuItem(QStringLiteral("Play4"))) play->trigger();
            }
            return;
        }
        case kvl::CueFilter:
            LoadCueSheet(file);
            break;
        default:
            break;
    }
    playlistLoadRunning = false;
}

void PlaylistViewArea::SavePlaylist3Click() {
    const kvl::Playlist* playlist = currentPlaylist();
    if (!playlist || playlist->isEmpty()) return;
    if (!SaveDialog2.execute(&form_)) return;
    if (!kvl::savePlaylistFile(*playlist, SaveDialog2.FileName, SaveDialog2.FilterIndex))
        reportWriteFailure(SaveDialog2.FileName);
}

void PlaylistViewArea::HTML1Click(QObject* sender) {
    const kvl::Playlist* playlist = currentPlaylist();
    if (!playlist || playlist->isEmpty()) return;
    SaveDialog1.FilterIndex = sender == CSV2 ? 2 : 1;
    if (!SaveDialog1.execute(&form_)) return;
    if (!kvl::exportPlaylist(*playlist, SaveDialog1.FileName, SaveDialog1.FilterIndex))
        reportWriteFailure(SaveDialog1.FileName);
}

void PlaylistViewArea::CSV2Click() {
    HTML1Click(CSV2);
}

void PlaylistViewArea::LoadCueSheet(const QString& cueFile) {
    QStringList sheet;
    if (kvl::readCueSheetLines(cueFile, &sheet) == kvl::CappedRead::TooLarge) {
        if (Form39) {
            Form39->addLine(
                kvl::tooLargeText(QStringLiteral("CUE sheet"), cueFile, kvl::kMaxCueSheetBytes));
        }
        return;
    }
    if (!currentPlaylist() && !newPlaylistPrompted()) return;
    if (kvl::countCueFileLines(cueFile) > 1 && !(Form7 && Form7->isVisible())) {
        // A sheet of several audio files: its folder's media files are added instead.
        if (Form7) Form7->ScanFolder(QFileInfo(cueFile).absolutePath(), -1, 0, QString());
        return;
    }
    currentPlaylist()->append(kvl::cueSheetEntries(cueFile, options().normalizeCueSheets()));
    // With its tracks in place, the sheet's playlist is taken up as a selected tab is.
    form_.tabsArea().TabControl1Change();
}

void PlaylistViewArea::RescanTags1Click() {
    QItemSelectionModel* selection = ListView1->selectionModel();
    if (!selection || !selection->hasSelection()) return;
    // The reads go straight to the files: no audio device is set up around them.
    Form17->Aborted = false;
    const int rows = ListModel->rowCount();
    if (rows > 500) {
        Form17->show();
        Form17->ProgressBar1->setMaximum(rows);
    }
    for (int i = 0; i < rows; ++i) {
        // The playlist is looked up afresh: the user may act while events are processed.
        if (selection->isSelected(ListModel->index(i, 0))) {
            if (kvl::Playlist* playlist = currentPlaylist()) kvl::rescanEntryTags(*playlist, i);
        }
        Form17->ProgressBar1->setValue(i);
        QCoreApplication::processEvents();
        if (Form17->Aborted) break;
    }
    selection->clearSelection();
    Form17->close();
}

void PlaylistViewArea::RescanTags2Click() {
    ListView1->selectAll();
    RescanTags1Click();
}
