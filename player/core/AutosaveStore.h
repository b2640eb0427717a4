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
// The store owns its playlist files (every "*.kvl" plain file in the folder) and _indexkvl;
// whatever else the user keeps in the folder stays, links included (a link is never read, moved
// over or followed as a store file). A folder or link of the user's that bears a playlist file's
// name makes that playlist take its next "%#N" name.
//
// The store is replaced as a whole: the new one is written into Playlistsdata.new and then swapped
// with the old one (Playlistsdata becomes Playlistsdata.old, Playlistsdata.new becomes
// Playlistsdata), after which the user's entries move from the old folder into the new one and
// the old folder, with the old store's files, is removed. A crash, a full disk or a file-size
// limit during the write keeps the store of the last exit; a crash during the swap leaves the old
// store or the new one, and the next load or save finishes the swap from where it stopped, the
// user's entries with it. The swap makes folders only: a link found at Playlistsdata.new or
// Playlistsdata.old was put there by someone else and is removed (the link, never what it names).
//
// Playlistsdata may be a link to a folder of the user's (a synced folder, say). The store is then
// kept where the link points and the folder itself stays where it is: the new store is written
// into the hidden folder .Playlistsdata.new inside it and moved in file by file, the old index
// first and the new one last, so that a kill at any point leaves a new store written whole that
// the next load or save moves in, or the old store.
//
// A playlist that has not changed since its file was read or written is not written again: its file
// in the old store is linked into the new one under the name the new store gives it (the old
// store's file is never opened for writing, so the swap and its recovery stand as they are). The
// file is written after all when it cannot be linked, or when it is no longer the file that was
// read or written (replaced or touched since).
//
// Opening the store reads its index and opens its playlist files, each held open (OpenStoreFile)
// until its playlist is read, which may be much later (the tabs read the shown one at once and the
// others afterwards). A playlist that was never read goes into the next store as the file it is:
// linked, or, when the store's file is no longer that file, written from the bytes held open.
#include <QByteArray>
#include <QString>
#include <memory>
#include <vector>

#include "player/core/Playlist.h"

namespace kvl {

// A playlist file of the store as it was read or written: its name in the folder, the revision of
// the playlist it holds (Playlist::revision()), and the file's identity then.
struct StoreFile {
    QString name;  // empty for none
    quint64 revision = 0;
    quint64 device = 0, inode = 0;
    qint64 size = -1, modifiedNs = 0;
    bool operator==(const StoreFile&) const = default;
};

struct StoredPlaylist {
    QString caption;
    std::unique_ptr<Playlist> playlist;
    // Set when writing the playlist would give its file's bytes again.
    StoreFile file;
};

struct AutosaveContents {
    std::vector<StoredPlaylist> playlists;
    int selected = -1;  // the selected tab counted over the restored tabs; -1 for none
};

// A playlist file of the store, held open from the moment the store was opened: reading it later
// gives the bytes the store held then, whatever a save of this player, or the exit of another one,
// has done to the folder meanwhile (a save replaces files, it never writes into one). A file that
// is not held open has its bytes read at once and held instead.
//
// Threads: read() may run on any thread, also while the window's thread uses the object (it only
// reads the open file and what open() set); file belongs to the window's thread.
class OpenStoreFile {
public:
    // The plain file name in folder (a link is not followed); nullptr when there is none or it
    // cannot be opened.
    static std::shared_ptr<OpenStoreFile> open(const QString& folder, const QString& name,
                                               bool holdOpen = true);
    ~OpenStoreFile();
    OpenStoreFile(const OpenStoreFile&) = delete;
    OpenStoreFile& operator=(const OpenStoreFile&) = delete;

    // Reads the playlist (empty when the file cannot be read). asWritten tells whether writing it
    // gives the file's bytes again, and the file has not been changed in place since it was opened.
    std::unique_ptr<Playlist> read(bool* asWritten) const;
    // Puts the playlist, never read, into a new store as the file `to`: linked from `file` in
    // folder while that is still the file it was, else written from the bytes held. The file that
    // now holds it goes to stored.
    bool keepAs(const QString& folder, const QString& to, StoreFile* stored) const;

    // The store file that holds these bytes: the one opened, and after a save the one the save put
    // them in (revision 0: no playlist has been read from it).
    StoreFile file;

private:
    OpenStoreFile() = default;
    bool readBytes(QByteArray* out) const;

    int fd_ = -1;
    QByteArray held_;   // the bytes, when the file could not be held open
    StoreFile opened_;  // the file's identity when it was opened
};

// The store as opened: the tabs it holds, each with its open playlist file, and the selected tab.
struct OpenedStore {
    struct Tab {
        QString caption;
        std::shared_ptr<OpenStoreFile> file;
    };
    std::vector<Tab> tabs;
    int selected = -1;  // counted over these tabs; -1 for none
};

QString autosaveFolder();  // <data folder>/Playlistsdata

QString storeFileName(const QString& caption, int duplicate);  // duplicate 0 for the first
QString captionFromStoreName(const QString& fileName);         // the line without ".kvl", decoded

// Opens the store (creating the folder when it does not exist): its index is read and every
// playlist file it names is opened, none is read.
OpenedStore openAutosaveStore(const QString& folder);
// Opens the store and reads every playlist.
AutosaveContents loadAutosaveStore(const QString& folder);

struct PlaylistToSave {
    QString caption;
    const Playlist* playlist;
    // The store file that held the playlist when it was read or last written, if any.
    StoreFile file = {};
    // Set for a tab whose playlist was never read (playlist is then unused): its file goes into
    // the new store as it is.
    const OpenStoreFile* unread = nullptr;
};
// Replaces the store with the non-empty playlists of tabs (nothing saved when save is false:
// the store is emptied). selectedTab counts all tabs; the index stores it counted over the saved
// ones. False when the new store could not be written; the old one then stays. written, when
// given, receives for each tab the file that now holds it (no name for a tab not saved).
bool writeAutosaveStore(const QString& folder, const std::vector<PlaylistToSave>& tabs,
                        int selectedTab, bool save, std::vector<StoreFile>* written = nullptr);

// The first step of writeAutosaveStore: the new store written into fresh, with the unchanged
// playlists' files linked from folder. Exposed so that tests can stop a save between its steps.
bool writeNewStore(const QString& folder, const QString& fresh,
                   const std::vector<PlaylistToSave>& tabs, int selectedTab, bool save,
                   std::vector<StoreFile>* written);

}  // namespace kvl
