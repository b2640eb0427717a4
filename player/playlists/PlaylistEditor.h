#pragma once
// The playlist editor (`TForm25`): every playlist of the main window as one row, with its number
// of entries and its total play time; the user makes one current, renames, deletes, adds, cuts,
// copies and pastes whole playlists, blocks or unblocks them and saves the current one.
//
// The rows follow the tabs' playlists themselves: a tab added, removed, renamed, moved or
// blocked, from here or from the main window, moves its row with it, and a deletion that the
// main window refuses leaves the row standing. Row i is tab i. The time totals run on a worker
// over a copy of the durations; each run has a number, and results of an older run are dropped,
// so a total never lands on a row whose playlist changed place meanwhile.
//
// What only the main window can do (switching its tab, making and deleting playlists, saving,
// its entry count) is asked for through signals, which the shell connects.
#include <QAbstractTableModel>
#include <QHash>
#include <QPointer>
#include <QStringList>
#include <QWidget>
#include <optional>
#include <vector>

#include "player/core/PlaylistTabs.h"

class QAction;
class QMenu;
class QTreeView;

// The editor's rows over the tabs: caption, entry count and total time.
class PlaylistEditorModel : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit PlaylistEditorModel(QObject* parent = nullptr);
    ~PlaylistEditorModel() override;

    void setTabs(kvl::PlaylistTabs* tabs);
    kvl::PlaylistTabs* tabs() const { return tabs_; }

    // Starts a new run of the time totals; the results of older runs no longer count.
    void startTotals();
    // The number of the last run started.
    quint64 totalsRun() const { return run_; }
    // A total as the worker hands it back; dropped unless it belongs to the last run and its
    // playlist is still there.
    void takeTotal(quint64 run, int index, const QString& timeText);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    // A language file names the columns.
    bool setHeaderData(int section, Qt::Orientation orientation, const QVariant& value,
                       int role) override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    // An in-place edit of the caption: the playlist is renamed (see TForm25::ListView1Edited).
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;

signals:
    void renamed(int row, const QString& text);

private:
    void resetRows();

    QPointer<kvl::PlaylistTabs> tabs_;
    int rows_ = 0;  // the tabs' count, followed change by change, so the model can bracket changes
    QHash<const kvl::Playlist*, QString> times_;
    std::vector<const kvl::Playlist*> runPlaylists_;  // the playlists of the last run, in order
    quint64 run_ = 0;
    QStringList headers_;  // the columns' captions once a language file named them
};

namespace kvl {
class PlayerContext;
}

class TForm25 : public QWidget {
    Q_OBJECT
public:
    explicit TForm25(kvl::PlayerContext& context, QWidget* parent = nullptr);

    // The tabs the rows follow (the main window's, when there is one at creation).
    void setTabs(kvl::PlaylistTabs* tabs);
    PlaylistEditorModel* model() const { return model_; }

    QTreeView* ListView1 = nullptr;
    QMenu* PopupMenu1 = nullptr;
    QAction *Activate1 = nullptr, *Rename1 = nullptr, *Delete1 = nullptr, *Addplaylist1 = nullptr,
            *Cut1 = nullptr, *Copy1 = nullptr, *Paste1 = nullptr, *BlockPlaylist1 = nullptr,
            *SavePlaylist1 = nullptr;
    // The copied or cut playlist's lines (12 per entry); nothing until a Copy or Cut, and nothing
    // again once the window closes.
    std::optional<QStringList> PlaylistClipboard;

    void FormShow();
    void FormClose();
    void ListView1DblClick();
    void Activate1Click();
    void Rename1Click();
    void ListView1Edited(int row, const QString& text);
    void Delete1Click();
    void Addplaylist1Click();
    void Copy1Click();
    void Cut1Click();
    void Paste1Click();
    void PopupMenu1Popup();
    void BlockPlaylist1Click();
    void SavePlaylist1Click();

    // The selected rows, in order.
    QList<int> selectedRows() const;
    void selectRow(int row);

signals:
    // The main window makes tab `tab` current, with its tab-change handling.
    void activateRequested(int tab);
    void newPlaylistRequested();
    // The main window makes tab `tab` current without its tab-change handling and deletes it; it
    // refuses a blocked playlist (and says so) or any while a scan or a load runs.
    void deletePlaylistRequested(int tab);
    void savePlaylistRequested();
    // The main window shows its current playlist's entry count again.
    void entryCountChanged();

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    int selectedRow() const;
    void activate(int row);

    PlaylistEditorModel* model_ = nullptr;

private:
    kvl::PlayerContext& ctx_;
};
