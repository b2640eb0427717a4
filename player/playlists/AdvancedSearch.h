#pragma once
// The advanced search (`TForm19`): searches the entries of all playlists, or of one, while the
// user types, and shows the hits (title, artist, album, file name, path, playlist) in a list over
// a model of the hits. A hit plays, goes to the current playlist or to a new one. The search and
// its hits live in the core (PlaylistSearch); the window reads its controls and shows.
#include <QWidget>

class QAction;
class QComboBox;
class QLabel;
class QLineEdit;
class QMenu;
class QTreeView;

namespace kvl {
class PlaylistTabs;
class SearchResultsModel;
class PlayerContext;

}  // namespace kvl

class TForm19 : public QWidget {
    Q_OBJECT
public:
    explicit TForm19(kvl::PlayerContext& context, QWidget* parent = nullptr);

    // The tabs searched (the main window's, when there is one at creation).

    QLineEdit* Edit1 = nullptr;      // the query
    QComboBox* ComboBox1 = nullptr;  // "All", then every playlist
    QLabel *Label1 = nullptr, *Label2 = nullptr, *Label3 = nullptr, *Label4 = nullptr,
           *Label5 = nullptr, *Label6 = nullptr;
    QTreeView* ListView1 = nullptr;
    kvl::SearchResultsModel* SearchResults = nullptr;  // the hits of the last search
    QMenu* PopupMenu1 = nullptr;
    QAction *Play1 = nullptr, *AddtoPlaylist1 = nullptr, *SendtoNewplaylist1 = nullptr;

    void FormShow();
    void FormClose();
    void RunSearch();
    void Edit1Change();
    void Edit1KeyPress(int key);
    void ComboBox1Change();
    // The blue labels: "title:", "artist:", "album:", "name:".
    void LabelClick(const QString& prefix);
    void ListView1DblClick();
    void Play1Click();
    void AddtoPlaylist1Click();
    void SendtoNewplaylist1Click();

    // The selected hits, in list order.
    QList<int> selectedRows() const;

signals:
    // The main window appends the file, with its tags read again, to the current playlist.
    void addFileRequested(const QString& path);
    // Play: the file starts; no playlist changes.
    void playRequested(const QString& path);
    // A new empty playlist with this name becomes the current one, without the tab-change
    // handling (so nothing starts playing).
    void newPlaylistRequested(const QString& name);

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    kvl::PlaylistTabs* tabs_ = nullptr;

private:
    kvl::PlayerContext& ctx_;
};
