#pragma once
// The favorites organizer (`TForm10`): rename, reorder, delete, clear, add a file, play, add to the
// current playlist. It owns the favorites list (the core's FavoriteList), reads favorites.ini when
// it is made at start and writes it when it is destroyed at exit; the main window's "Favorites"
// menu follows the same list. Playing, adding to the playlist and choosing a file are the main
// window's, handed in as services.
#include <QWidget>
#include <functional>

#include "player/core/FavoriteList.h"

class QAction;
class QMenu;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

namespace kvl {
class PlayerContext;
}

class TForm10 : public QWidget {
    Q_OBJECT
public:
    explicit TForm10(kvl::PlayerContext& context, QWidget* parent = nullptr);
    ~TForm10() override;

    struct Services {
        std::function<void(const QString& path)> startPlayback;
        std::function<void(const QString& path)> addFileToPlaylist;
        // The media file the user chose; empty when cancelled.
        std::function<QString(QWidget* owner)> chooseFile;
    };
    void setServices(Services services) { services_ = std::move(services); }

    kvl::FavoriteList& list() { return list_; }
    // favorites.ini in the data folder.
    static QString fileName();

    QTreeWidget* ListView1 = nullptr;  // name, path
    QMenu* PopupMenu1 = nullptr;
    QAction *Play1 = nullptr, *AddtoPlaylist1 = nullptr, *Delete1 = nullptr;
    QPushButton *Button1 = nullptr, *Button2 = nullptr, *Button3 = nullptr, *Button4 = nullptr,
                *Button5 = nullptr, *Button6 = nullptr, *Button7 = nullptr;

    void FormCreate();
    void FormDestroy();
    void Button1Click();  // "Rename"
    void ListView1Edited(int row, const QString& name);
    void ListView1KeyPress(QChar key);
    void Button2Click();  // "Move Up"
    void Button3Click();  // "Move Down"
    void Button4Click();  // "Delete"
    void Button5Click();  // "Clear All"
    void Button6Click();  // "Add to Playlist"
    void ListView1DblClick();
    void Button7Click();  // "Add File"

    int selectedRow() const;
    void selectRow(int row);

protected:
    void showEvent(QShowEvent* event) override;

private:
    // The rows again from the list, keeping the selection on the row given.
    void showList(int selectRowAfter);

    kvl::FavoriteList list_;
    Services services_;
    bool filling_ = false;

private:
    kvl::PlayerContext& ctx_;
};
