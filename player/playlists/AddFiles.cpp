#include "player/playlists/AddFiles.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QItemSelectionModel>
#include <QProgressBar>
#include <QTreeView>

#include "platform/dialogs/MessageBox.h"
#include "player/core/Options.h"
#include "player/playlists/M3u_pls.h"
#include "player/playlists/PlaylistFiles.h"
#include "player/playlists/PlaylistViewModel.h"
#include "player/playlists/ProgressWindow.h"
#include "player/playlists/SearchFiles.h"
#include "player/shell/Kelvoplayer.h"

namespace kvl {

AddFileSettings currentAddFileSettings() {
    AddFileSettings s;
    s.VideoMasks = options().videoMasks();
    s.AudioMasks = options().audioMasks();
    if (Form7) s.MediaInfoHandle = Form7->MediaInfoHandle;
    return s;
}

bool skipDuplicatesSetting() {
    return options().skipDuplicates();
}

bool currentPlaylistHolds(const TForm1& form, const QString& path) {
    const Playlist* playlist = form.currentPlaylist();
    if (!playlist) return false;
    for (const PlaylistEntry& e : playlist->entries()) {
        for (int i = 0; i < PlaylistEntry::FieldCount; ++i) {
            if (e.field(i).compare(path, Qt::CaseInsensitive) == 0) return true;
        }
    }
    return false;
}

bool PlaylistAdder::add(const QString& path) {
    if (skipDuplicatesSetting() && currentPlaylistHolds(form_, path)) return true;
    const AddFileResult r = readFileForPlaylist(path, currentAddFileSettings());
    switch (r.Action) {
        case AddAction::Entry: {
            const TrackFields& f = r.Fields;
            form_.AppendTrack(f.Title, f.Artist, f.Album, f.Track, f.Year, f.Duration, f.Genre,
                              f.Bitrate, f.FileName, f.Path, f.Extension);
            return true;
        }
        case AddAction::Failed:
            return fail(r.Error);
        case AddAction::CueSheet:
            form_.LoadCueSheet(path);
            return true;
        case AddAction::OwnPlaylist:
        case AddAction::M3uPlaylist:
        case AddAction::PlsPlaylist:
            return expand(path, r.Action);
        case AddAction::Nothing:
            return true;
    }
    return true;
}

bool PlaylistAdder::expand(const QString& path, AddAction kind) {
    const QString key = QFileInfo(path).absoluteFilePath();
    if (expanding_.contains(key)) return true;
    QStringList items;
    const bool ownFile = kind == AddAction::OwnPlaylist;
    if (ownFile) {
        if (!QFile(path).open(QIODevice::ReadOnly)) {
            return fail(QStringLiteral("Cannot read the playlist file %1.").arg(path));
        }
        items = kvlPlaylistPaths(path);
    } else {
        items = kind == AddAction::M3uPlaylist ? LoadM3uPlaylist(path) : LoadPlsPlaylist(path);
    }
    expanding_.insert(key);
    bool ok = true;
    for (const QString& item : items) {
        // The own format lists only files that still exist; the other lists are taken as they
        // stand (a missing file adds nothing further on).
        if ((!ownFile || QFileInfo(item).isFile()) && !add(item)) {
            ok = false;
            break;
        }
        QCoreApplication::processEvents();
    }
    expanding_.remove(key);
    return ok;
}

bool PlaylistAdder::fail(const QString& message) {
    error_ = message;
    return false;
}

void addFileToPlaylist(TForm1& form, const QString& path) {
    PlaylistAdder adder(form);
    if (!adder.add(path)) {
        showMessageBox(&form, adder.error(), QString(), MB_OK | MB_ICONERROR);
    }
}

}  // namespace kvl

// --- The main window's Rescan Tags commands ---

void TForm1::RescanTags1Click() {
    QItemSelectionModel* selection = ListView1->selectionModel();
    if (!selection || !selection->hasSelection()) return;
    // The reads go straight to the files: no audio device is set up around them.
    setTag(Form17, 0);
    if (ListModel->rowCount() > 500) {
        Form17->show();
        Form17->ProgressBar1->setMaximum(ListModel->rowCount());
    }
    for (int i = 0; i < ListModel->rowCount(); ++i) {
        if (selection->isSelected(ListModel->index(i, 0))) {
            kvl::Playlist* playlist = currentPlaylist();
            if (playlist && i < playlist->count()) {
                if (const std::optional<kvl::TagTexts> tags =
                        kvl::readRescanTags(playlist->at(i).Path)) {
                    kvl::putTagTexts((*playlist)[i], *tags);
                }
            }
        }
        Form17->ProgressBar1->setValue(i);
        QCoreApplication::processEvents();
        if (tagOf(Form17) == 1) break;
    }
    if (const int rows = ListModel->rowCount(); rows > 0) {
        emit ListModel->dataChanged(ListModel->index(0, 0),
                                    ListModel->index(rows - 1, ListModel->columnCount() - 1));
    }
    selection->clearSelection();
    Form17->close();
}

void TForm1::RescanTags2Click() {
    ListView1->selectAll();
    RescanTags1Click();
}
