#include "player/playlists/AddFiles.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>

#include "platform/dialogs/MessageBox.h"
#include "player/core/KvlFile.h"
#include "player/core/Options.h"
#include "player/core/PlaylistTabs.h"
#include "player/playlists/M3u_pls.h"
#include "player/playlists/SearchFiles.h"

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

bool playlistHolds(const Playlist& playlist, const QString& path) {
    for (int row = 0; row < playlist.count(); ++row) {
        for (int f = 0; f < PlaylistEntry::FieldCount; ++f) {
            if (playlist.fieldEquals(row, f, path, Qt::CaseInsensitive)) return true;
        }
    }
    return false;
}

bool currentPlaylistHolds(const QString& path) {
    const PlaylistTabs* tabs = PlaylistTabs::instance();
    return tabs && tabs->current() && playlistHolds(*tabs->current(), path);
}

void PlaylistAdder::setTarget(Playlist* playlist) {
    targeted_ = playlist != nullptr;
    target_ = playlist;
}

Playlist* PlaylistAdder::destination() const {
    if (targeted_) return target_.data();
    const PlaylistTabs* tabs = PlaylistTabs::instance();
    return tabs ? tabs->current() : nullptr;
}

bool PlaylistAdder::add(const QString& path) {
    if (skipDuplicatesSetting()) {
        const Playlist* playlist = destination();
        if (playlist && playlistHolds(*playlist, path)) return true;
    }
    const AddFileResult r = readFileForPlaylist(path, currentAddFileSettings());
    switch (r.Action) {
        case AddAction::Entry: {
            // The playlist is looked up afresh: events ran since the last item.
            if (Playlist* playlist = destination()) {
                const TrackFields& f = r.Fields;
                appendTrack(*playlist, f.Title, f.Artist, f.Album, f.Track, f.Year, f.Duration,
                            f.Genre, f.Bitrate, f.FileName, f.Path, f.Extension);
            }
            return true;
        }
        case AddAction::Failed:
            return fail(r.Error);
        case AddAction::CueSheet:
            if (loadCueSheet_) loadCueSheet_(path);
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
        items = readKvlPaths(path);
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

void addFileToPlaylist(QWidget* owner, const QString& path, CueSheetLoader loadCueSheet,
                       Playlist* target) {
    PlaylistAdder adder(std::move(loadCueSheet));
    adder.setTarget(target);
    if (!adder.add(path)) {
        showMessageBox(owner, adder.error(), QString(), MB_OK | MB_ICONERROR);
    }
}

}  // namespace kvl
