#pragma once
// The playlist view's model over the current playlist: one row per entry, thirteen columns keyed
// by their tags (0 "P" the playing mark, 1 "Title", 2 "#" the row number, 3 "Artist" ... 12 "Ext").
// It holds no copy of the entries. In the List style the views show column 0, whose text is then
// the row's caption.
#include <QAbstractTableModel>
#include <QColor>
#include <QIcon>

#include "player/playlists/Playlist.h"

class PlaylistViewModel : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit PlaylistViewModel(QObject* parent = nullptr);

    static const char* columnCaption(int tag);
    // Width a column gets when the column menu shows it.
    static int shownWidth(int tag);
    // The caption of a row in the List style.
    static QString listCaption(const kvl::PlaylistEntry& e, bool showAlbums);

    void setPlaylist(const kvl::Playlist* playlist);
    const kvl::Playlist* playlist() const { return playlist_; }
    void reset();
    void setListMode(bool list, bool showAlbums);
    bool listMode() const { return listMode_; }
    void setPlayingColour(const QColor& colour) { playingColour_ = colour; }
    void setPlayingIcons(const QIcon& playing, const QIcon& paused);
    void setPaused(bool paused);
    // Brackets an append of one entry at row, so the view shows it without a reset.
    void beginInsertRowsFor(int row) { beginInsertRows({}, row, row); }
    void endInsertRowsFor() { endInsertRows(); }
    // Repaints every row (after the playing entry or the paused state changed).
    void repaintAll();

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

private:
    const kvl::Playlist* playlist_ = nullptr;
    bool listMode_ = false;
    bool showAlbums_ = false;
    bool paused_ = false;
    QColor playingColour_ = QColor(0xC0, 0xDC, 0xF0);
    QIcon playingIcon_, pausedIcon_;
};
