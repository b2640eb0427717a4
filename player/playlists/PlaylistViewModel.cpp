#include "player/playlists/PlaylistViewModel.h"

#include <array>

namespace {
constexpr std::array<const char*, 13> kCaptions = {
    "P",        "Title", "#",       "Artist",    "Album",     "Track #", "Year",
    "Duration", "Genre", "Bitrate", "File Name", "File Path", "Ext"};
constexpr std::array<int, 13> kShownWidths = {20, 100, 40, 50, 50, 50, 50, 50, 50, 50, 50, 50, 50};
}  // namespace

PlaylistViewModel::PlaylistViewModel(QObject* parent) : QAbstractTableModel(parent) {}

const char* PlaylistViewModel::columnCaption(int tag) {
    return (tag >= 0 && tag < 13) ? kCaptions[static_cast<size_t>(tag)] : "";
}

int PlaylistViewModel::shownWidth(int tag) {
    return (tag >= 0 && tag < 13) ? kShownWidths[static_cast<size_t>(tag)] : 50;
}

QString PlaylistViewModel::listCaption(const kvl::PlaylistEntry& e, bool showAlbums) {
    if (e.Artist.isEmpty() || e.Title.isEmpty() || e.Artist == QLatin1String("-"))
        return e.FileName;
    if (showAlbums) {
        if (e.Album.isEmpty() || e.Album == QLatin1String("-")) return e.FileName;
        return e.Album + QStringLiteral(" - ") + e.Artist + QStringLiteral(" - ") + e.Title;
    }
    return e.Artist + QStringLiteral(" - ") + e.Title;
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

void PlaylistViewModel::setListMode(bool list, bool showAlbums) {
    listMode_ = list;
    showAlbums_ = showAlbums;
    repaintAll();
}

void PlaylistViewModel::setPlayingIcons(const QIcon& playing, const QIcon& paused) {
    playingIcon_ = playing;
    pausedIcon_ = paused;
}

void PlaylistViewModel::setPaused(bool paused) {
    if (paused_ == paused) return;
    paused_ = paused;
    repaintAll();
}

void PlaylistViewModel::repaintAll() {
    if (rowCount() > 0) emit dataChanged(index(0, 0), index(rowCount() - 1, 12));
}

int PlaylistViewModel::rowCount(const QModelIndex& parent) const {
    return (parent.isValid() || !playlist_) ? 0 : playlist_->count();
}

int PlaylistViewModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : 13;
}

QVariant PlaylistViewModel::data(const QModelIndex& index, int role) const {
    if (!playlist_ || !index.isValid() || index.row() >= playlist_->count()) return {};
    const int row = index.row();
    const int tag = index.column();
    const bool playing = row == playlist_->CurrentIndex;
    switch (role) {
        case Qt::DisplayRole: {
            const kvl::PlaylistEntry& e = playlist_->at(row);
            if (tag == 0) return listMode_ ? listCaption(e, showAlbums_) : QString();
            if (tag == 2) return QString::number(row + 1);
            return e.field(tag - 1);
        }
        case Qt::DecorationRole:
            if (tag == 0 && playing && !listMode_) return paused_ ? pausedIcon_ : playingIcon_;
            return {};
        case Qt::BackgroundRole:
            if (playing) return playingColour_;
            return {};
        default:
            return {};
    }
}

QVariant PlaylistViewModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole) return {};
    return QString::fromLatin1(columnCaption(section));
}
