/*
 * Keeps the tabs as three parallel lists (playlists, captions, pending reads) in which one number
 * means the same tab, and signals their changes. insertTab, remove and reorder change all three
 * together. restore gives each tab but the shown one an empty playlist and a queued read; readTab
 * later fills that same object, either when someone asks for the playlist or when the worker's
 * queued call reaches takeFinishedReads. save works on the lists directly, so it reads no pending
 * tab.
 */
#include "player/core/PlaylistTabs.h"

#include <stdexcept>

#include "player/core/TabNamesAndOrder.h"

namespace kvl {

PlaylistTabs::PlaylistTabs(QObject* parent) : QObject(parent) {}

PlaylistTabs::~PlaylistTabs() {
    // The worker goes first: it finishes the read under way and posts nothing after.
    reader_.reset();
}

Playlist* PlaylistTabs::playlist(int tab) const {
    if (tab < 0 || tab >= count()) return nullptr;
    readTab(tab);
    return playlists_[static_cast<size_t>(tab)].get();
}

const std::vector<std::unique_ptr<Playlist>>& PlaylistTabs::playlists() const {
    for (int tab = 0; tab < count(); ++tab) readTab(tab);
    return playlists_;
}

// An open file in the tab's Unread is the mark of a pending read; takeRead clears it.
bool PlaylistTabs::isRead(int tab) const {
    return tab >= 0 && tab < count() && !unread_[static_cast<size_t>(tab)].file;
}

// Compares addresses only: it reads no playlist and gives -1 for one that has left the list.
int PlaylistTabs::indexOf(const Playlist* playlist) const {
    for (int i = 0; i < count(); ++i) {
        if (playlists_[static_cast<size_t>(i)].get() == playlist) return i;
    }
    return -1;
}

void PlaylistTabs::readTab(int tab) const {
    if (tab < 0 || tab >= count()) return;
    Unread& unread = unread_[static_cast<size_t>(tab)];
    if (!unread.file) return;
    // take() may be called once per read. takeRead then empties the tab's Unread, so a second call
    // for the tab returns above.
    if (unread.read && reader_) {
        PlaylistReader::Result result = reader_->take(unread.read);
        takeRead(tab, *result.playlist, result.asWritten);
    } else {
        bool asWritten = false;
        const std::unique_ptr<Playlist> read = unread.file->read(&asWritten);
        takeRead(tab, *read, asWritten);
    }
}

// The entries move into the playlist object the tab already has, so pointers to it and its signal
// connections stay valid. The file is noted after that, with the filled playlist's revision, and
// Unread is cleared last because the note still needs its file.
void PlaylistTabs::takeRead(int tab, Playlist& read, bool asWritten) const {
    Unread& unread = unread_[static_cast<size_t>(tab)];
    Playlist* playlist = playlists_[static_cast<size_t>(tab)].get();
    playlist->takeEntries(read);
    noteStoreFile(*playlist, *unread.file, asWritten);
    unread = {};
}

// The note is keyed by the playlist's address, so it survives a reorder. The revision stored with
// it marks the state of the playlist that the file holds.
void PlaylistTabs::noteStoreFile(const Playlist& playlist, const OpenStoreFile& read,
                                 bool asWritten) const {
    if (!asWritten) return;
    StoreFile file = read.file;
    file.revision = playlist.revision();
    storeFiles_.insert(&playlist, file);
}

// Between the worker's post and this call a tab may have been read on demand, moved or removed, so
// all tabs are checked instead of trusting a number.
void PlaylistTabs::takeFinishedReads() {
    if (!reader_) return;
    for (int tab = 0; tab < count(); ++tab) {
        const Unread& unread = unread_[static_cast<size_t>(tab)];
        if (unread.read && reader_->isFinished(unread.read)) readTab(tab);
    }
}

void PlaylistTabs::clearCurrentEntries() {
    for (int tab = 0; tab < count(); ++tab) {
        // Goes past playlist(), which would read every pending tab just to clear an entry it does
        // not have.
        if (isRead(tab)) playlists_[static_cast<size_t>(tab)]->setCurrentIndex(-1);
    }
}

void PlaylistTabs::makeCurrent(int tab) {
    const Playlist* p =
        (tab >= 0 && tab < count()) ? playlists_[static_cast<size_t>(tab)].get() : nullptr;
    // Both the number and the playlist are compared. If tab 1 of A, B, C is current and is
    // removed, C becomes tab 1: the number is the same, but the change must be signalled.
    if (tab == current_ && p == currentPlaylist_) return;
    current_ = tab;
    currentPlaylist_ = p;
    emit currentChanged(tab);
}

void PlaylistTabs::setCurrentTab(int tab) {
    if (tab >= 0 && tab < count()) makeCurrent(tab);
}

void PlaylistTabs::insertTab(const QString& caption, std::unique_ptr<Playlist> playlist,
                             Unread unread) {
    // The tab number is looked up at each signal, because removing or reordering tabs changes it.
    // A playlist already taken out of the list signals nothing.
    const auto countChanged = [this](Playlist* p) {
        const int tab = indexOf(p);
        if (tab >= 0) emit entryCountChanged(tab);
    };
    connect(playlist.get(), &Playlist::entriesInserted, this,
            [countChanged](Playlist* p, int, int) { countChanged(p); });
    connect(playlist.get(), &Playlist::entriesRemoved, this,
            [countChanged](Playlist* p, int, int) { countChanged(p); });
    connect(playlist.get(), &Playlist::entriesReset, this, countChanged);
    // All three lists get their entry before tabInserted, so a slot can already ask for the new
    // tab's caption and playlist.
    playlists_.push_back(std::move(playlist));
    captions_.append(caption);
    unread_.push_back(std::move(unread));
    emit tabInserted(count() - 1);
}

Playlist* PlaylistTabs::add(const QString& caption, std::unique_ptr<Playlist> playlist,
                            bool select) {
    if (!playlist) playlist = std::make_unique<Playlist>();
    // Taken before the move empties the pointer. The tabs own the playlist, so the returned
    // pointer holds until the tab is removed.
    Playlist* added = playlist.get();
    insertTab(caption, std::move(playlist), {});
    if (select || current_ < 0) makeCurrent(count() - 1);
    return added;
}

void PlaylistTabs::remove(int tab) {
    if (tab < 0 || tab >= count()) return;
    // The playlist goes last, once nothing shows it any more.
    std::unique_ptr<Playlist> removed = std::move(playlists_[static_cast<size_t>(tab)]);
    playlists_.erase(playlists_.begin() + tab);
    captions_.removeAt(tab);
    const Unread& unread = unread_[static_cast<size_t>(tab)];
    // Spares the worker a read that nobody will take.
    if (unread.read && reader_) reader_->cancel(unread.read);
    unread_.erase(unread_.begin() + tab);
    // A playlist made later may get the same address and must not find this one's file under it.
    storeFiles_.remove(removed.get());
    playing_ = tabs::playingAfterDelete(tab, playing_);
    // count() is already the new number. Removing tab 0 while 2 is current gives 1; removing the
    // last of four while it is current gives min(3, 2) = 2; removing a current tab in the middle
    // keeps the number, now the next tab's.
    const int current = current_ > tab ? current_ - 1 : std::min(current_, count() - 1);
    emit tabRemoved(tab);
    makeCurrent(isEmpty() ? -1 : current);
}

void PlaylistTabs::setCaption(int tab, const QString& caption) {
    if (tab < 0 || tab >= count() || captions_[tab] == caption) return;
    captions_[tab] = caption;
    emit captionChanged(tab);
}

// Every tab must appear exactly once in order, since its playlist is moved out when its number
// comes up. With A, B, C the order {2, 0, 1} gives C, A, B, and a playing number 0 becomes 1.
void PlaylistTabs::reorder(const std::vector<int>& order) {
    if (order.size() != playlists_.size()) return;
    const Playlist* playing = (playing_ >= 0 && playing_ < count())
                                  ? playlists_[static_cast<size_t>(playing_)].get()
                                  : nullptr;
    std::vector<std::unique_ptr<Playlist>> moved;
    std::vector<Unread> movedUnread;
    QStringList captions;
    for (int from : order) {
        moved.push_back(std::move(playlists_[static_cast<size_t>(from)]));
        movedUnread.push_back(std::move(unread_[static_cast<size_t>(from)]));
        captions.append(captions_[from]);
    }
    playlists_ = std::move(moved);
    unread_ = std::move(movedUnread);
    captions_ = captions;
    // A playing number that named no playlist is left as it was.
    if (playing) playing_ = indexOf(playing);
    emit tabsReordered();
    makeCurrent(indexOf(currentPlaylist_));
}

void PlaylistTabs::restore(const QString& folder) {
    OpenedStore store = openAutosaveStore(folder);
    if (store.tabs.empty()) return;
    // A second restore uses the same reader.
    if (!reader_) {
        reader_ = std::make_unique<PlaylistReader>([this] {
            // Runs on the worker thread, so it only posts; the queued call runs takeFinishedReads
            // on this object's thread.
            QMetaObject::invokeMethod(this, &PlaylistTabs::takeFinishedReads, Qt::QueuedConnection);
        });
    }
    // A store without a selected tab (-1) shows its first one.
    const int shown = std::max(store.selected, 0);
    // Stored tabs go behind those already there: with two tabs open, stored tab 1 becomes tab 3.
    const int first = count();
    // The shown tab's playlist is read before any tab is shown; the others wait for the worker,
    // which takes them in tab order.
    bool asWritten = false;
    std::unique_ptr<Playlist> shownPlaylist =
        store.tabs[static_cast<size_t>(shown)].file->read(&asWritten);
    for (int i = 0; i < static_cast<int>(store.tabs.size()); ++i) {
        OpenedStore::Tab& stored = store.tabs[static_cast<size_t>(i)];
        if (i == shown) {
            // Must come before the move on the next line, which leaves shownPlaylist null.
            noteStoreFile(*shownPlaylist, *stored.file, asWritten);
            insertTab(stored.caption, std::move(shownPlaylist), {});
            continue;
        }
        // The queued read shares ownership of the open file, so the file outlives the tab if that
        // is removed while the worker reads.
        const std::shared_ptr<const OpenStoreFile> file = stored.file;
        auto read = reader_->queue([file](bool* written) { return file->read(written); });
        insertTab(stored.caption, std::make_unique<Playlist>(), {stored.file, std::move(read)});
    }
    setCurrentTab(first + shown);
    // The worker begins once the event loop runs, after the start-up's own work.
    QMetaObject::invokeMethod(
        this, [this] { reader_->start(); }, Qt::QueuedConnection);
}

bool PlaylistTabs::save(const QString& folder, bool enabled) {
    std::vector<PlaylistToSave> tabs;
    tabs.reserve(playlists_.size());
    for (int i = 0; i < count(); ++i) {
        const Playlist* p = playlists_[static_cast<size_t>(i)].get();
        // A playlist without a noted file passes a default StoreFile; a pending one passes its
        // open file, which stands in for its entries.
        tabs.push_back(
            {caption(i), p, storeFiles_.value(p), unread_[static_cast<size_t>(i)].file.get()});
    }
    std::vector<StoreFile> written;
    // On failure the notes stay untouched and still describe the old store.
    if (!writeAutosaveStore(folder, tabs, current_, enabled, &written)) return false;
    // The notes are rebuilt from the new store. written, tabs and unread_ are matched by tab
    // number, so the tabs must not change in between.
    storeFiles_.clear();
    for (size_t i = 0; i < written.size(); ++i) {
        if (const std::shared_ptr<OpenStoreFile>& unread = unread_[i].file) {
            // A pending tab keeps its note in its open file, from where noteStoreFile copies it
            // once the tab is read.
            unread->file = written[i];
        } else if (!written[i].name.isEmpty()) {
            storeFiles_.insert(tabs[i].playlist, written[i]);
        }
    }
    return true;
}

// The number must be below size(): readTab ignores a bad one, but the indexing after it does not
// check. at() is the checked way.
const std::unique_ptr<Playlist>& TabPlaylists::operator[](size_t tab) const {
    tabs_.readTab(static_cast<int>(tab));
    return tabs_.playlists_[tab];
}

const std::unique_ptr<Playlist>& TabPlaylists::at(size_t tab) const {
    if (tab >= size()) throw std::out_of_range("no such tab");
    return (*this)[tab];
}

}  // namespace kvl
