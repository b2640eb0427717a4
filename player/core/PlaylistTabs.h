#pragma once
// The playlists of the main window's tabs: the playlists in tab order with their captions, the tab
// shown (the current tab) and the number of the playlist that plays. The tab strip and the
// playlist view follow this object through its signals; the tab commands change it. A caption
// that begins with "#" blocks its playlist (no delete, rename or clear); one that ends with "@"
// keeps it out of the playlist shuffle.
//
// The autosave store is read into it at start-up and written from it at exit.
//
// The player has one, made with the player's context (PlayerContext.h).
#include <QHash>
#include <QObject>
#include <QStringList>
#include <memory>
#include <vector>

#include "player/core/AutosaveStore.h"
#include "player/core/Playlist.h"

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
    const std::vector<std::unique_ptr<Playlist>>& playlists() const { return playlists_; }
    QString caption(int tab) const { return captions_.value(tab); }
    const QStringList& captions() const { return captions_; }
    int indexOf(const Playlist* playlist) const;
    bool isBlocked(int tab) const { return isBlockedCaption(caption(tab)); }
    bool isShuffleExcluded(int tab) const { return isShuffleExcludedCaption(caption(tab)); }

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

    // Adds the playlists of the autosave store in folder as tabs and selects the stored tab.
    void restore(const QString& folder);
    // Replaces the store with the non-empty playlists (emptied when enabled is false). A playlist
    // that has not changed since it was restored or last saved keeps its file as it is. False when
    // the new store could not be written; the old one then stays.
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
    void entryRefused(const QString& line);

private:
    void makeCurrent(int tab);

    std::vector<std::unique_ptr<Playlist>> playlists_;
    QStringList captions_;
    int current_ = -1;
    const Playlist* currentPlaylist_ = nullptr;
    int playing_ = 0;
    // The store file each playlist was restored from or last saved to.
    QHash<const Playlist*, StoreFile> storeFiles_;
};

}  // namespace kvl
