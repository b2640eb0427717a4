/*
 * Adds a path to a playlist and, when the path is itself a playlist, adds what it lists, however
 * the lists are nested. Instead of recursing, PlaylistAdder keeps the open lists on the stack
 * lists_: addOne either appends an entry or pushes a list through open, and expand keeps taking
 * the next item from the topmost list. Nested content thus lands at the place where its list was
 * named. A false result means failure, leaves its text in error_ and ends the whole run; skipped
 * items count as success.
 */
#include "player/playlists/AddFiles.h"

#include <QCoreApplication>
#include <QFileInfo>

#include "platform/dialogs/MessageBox.h"
#include "platform/loader/MediaInfo.h"
#include "player/core/EntryNames.h"
#include "player/core/KvlFile.h"
#include "player/core/Options.h"
#include "player/core/PlayerContext.h"
#include "player/core/PlaylistTabs.h"
#include "player/playlists/M3u_pls.h"

namespace kvl {

AddFileSettings currentAddFileSettings(const Options& options) {
    AddFileSettings s;
    s.VideoMasks = options.videoMasks();
    s.AudioMasks = options.audioMasks();
    return s;
}

bool playlistHolds(const Playlist& playlist, const QString& path) {
    for (int row = 0; row < playlist.count(); ++row) {
        for (int f = 0; f < PlaylistEntry::FieldCount; ++f) {
            // Every field is compared, not just the path, and case is ignored. The cost grows with
            // rows times fields for each path checked.
            if (playlist.fieldEquals(row, f, path, Qt::CaseInsensitive)) return true;
        }
    }
    return false;
}

bool currentPlaylistHolds(const PlaylistTabs& tabs, const QString& path) {
    return tabs.current() && playlistHolds(*tabs.current(), path);
}

// The options and tabs are kept as references, so the context must outlive the adder.
PlaylistAdder::PlaylistAdder(PlayerContext& context, CueSheetLoader loadCueSheet)
    : options_(context.options()),
      tabs_(context.tabs()),
      loadCueSheet_(std::move(loadCueSheet)),
      mediaInfo_(std::make_unique<MediaInfo>()) {}

PlaylistAdder::~PlaylistAdder() = default;

void PlaylistAdder::setTarget(Playlist* playlist) {
    // The flag is kept apart from the pointer so that a target which has since become null is not
    // taken for "no target given"; destination then returns null instead of falling back to the
    // current tab.
    targeted_ = playlist != nullptr;
    target_ = playlist;
}

Playlist* PlaylistAdder::destination() const {
    if (targeted_) return target_.data();
    return tabs_.current();
}

bool PlaylistAdder::add(const QString& path) {
    // Both are cleared per call, so a list expanded in an earlier call can be expanded again.
    lists_.clear();
    expanded_.clear();
    return expand(addOne(path));
}

bool PlaylistAdder::addListed(ListedPaths list, bool ownFile) {
    lists_.clear();
    expanded_.clear();
    push(std::move(list), ownFile);
    return expand(true);
}

bool PlaylistAdder::expand(bool ok) {
    while (ok && !lists_.empty()) {
        OpenList& list = lists_.back();
        if (list.next == list.items.size()) {
            lists_.pop_back();
            continue;
        }
        // addOne may open a list onto lists_, which moves list: what it needs is copied first.
        const QString item = list.items[list.next++];
        const QByteArray asRead = list.asRead.bytesOf(item);
        const bool onlyExisting = list.ownFile;
        // The own format lists only files that still exist; the other lists are taken as they
        // stand (a missing file adds nothing further on).
        if (!onlyExisting || QFileInfo(item).isFile()) ok = addOne(item, asRead);
        // Events run between items to keep the window responsive during long lists. Handlers may
        // change or close playlists meanwhile, so no playlist pointer may be held across this
        // call.
        if (ok) QCoreApplication::processEvents();
    }
    // A failure ends every expansion around it.
    lists_.clear();
    return ok;
}

bool PlaylistAdder::addOne(const QString& path, const QByteArray& asRead) {
    if (const std::optional<QString> refusal = entryNameRefusal(path)) {
        tabs_.refuseEntry(*refusal);
        // A refused name is reported through the tabs but does not stop the remaining items.
        return true;
    }
    if (options_.skipDuplicates()) {
        const Playlist* playlist = destination();
        // The test comes before the file is read, so a duplicate costs no media probing. Without a
        // destination it is skipped.
        if (playlist && playlistHolds(*playlist, path)) return true;
    }
    AddFileSettings settings = currentAddFileSettings(options_);
    // One MediaInfo object serves every item of the run.
    settings.MediaInfoHandle = mediaInfo_.get();
    const AddFileResult r = readFileForPlaylist(path, settings);
    switch (r.Action) {
        case AddAction::Entry: {
            // The playlist is looked up afresh: events ran since the last item.
            if (Playlist* playlist = destination()) {
                const TrackFields& f = r.Fields;
                appendTrack(*playlist, f.Title, f.Artist, f.Album, f.Track, f.Year, f.Duration,
                            f.Genre, f.Bitrate, f.FileName, f.Path, f.Extension);
                if (!asRead.isEmpty()) playlist->rememberPathAsRead(f.Path, asRead);
            }
            return true;
        }
        case AddAction::Failed:
            return fail(r.Error);
        case AddAction::CueSheet:
            // The loader is optional; without one, a cue sheet is passed over silently.
            if (loadCueSheet_) loadCueSheet_(path);
            return true;
        case AddAction::OwnPlaylist:
        case AddAction::M3uPlaylist:
        case AddAction::PlsPlaylist:
            return open(path, r.Action);
        case AddAction::Nothing:
            return true;
    }
    return true;
}

bool PlaylistAdder::open(const QString& path, AddAction kind) {
    // Lists nested beyond the limit are skipped without an error, which bounds the stack.
    if (lists_.size() >= kMaxListDepth) return true;
    ListedPaths list;
    if (kind == AddAction::OwnPlaylist) {
        list.paths = readKvlPaths(path, &list.read, &list.identity);
        // An unreadable list in the own format ends the run with a message, while an unreadable
        // M3U or PLS list is just skipped.
        if (!list.read) return fail(QStringLiteral("Cannot read the playlist file %1.").arg(path));
    } else {
        list = kind == AddAction::M3uPlaylist ? readM3uPaths(path) : readPlsPaths(path);
        if (!list.read) return true;
    }
    // This ends cycles: if A names B and B names A, the second A is ignored. Identities stay
    // recorded after a list is finished, so a list named twice in one run is expanded once.
    if (expanded_.contains(list.identity)) return true;
    push(std::move(list), kind == AddAction::OwnPlaylist);
    return true;
}

void PlaylistAdder::push(ListedPaths list, bool ownFile) {
    // A list that was not read from a file is not recorded, as it has no identity to compare.
    if (list.read) expanded_.insert(list.identity);
    OpenList open;
    open.items = std::move(list.paths);
    open.asRead = std::move(list.asRead);
    open.ownFile = ownFile;
    lists_.push_back(std::move(open));
}

bool PlaylistAdder::fail(const QString& message) {
    error_ = message;
    return false;
}

void addFileToPlaylist(PlayerContext& context, QWidget* owner, const QString& path,
                       CueSheetLoader loadCueSheet, Playlist* target, FailureBox box) {
    PlaylistAdder adder(context, std::move(loadCueSheet));
    adder.setTarget(target);
    // The box appears only on failure; entries added before it stay in the playlist.
    if (adder.add(path)) return;
    if (box == FailureBox::Now) {
        showMessageBox(owner, adder.error(), QString(), MB_OK | MB_ICONERROR);
    } else {
        postMessageBox(owner, adder.error(), QString(), MB_OK | MB_ICONERROR);
    }
}

void addListedToPlaylist(PlayerContext& context, QWidget* owner, ListedPaths list, bool ownFile,
                         CueSheetLoader loadCueSheet) {
    // No target is set, so the entries go to whichever tab is current when each one is added.
    PlaylistAdder adder(context, std::move(loadCueSheet));
    if (!adder.addListed(std::move(list), ownFile)) {
        showMessageBox(owner, adder.error(), QString(), MB_OK | MB_ICONERROR);
    }
}

}  // namespace kvl
