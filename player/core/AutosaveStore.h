#pragma once
// The autosave store: the folder Playlistsdata in the data folder, one kvl file per saved playlist
// and the index file _indexkvl (UTF-8 with byte-order mark, CR LF): one line per playlist file in
// tab order, then the number of the selected tab.
//
// File names are made from the tab captions so that every caption can be stored and comes back
// unchanged: "/" and "%" (and a leading ".") are written as %XX, and a caption that a playlist
// before it already used gets "%#N" before ".kvl", which the reader drops. An index line that
// names no plain file inside the folder is ignored.
//
// The store owns its playlist files (every "*.kvl" file in the folder) and _indexkvl; whatever
// else the user keeps in the folder stays. A folder of the user's that bears a playlist file's
// name makes that playlist take its next "%#N" name.
//
// The store is replaced as a whole: the new one is written into Playlistsdata.new and then swapped
// with the old one (Playlistsdata becomes Playlistsdata.old, Playlistsdata.new becomes
// Playlistsdata), after which the user's entries move from the old folder into the new one and
// the old folder, with the old store's files, is removed. A crash or a full disk during the write
// keeps the store of the last exit; a crash during the swap leaves the old store or the new one,
// and the next load or save finishes the swap from where it stopped, the user's entries with it.
#include <QString>
#include <memory>
#include <vector>

#include "player/core/Playlist.h"

namespace kvl {

struct StoredPlaylist {
    QString caption;
    std::unique_ptr<Playlist> playlist;
};

struct AutosaveContents {
    std::vector<StoredPlaylist> playlists;
    int selected = -1;  // the selected tab counted over the restored tabs; -1 for none
    bool indexFound = false;
};

QString autosaveFolder();  // <data folder>/Playlistsdata

QString storeFileName(const QString& caption, int duplicate);  // duplicate 0 for the first
QString captionFromStoreName(const QString& fileName);         // the line without ".kvl", decoded

// Reads the store (creating the folder when it does not exist).
AutosaveContents loadAutosaveStore(const QString& folder);

struct PlaylistToSave {
    QString caption;
    const Playlist* playlist;
};
// Replaces the store with the non-empty playlists of tabs (nothing saved when save is false:
// the store is emptied). selectedTab counts all tabs; the index stores it counted over the saved
// ones. False when the new store could not be written; the old one then stays.
bool writeAutosaveStore(const QString& folder, const std::vector<PlaylistToSave>& tabs,
                        int selectedTab, bool save);

}  // namespace kvl
