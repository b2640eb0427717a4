#include "player/playlists/PlaylistViewModel.h"

#include <array>

namespace {
constexpr std::array<const char*, 13> kCaptions = {
    "P",        "Title", "#",       "Artist",    "Album",     "Track #", "Year",
    "Duration", "Genre", "Bitrate", "File Name", "File Path", "Ext"};
}

PlaylistViewModel::PlaylistViewModel(QObject* parent) : QAbstractTableModel(parent) {}

const char* PlaylistViewModel::columnCaption(int tag) {
    return (tag >= 0 && tag < 13) ? kCaptions[static_cast<size_t>(tag)] : "";
}

int PlaylistViewModel::fieldOfTag(int tag) {
    return tag - 1;
}

void PlaylistViewModel::setPlaylist(const kvl::Playlist* playlist) {
    beginResetModel();
    playlist_ = playlist;
    endResetModel();
}

void PlaylistViewModel::reset() {
    beginResetModel();
    endResetModel();
}

int PlaylistViewModel::rowCount(const QModelIndex& parent) const {
    return (parent.isValid() || !playlist_) ? 0 : playlist_->count();
}

int PlaylistViewModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : 13;
}

QVariant PlaylistViewModel::data(const QModelIndex& index, int role) const {
    if (!playlist_ || !index.isValid() || index.row() >= playlist_->count()) return {};
    if (role != Qt::DisplayRole) return {};
    const int tag = index.column();
    if (tag == 0) {
        return index.row() == playlist_->CurrentIndex ? QStringLiteral("\u25B6") : QString();
    }
    return playlist_->at(index.row()).field(fieldOfTag(tag));
}

QVariant PlaylistViewModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole) return {};
    return QString::fromLatin1(columnCaption(section));
}
