/*
 * Serves the entries of a playlist as table cells, read from the playlist at the moment a view
 * asks. follow() turns the playlist's paired signals, one before and one after a change, into the
 * model's begin and end calls, so the playlist has to emit both, in that order. Changes to the
 * model's own settings, such as the list mode or the paused state, are stored and then announced
 * through repaintRows, after which data() gives the new answer.
 */
#include "player/playlists/PlaylistViewModel.h"

#include <array>

namespace {
// Indexed by tag, like kShownWidths. A new column has to extend both arrays, kLastColumn and the
// literal 13 in columnCaption, shownWidth and columnCount.
constexpr std::array<const char*, 13> kCaptions = {
    "P",        "Title", "#",       "Artist",    "Album",     "Track #", "Year",
    "Duration", "Genre", "Bitrate", "File Name", "File Path", "Ext"};
constexpr std::array<int, 13> kShownWidths = {20, 100, 40, 50, 50, 50, 50, 50, 50, 50, 50, 50, 50};
constexpr int kLastColumn = 12;
}  // namespace

PlaylistViewModel::PlaylistViewModel(QObject* parent) : QAbstractTableModel(parent) {}

const char* PlaylistViewModel::columnCaption(int tag) {
    return (tag >= 0 && tag < 13) ? kCaptions[static_cast<size_t>(tag)] : "";
}

int PlaylistViewModel::shownWidth(int tag) {
    return (tag >= 0 && tag < 13) ? kShownWidths[static_cast<size_t>(tag)] : 50;
}

// For artist A, album B and title C this gives "A - C", or "B - A - C" with albums. A missing part
// makes the whole caption the file name; the title is tested for being empty, the artist and album
// also for being a dash.
QString PlaylistViewModel::listCaption(const kvl::EntryRef& e, bool showAlbums) {
    using kvl::PlaylistEntry;
    const QString title = e.title();
    if (title.isEmpty() || e.isEmptyOrDash(PlaylistEntry::ArtistField)) return e.fileName();
    if (showAlbums) {
        if (e.isEmptyOrDash(PlaylistEntry::AlbumField)) return e.fileName();
        return e.album() + QStringLiteral(" - ") + e.artist() + QStringLiteral(" - ") + title;
    }
    return e.artist() + QStringLiteral(" - ") + title;
}

void PlaylistViewModel::setPlaylist(kvl::Playlist* playlist) {
    if (playlist == playlist_) return;
    // The pointer changes between the begin and end of the reset, so views drop their old indexes
    // before rowCount answers for the new playlist. Null is accepted and leaves a model without
    // rows.
    beginResetModel();
    // The connections made in follow() have this object as receiver or context, so one call
    // removes them together.
    if (playlist_) disconnect(playlist_, nullptr, this, nullptr);
    playlist_ = playlist;
    if (playlist) follow(playlist);
    endResetModel();
}

void PlaylistViewModel::follow(kvl::Playlist* playlist) {
    using kvl::Playlist;
    connect(playlist, &Playlist::entriesAboutToBeInserted, this,
            [this](Playlist*, int first, int last) { beginInsertRows({}, first, last); });
    connect(playlist, &Playlist::entriesInserted, this, [this] { endInsertRows(); });
    connect(playlist, &Playlist::entriesAboutToBeRemoved, this,
            [this](Playlist*, int first, int last) { beginRemoveRows({}, first, last); });
    connect(playlist, &Playlist::entriesRemoved, this, [this] { endRemoveRows(); });
    connect(playlist, &Playlist::entryAboutToBeMoved, this, [this](Playlist*, int from, int to) {
        // A row moved down lands before the row that follows its new place.
        beginMoveRows({}, from, from, {}, to > from ? to + 1 : to);
    });
    connect(playlist, &Playlist::entryMoved, this,
            [this](Playlist*, int from, int to) { onMoved(from, to); });
    // A sort keeps the rows where they are (the selection keeps its rows); their texts change.
    connect(playlist, &Playlist::entriesAboutToBeReordered, this,
            [this] { emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint); });
    // No persistent index is remapped between the two layout signals, which is why selected row
    // numbers stay put while the entries under them change.
    connect(playlist, &Playlist::entriesReordered, this,
            [this] { emit layoutChanged({}, QAbstractItemModel::VerticalSortHint); });
    connect(playlist, &Playlist::entriesChanged, this,
            [this](Playlist*, int first, int last) { repaintRows(first, last); });
    connect(playlist, &Playlist::entriesAboutToBeReset, this, [this] { beginResetModel(); });
    connect(playlist, &Playlist::entriesReset, this, [this] { endResetModel(); });
    connect(playlist, &QObject::destroyed, this, &PlaylistViewModel::onPlaylistDestroyed);
}

void PlaylistViewModel::onMoved(int from, int to) {
    // The move has to be closed before dataChanged goes out, since the indexes sent with it are
    // those of the new order.
    endMoveRows();
    // The row numbers in column "#" of the rows between shift with the move.
    repaintRows(std::min(from, to), std::max(from, to));
}

// QPointers are cleared before destroyed is emitted, so playlist_ is already null and rowCount
// gives 0 during this reset.
void PlaylistViewModel::onPlaylistDestroyed() {
    beginResetModel();
    endResetModel();
}

// Clamps the range to existing rows, so callers may pass currentIndex() unchecked: -1 becomes the
// range 0..-1, which is empty and announces nothing. The same holds when there are no rows.
void PlaylistViewModel::repaintRows(int first, int last) {
    first = std::max(first, 0);
    last = std::min(last, rowCount() - 1);
    if (first <= last) emit dataChanged(index(first, 0), index(last, kLastColumn));
}

void PlaylistViewModel::setListMode(bool list, bool showAlbums) {
    listMode_ = list;
    showAlbums_ = showAlbums;
    repaintRows(0, rowCount() - 1);
}

void PlaylistViewModel::setPlayingColour(const QColor& colour) {
    if (playingColour_ == colour) return;
    playingColour_ = colour;
    if (playlist_) repaintRows(playlist_->currentIndex(), playlist_->currentIndex());
}

void PlaylistViewModel::setPlayingIcons(const QIcon& playing, const QIcon& paused) {
    playingIcon_ = playing;
    pausedIcon_ = paused;
}

void PlaylistViewModel::setPaused(bool paused) {
    if (paused_ == paused) return;
    paused_ = paused;
    if (playlist_) repaintRows(playlist_->currentIndex(), playlist_->currentIndex());
}

int PlaylistViewModel::rowCount(const QModelIndex& parent) const {
    return (parent.isValid() || !playlist_) ? 0 : playlist_->count();
}

int PlaylistViewModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : 13;
}

QVariant PlaylistViewModel::data(const QModelIndex& index, int role) const {
    // A row at or past the count gets an empty value instead of reaching the playlist.
    if (!playlist_ || !index.isValid() || index.row() >= playlist_->count()) return {};
    const int row = index.row();
    const int tag = index.column();
    switch (role) {
        case Qt::DisplayRole:
            if (tag == 0)
                return listMode_ ? listCaption(playlist_->at(row), showAlbums_) : QString();
            if (tag == 2) return QString::number(row + 1);
            // The playlist's text columns are numbered from the title: tag 1 asks for column 0,
            // tag 3 for 2 and tag 12 for 11. Tags 0 and 2 were answered above.
            return playlist_->text(row, tag - 1);
        case Qt::DecorationRole:
            // In the List style column 0 holds the caption, so the playing mark is left out there.
            if (tag == 0 && row == playlist_->currentIndex() && !listMode_)
                return paused_ ? pausedIcon_ : playingIcon_;
            return {};
        case Qt::BackgroundRole:
            if (row == playlist_->currentIndex()) return playingColour_;
            return {};
        default:
            return {};
    }
}

QVariant PlaylistViewModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole) return {};
    // captions_ is empty until setHeaderData is first called, so until then the built-in captions
    // below are used.
    if (section >= 0 && section < captions_.size()) return captions_[section];
    return QString::fromLatin1(columnCaption(section));
}

bool PlaylistViewModel::setHeaderData(int section, Qt::Orientation orientation,
                                      const QVariant& value, int role) {
    if (orientation != Qt::Horizontal || (role != Qt::DisplayRole && role != Qt::EditRole))
        return false;
    if (section < 0 || section > kLastColumn) return false;
    // The first caption set fills the list with the built-in ones, so that the other columns keep
    // theirs and captions_[section] exists.
    if (captions_.isEmpty()) {
        for (int tag = 0; tag <= kLastColumn; ++tag)
            captions_.append(QString::fromLatin1(columnCaption(tag)));
    }
    captions_[section] = value.toString();
    emit headerDataChanged(orientation, section, section);
    return true;
}
