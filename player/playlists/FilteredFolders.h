#pragma once
// The filtered folders (`TForm9`): edits the folder filter list that the folder tree shows alone
// or hides. The list is read from `ffolder` when the window is made and written when it goes.
#include <QWidget>

#include "player/core/FolderListing.h"

class QListWidget;
class QPushButton;
namespace kvl {
class FileDialog;
}

namespace kvl {
class PlayerContext;
}

class TForm9 : public QWidget {
    Q_OBJECT
public:
    explicit TForm9(kvl::PlayerContext& context, QWidget* parent = nullptr);
    ~TForm9() override;

    const kvl::FolderFilterList& list() const { return list_; }
    // Appends a folder (the tree's "Add to Filter List"); the tree is rebuilt either way.
    void addFolder(const QString& folder);

    QListWidget* ListBox1 = nullptr;
    QPushButton *Button1 = nullptr, *Button2 = nullptr, *Button3 = nullptr;
    // The main window's folder picker, set by the shell.
    kvl::FileDialog* FolderDialog = nullptr;

    void Button1Click();  // "Add Folder"
    void Button2Click();  // "Clear All"
    void Button3Click();  // "Delete Selected"

signals:
    // The list changed: the tree rebuilds.
    void listChanged();

private:
    void showList();
    kvl::FolderFilterList list_;

private:
    kvl::PlayerContext& ctx_;
};
