#include "player/core/PlaylistTabs.h"

#include "player/core/TabNamesAndOrder.h"

namespace kvl {

PlaylistTabs::PlaylistTabs(QObject* parent) : QObject(parent) {}

PlaylistTabs::~PlaylistTabs() = default;

Playlist* PlaylistTabs::playlist(int tab) const {
    return (tab >= 0 && tab < count()) ? playlists_[static_cast<size_t>(tab)].get() : nullptr;
}

int PlaylistTabs::indexOf(const Playlist* playlist) const {
    for (int i = 0; i < count(); ++i) {
        if (playlists_[static_cast<size_t>(i)].get() == playlist) return i;
    }
    return -1;
}

void PlaylistTabs::makeCurrent(int tab) {
    const Playlist* p = playlist(tab);
    if (tab == current_ && p == currentPlaylist_) return;
    current_ = tab;
    currentPlaylist_ = p;
    emit currentChanged(tab);
}

void PlaylistTabs::setCurrentTab(int tab) {
    if (tab >= 0 && tab < count()) makeCurrent(tab);
}

Playlist* PlaylistTabs::add(const QString& caption, std::unique_ptr<Playlist> playlist,
                            bool select) {
    if (!playlist) playlist = std::make_unique<Playlist>();
    Playlist* added = playlist.get();
    playlists_.push_back(std::move(playlist));
    captions_.append(caption);
    const int tab = count() - 1;
    emit tabInserted(tab);
    if (select || current_ < 0) makeCurrent(tab);
    return added;
}

void PlaylistTabs::remove(int tab) {
    if (tab < 0 || tab >= count()) return;
    // The playlist goes last, once nothing shows it any more.
    std::unique_ptr<Playlist> removed = std::move(playlists_[static_cast<size_t>(tab)]);
    playlists_.erase(playlists_.begin() + tab);
    captions_.removeAt(tab);
    storeFiles_.remove(removed.get());
    playing_ = tabs::playingAfterDelete(tab, playing_);
    const int current = current_ > tab ? current_ - 1 : std::min(current_, count() - 1);
    emit tabRemoved(tab);
    makeCurrent(isEmpty() ? -1 : current);
}

void PlaylistTabs::setCaption(int tab, const QString& caption) {
    if (tab < 0 || tab >= count() || captions_[tab] == caption) return;
    captions_[tab] = caption;
    emit captionChanged(tab);
}

void PlaylistTabs::reorder(const std::vector<int>& order) {
    if (order.size() != playlists_.size()) return;
    const Playlist* playing = playlist(playing_);
    std::vector<std::unique_ptr<Playlist>> moved;
    QStringList captions;
    for (int from : order) {
        moved.push_back(std::move(playlists_[static_cast<size_t>(from)]));
        captions.append(captions_[from]);
    }
    playlists_ = std::move(moved);
    captions_ = captions;
    if (playing) playing_ = indexOf(playing);
    emit tabsReordered();
    makeCurrent(indexOf(currentPlaylist_));
}

void PlaylistTabs::restore(const QString& folder) {
    AutosaveContents store = loadAutosaveStore(folder);
    if (store.playlists.empty()) return;
    for (StoredPlaylist& stored : store.playlists) {
        stored.playlist->setCurrentIndex(-1);
        if (!stored.file.name.isEmpty()) storeFiles_.insert(stored.playlist.get(), stored.file);
        add(stored.caption, std::move(stored.playlist), false);
    }
    setCurrentTab(std::max(store.selected, 0));
}

bool PlaylistTabs::save(const QString& folder, bool enabled) {
    std::vector<PlaylistToSave> tabs;
    tabs.reserve(playlists_.size());
    for (int i = 0; i < count(); ++i)
        tabs.push_back({caption(i), playlist(i), storeFiles_.value(playlist(i))});
    std::vector<StoreFile> written;
    if (!writeAutosaveStore(folder, tabs, current_, enabled, &written)) return false;
    storeFiles_.clear();
    for (size_t i = 0; i < written.size(); ++i) {
        if (!written[i].name.isEmpty()) storeFiles_.insert(tabs[i].playlist, written[i]);
    }
    return true;
}

}  // namespace kvl
