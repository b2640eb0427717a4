#pragma once
// The playlists of the main window's tabs: the playlists in tab order with their captions, the tab
// shown (the current tab) and the number of the playlist that plays. The tab strip and the
// playlist view follow this object through its signals; the tab commands change it. A caption
// that begins with "#" blocks its playlist (no delete, rename or clear); one that ends with "@"
// keeps it out of the playlist shuffle.
//
// The autosave store is read into it at start-up and written from it at exit. At start-up the
// tabs and their captions come from the store's index at once, and only the shown tab's playlist is
// read; the others are read afterwards, one after the other in tab order, on a worker thread
// (PlaylistReader). Every playlist is handed out whole: playlist(), current(), playing() and
// playlists() read a tab's playlist before they return it, taking it from the worker (waiting while
// the worker is on that very one) or, when the worker has not begun it, reading it at once. So no
// command, message or search ever sees a playlist half read, and none needs to ask. A tab whose
// playlist was never read is saved as the file it is.
//
// Threads: every member runs on the window's thread, and every signal is emitted there; the worker
// reads open store files only and hands each playlist back by a queued call.
//
// The player has one, made with the player's context (PlayerContext.h).
#include <QHash>
#include <QObject>
#include <QStringList>
#include <memory>
#include <vector>

#include "player/core/AutosaveStore.h"
#include "player/core/Playlist.h"
#include "player/core/PlaylistReader.h"

namespace kvl {

class PlaylistTabs : public QObject {
    Q_OBJECT
public:
    explicit PlaylistTabs(QObject* parent = nullptr);
    ~PlaylistTabs() override;

    int count() const { return static_cast<int>(playlists_.size()); }
    bool isEmpty() const { return playlists_.empty(); }
    // nullptr for a number that names no tab.
    Playlist* playlist(int tab) const;
    // Every tab's playlist, all of them read first.
    const std::vector<std::unique_ptr<Playlist>>& playlists() const;
    QString caption(int tab) const { return captions_.value(tab); }
    const QStringList& captions() const { return captions_; }
    int indexOf(const Playlist* playlist) const;
    bool isBlocked(int tab) const { return isBlockedCaption(caption(tab)); }
    bool isShuffleExcluded(int tab) const { return isShuffleExcludedCaption(caption(tab)); }
    // False while the tab's playlist, restored from the store, has not been read yet.
    bool isRead(int tab) const;

    // -1 while there is no tab.
    int currentTab() const { return current_; }
    Playlist* current() const { return playlist(current_); }
    void setCurrentTab(int tab);

    // The playing playlist's number. It is a number, not a pointer: after its tab is deleted it may
    // name another playlist or none, and the commands that use it check.
    int playingTab() const { return playing_; }
    // The number itself, for the main window's PlayingPlaylist and the track choice.
    int& playingTabNumber() { return playing_; }
    Playlist* playing() const { return playlist(playing_); }
    // Every playlist loses its current entry (a playlist not read yet has none).
    void clearCurrentEntries();

    // Appends a tab with this caption and the playlist (a new empty one when none is given). The
    // first tab always becomes the current one; a later one when select is true.
    Playlist* add(const QString& caption, std::unique_ptr<Playlist> playlist = {},
                  bool select = true);
    // Removes the tab; the tab after it (else the one before) becomes current, and the playing
    // number moves down when a tab before it went.
    void remove(int tab);
    void setCaption(int tab, const QString& caption);
    // Puts the tabs in a new order (order[i] = the tab that comes to place i); the current tab and
    // the playing number follow their playlists.
    void reorder(const std::vector<int>& order);

    // Adds the tabs of the autosave store in folder and selects the stored tab, whose playlist is
    // read at once; the others are read once the event loop runs, on the worker.
    void restore(const QString& folder);
    // Replaces the store with the non-empty playlists (emptied when enabled is false). A playlist
    // that has not changed since it was restored or last saved keeps its file as it is, and so does
    // one that was never read. False when the new store could not be written; the old one then
    // stays.
    bool save(const QString& folder, bool enabled);

    // Tells that a file did not become an entry because a playlist cannot keep its name
    // (EntryNames.h); the line says which file and why. The main window shows it in the general
    // message window.
    void refuseEntry(const QString& line) { emit entryRefused(line); }

signals:
    void tabInserted(int tab);
    void tabRemoved(int tab);
    void captionChanged(int tab);
    void tabsReordered();
    // The current tab or its playlist changed (also when a deletion put another playlist at the
    // same number).
    void currentChanged(int tab);
    // Entries were inserted into or removed from the tab's playlist, or it was reset: its number of
    // entries may have changed.
    void entryCountChanged(int tab);
    void entryRefused(const QString& line);

private:
    // A tab restored from the store whose playlist is not read yet: its open file, and its read
    // queued for the worker (none for a tab read at once).
    struct Unread {
        std::shared_ptr<OpenStoreFile> file;
        std::shared_ptr<PlaylistReader::Read> read;
    };
    friend class TabPlaylists;

    void makeCurrent(int tab);
    void insertTab(const QString& caption, std::unique_ptr<Playlist> playlist, Unread unread);
    // Makes the tab's playlist whole: the worker's result or a read at once. A tab read already
    // is left as it is.
    void readTab(int tab) const;
    // Puts a playlist read from the tab's store file in the place of its empty one.
    void takeRead(int tab, Playlist& read, bool asWritten) const;
    // Notes the store file a playlist was read from, when writing the playlist gives it again.
    void noteStoreFile(const Playlist& playlist, const OpenStoreFile& read, bool asWritten) const;
    // The playlists the worker has finished become their tabs'.
    void takeFinishedReads();

    std::vector<std::unique_ptr<Playlist>> playlists_;
    QStringList captions_;
    int current_ = -1;
    const Playlist* currentPlaylist_ = nullptr;
    int playing_ = 0;
    // Reading a tab's playlist hands out what was there all along: no change of the tabs, so the
    // members below change also under const accessors.
    // One per tab, empty once the tab's playlist is read.
    mutable std::vector<Unread> unread_;
    // The store file each playlist was restored from or last saved to.
    mutable QHash<const Playlist*, StoreFile> storeFiles_;
    std::unique_ptr<PlaylistReader> reader_;
};

// The tabs' playlists as an indexed list, each one read before it is handed out: the main window's
// Playlists.
class TabPlaylists {
public:
    explicit TabPlaylists(const PlaylistTabs& tabs) : tabs_(tabs) {}
    size_t size() const { return static_cast<size_t>(tabs_.count()); }
    bool empty() const { return tabs_.isEmpty(); }
    const std::unique_ptr<Playlist>& operator[](size_t tab) const;
    // The same, with a tab number checked (std::out_of_range).
    const std::unique_ptr<Playlist>& at(size_t tab) const;

private:
    const PlaylistTabs& tabs_;
};

}  // namespace kvl
