#pragma once
// The bookmarks window (`TForm35`): a file and a whole second in it per row. It reads
// bookmarks.ini each time it is shown and writes it each time it is hidden; "Add" takes the
// position of what plays, "Play" starts a bookmark's file at its second. The main window's "Add
// Bookmark" adds and stores one without showing the window (AddAndStore).
#include <QWidget>
#include <vector>

#include "player/core/BookmarkList.h"

class QAction;
class QMenu;
class QPushButton;
class QTreeWidget;

namespace kvl {
class Transport;
}

namespace kvl {
class PlayerContext;
}

class TForm35 : public QWidget {
    Q_OBJECT
public:
    explicit TForm35(kvl::PlayerContext& context, QWidget* parent = nullptr);

    // What plays (the main window's transport, when there is one at creation).
    // bookmarks.ini in the data folder.
    static QString fileName();
    const std::vector<kvl::Bookmark>& bookmarks() const { return bookmarks_; }

    QTreeWidget* ListView1 = nullptr;  // "File", "Time"
    QMenu* PopupMenu1 = nullptr;
    QAction *Play1 = nullptr, *Delete1 = nullptr;
    QPushButton *Button1 = nullptr, *Button2 = nullptr, *Button3 = nullptr, *Button4 = nullptr;

    void FormShow();
    void FormHide();
    void Button1Click();  // "Add"
    void Button2Click();  // "Delete"
    void Button3Click();  // "Close"
    void Button4Click();  // "Clear All"
    void ListView1DblClick();
    // The main window's "Add Bookmark": adds at the current position and writes the file, keeping
    // the bookmarks stored before even when the window has not been shown yet.
    void AddAndStore();

    QList<int> selectedRows() const;

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void showRows();

    kvl::Transport* transport_ = nullptr;
    std::vector<kvl::Bookmark> bookmarks_;
    bool read_ = false;  // the file has been read into the list

private:
    kvl::PlayerContext& ctx_;
};
