#pragma once
// The playlist view's model over the current playlist: one row per entry, thirteen columns keyed
// by their tags (0 "P" the playing mark, 1 "Title", 2 "#" the row number, 3 "Artist" ... 12 "Ext").
// It holds no copy of the entries and makes the text of a cell only when the view asks for it.
// In the List style the views show column 0, whose text is then the row's caption.
//
// It follows its playlist by itself: every change the playlist announces reaches the views as the
// matching model change (rows inserted, removed, moved, a layout change for a sort, data changed,
// a reset), so no command refreshes the view by hand.
#include <QAbstractTableModel>
#include <QColor>
#include <QIcon>
#include <QPointer>
#include <QStringList>

#include "player/core/Playlist.h"

class PlaylistViewModel : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit PlaylistViewModel(QObject* parent = nullptr);

    static const char* columnCaption(int tag);
    // Width a column gets when the column menu shows it.
    static int shownWidth(int tag);
    // The caption of a row in the List style.
    static QString listCaption(const kvl::EntryRef& e, bool showAlbums);

    // The playlist shown; the views are reset to it.
    void setPlaylist(kvl::Playlist* playlist);
    const kvl::Playlist* playlist() const { return playlist_; }
    void setListMode(bool list, bool showAlbums);
    bool listMode() const { return listMode_; }
    // The playing row's background; the row is repainted.
    void setPlayingColour(const QColor& colour);
    QColor playingColour() const { return playingColour_; }
    void setPlayingIcons(const QIcon& playing, const QIcon& paused);
    void setPaused(bool paused);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    // Rows can be dragged (onto the list itself, to reorder them).
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    // A column's caption as a language file gives it; the design caption until one does.
    bool setHeaderData(int section, Qt::Orientation orientation, const QVariant& value,
                       int role = Qt::EditRole) override;

private:
    void follow(kvl::Playlist* playlist);
    void onMoved(int from, int to);
    void onPlaylistDestroyed();
    void repaintRows(int first, int last);

    QPointer<kvl::Playlist> playlist_;
    bool listMode_ = false;
    bool showAlbums_ = false;
    bool paused_ = false;
    QColor playingColour_ = QColor(0xC0, 0xDC, 0xF0);
    QIcon playingIcon_, pausedIcon_;
    QStringList captions_;  // the columns' captions, by tag
};
