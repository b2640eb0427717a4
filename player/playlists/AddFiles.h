#pragma once
// Adding a file to the current playlist (the main window's Add File).
//
// An add reads the file through the tag readers (player/tags/AddFile.h) and appends its entry to
// the current playlist of the tabs; playlist files (kvl, m3u, m3u8, pls) are expanded item by item
// through the same road, and CUE sheets go to the CUE loader the caller gives (the main window's,
// which may scan the sheet's folder instead). Pending events are processed
// between the items of a playlist file, so the user may act meanwhile: the add looks up the
// current playlist afresh for every item and keeps no pointer into any playlist across that
// point. Each playlist file is expanded once per add, known by its identity (device and inode of
// the file read), not by the path that names it: lists that name themselves or each other, under
// any name (through folder links, say), end, and so does a list named twice. Lists are followed
// kMaxListDepth deep at most; a list nested deeper is skipped. Nested lists are expanded from a
// stack of open lists kept on the heap, not by calling down. A name that a playlist cannot keep
// (player/core/EntryNames.h) adds nothing: the tabs are told (PlaylistTabs::refuseEntry), and the
// add goes on with the next item.
#include <QPointer>
#include <QSet>
#include <QString>
#include <functional>
#include <memory>
#include <vector>

#include "platform/core/TextFile.h"
#include "player/core/Playlist.h"
#include "player/core/PlaylistPaths.h"
#include "player/tags/AddFile.h"

class QWidget;

namespace kvl {

class MediaInfo;
class Options;
class PlayerContext;
class PlaylistTabs;

// The settings that decide how a file is added, as the store holds them now. They lend no MediaInfo
// reader: a file MediaInfo reads gets one of its own unless the caller lends one.
AddFileSettings currentAddFileSettings(const Options& options);

// True when any field of any entry of the playlist equals path, letter case ignored.
bool playlistHolds(const Playlist& playlist, const QString& path);
// The same for the current playlist of the tabs (false without one).
bool currentPlaylistHolds(const PlaylistTabs& tabs, const QString& path);

using CueSheetLoader = std::function<void(const QString& cueFile)>;

// Real lists nest a level or two; a list this deep is a loop of files or a trap.
inline constexpr size_t kMaxListDepth = 16;

// One add with the playlist files it expands.
class PlaylistAdder {
public:
    // Adds to the context's tabs with the settings of its store.
    PlaylistAdder(PlayerContext& context, CueSheetLoader loadCueSheet);
    ~PlaylistAdder();

    // Adds to this playlist instead of whichever is current when each entry arrives; once the
    // playlist is gone, nothing more is added.
    void setTarget(Playlist* playlist);

    // Adds path; false when a file that could not be read ended the add (see error()).
    bool add(const QString& path);
    // Adds the items of a list the caller read (Load Playlist reads it first to see whether it
    // lists anything); the list counts as expanded. ownFile: a kvl file, whose items are added
    // only when they exist.
    bool addListed(ListedPaths list, bool ownFile);
    const QString& error() const { return error_; }

private:
    // One playlist file being expanded: its items and the next one to add.
    struct OpenList {
        QStringList items;
        TextsAsRead asRead;  // items read from lines that were no UTF-8
        qsizetype next = 0;
        bool ownFile = false;
    };

    // Adds one file; a playlist file is opened onto lists_ for expand() to walk. asRead: the
    // bytes the path was read from, when they were no UTF-8.
    bool addOne(const QString& path, const QByteArray& asRead = {});
    bool open(const QString& path, AddAction kind);
    // Walks the open lists to their end, or to a failure.
    bool expand(bool ok);
    void push(ListedPaths list, bool ownFile);
    bool fail(const QString& message);

    // The playlist entries go to, looked up afresh for each one.
    Playlist* destination() const;

    const Options& options_;
    PlaylistTabs& tabs_;
    CueSheetLoader loadCueSheet_;
    bool targeted_ = false;
    QPointer<Playlist> target_;
    std::vector<OpenList> lists_;  // innermost last
    QSet<FileIdentity> expanded_;  // every playlist file this add has opened
    QString error_;
    std::unique_ptr<MediaInfo> mediaInfo_;  // one reader for every file of the add
};

// When the message box of a failed add shows: at once (the user's own command waits for it), or
// once the caller has returned, in its turn after the boxes shown before it (a hand-over, whose
// sender waits for the answer; platform/dialogs/MessageBox.h).
enum class FailureBox { Now, AfterReturn };

// One add; a failure is shown in a message box owned by owner. With a target the entries go to
// that playlist, else to the current one.
void addFileToPlaylist(PlayerContext& context, QWidget* owner, const QString& path,
                       CueSheetLoader loadCueSheet, Playlist* target = nullptr,
                       FailureBox box = FailureBox::Now);
// The same for the items of a list the caller read (see PlaylistAdder::addListed).
void addListedToPlaylist(PlayerContext& context, QWidget* owner, ListedPaths list, bool ownFile,
                         CueSheetLoader loadCueSheet);

}  // namespace kvl
