#pragma once
// The playlist view's model over the current playlist: one row per entry, thirteen columns keyed
// by their tags (0 "P" the playing mark, 1 "Title" ... 12 "Ext"). It holds no copy of the entries.
#include <QAbstractTableModel>

#include "player/playlists/Playlist.h"

class PlaylistViewModel : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit PlaylistViewModel(QObject* parent = nullptr);

    static const char* columnCaption(int tag);
    // Field of the entry shown in the column with this tag; -1 for the playing mark.
    static int fieldOfTag(int tag);

    void setPlaylist(const kvl::Playlist* playlist);
    const kvl::Playlist* playlist() const { return playlist_; }
    void reset();
    // Brackets an append of one entry at row, so the view shows it without a reset.
    void beginInsertRowsFor(int row) { beginInsertRows({}, row, row); }
    void endInsertRowsFor() { endInsertRows(); }

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

private:
    const kvl::Playlist* playlist_ = nullptr;
};
