#pragma once
// Adding a file to the current playlist (the main window's Add File).
//
// An add reads the file through the tag readers (player/tags/AddFile.h) and appends its entry to
// the current playlist of the tabs; playlist files (kvl, m3u, m3u8, pls) are expanded item by item
// through the same road, and CUE sheets go to the CUE loader the caller gives (the main window's,
// which may scan the sheet's folder instead). Pending events are processed
// between the items of a playlist file, so the user may act meanwhile: the add looks up the
// current playlist afresh for every item and keeps no pointer into any playlist across that
// point. A playlist file already being expanded by the same add is skipped, so lists that name
// themselves, or each other, end. Nested lists are expanded from a stack of open lists kept on the
// heap, not by calling down, so a chain of thousands of lists, each naming the next, ends like a
// short one. A name that a playlist cannot keep (player/core/EntryNames.h) adds nothing: the tabs
// are told (PlaylistTabs::refuseEntry), and the add goes on with the next item.
#include <QPointer>
#include <QSet>
#include <QString>
#include <functional>
#include <vector>

#include "player/core/Playlist.h"
#include "player/tags/AddFile.h"

class QWidget;

namespace kvl {

class Options;
class PlayerContext;
class PlaylistTabs;

// The settings that decide how a file is added, as the store holds them now.
AddFileSettings currentAddFileSettings(const Options& options);

// True when any field of any entry of the playlist equals path, letter case ignored.
bool playlistHolds(const Playlist& playlist, const QString& path);
// The same for the current playlist of the tabs (false without one).
bool currentPlaylistHolds(const PlaylistTabs& tabs, const QString& path);

using CueSheetLoader = std::function<void(const QString& cueFile)>;

// One add with the playlist files it expands.
class PlaylistAdder {
public:
    // Adds to the context's tabs with the settings of its store.
    PlaylistAdder(PlayerContext& context, CueSheetLoader loadCueSheet);

    // Adds to this playlist instead of whichever is current when each entry arrives; once the
    // playlist is gone, nothing more is added.
    void setTarget(Playlist* playlist);

    // Adds path; false when a file that could not be read ended the add (see error()).
    bool add(const QString& path);
    const QString& error() const { return error_; }

private:
    // One playlist file being expanded: its items and the next one to add.
    struct OpenList {
        QString key;  // absolute path, as kept in expanding_
        QStringList items;
        qsizetype next = 0;
        bool ownFile = false;
    };

    // Adds one file; a playlist file is opened onto lists_ for the loop of add() to walk.
    bool addOne(const QString& path);
    bool open(const QString& path, AddAction kind);
    bool fail(const QString& message);

    // The playlist entries go to, looked up afresh for each one.
    Playlist* destination() const;

    const Options& options_;
    PlaylistTabs& tabs_;
    CueSheetLoader loadCueSheet_;
    bool targeted_ = false;
    QPointer<Playlist> target_;
    std::vector<OpenList> lists_;  // innermost last
    QSet<QString> expanding_;      // the playlist files on lists_, by absolute path
    QString error_;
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

}  // namespace kvl
