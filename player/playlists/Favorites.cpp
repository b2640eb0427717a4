/*
 * Edits a list of favorites through a two-column tree. The button and menu handlers change list_
 * and not the tree itself; the list's changed signal then runs showList(), which copies the
 * entries back into the rows, so tree row and list index stay equal. Names typed into a row travel
 * the other way, from itemChanged through ListView1Edited() to list_. Playing, adding to the
 * playlist and choosing a file go through services_, which may be unset. The file is read at the
 * end of the constructor and written in the destructor.
 */
#include "player/playlists/Favorites.h"

#include <QAction>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMenu>
#include <QPushButton>
#include <QShowEvent>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <array>

#include "platform/core/Paths.h"
#include "platform/dialogs/MainWindow.h"
#include "platform/dialogs/MessageBox.h"
#include "player/playlists/ListWindowParts.h"

namespace {

// "&", "-" and "=" typed in the list move the focus to "Rename".
class ListKeys : public QObject {
public:
    // The form is also the QObject parent, so the filter is deleted with it and form_ cannot
    // dangle.
    explicit ListKeys(TForm10* form) : QObject(form), form_(form) {}
    // Returns false so that the tree still gets the key. Keys without text, such as the arrows,
    // have an empty text() and are passed by.
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::KeyPress) {
            const QString text = static_cast<QKeyEvent*>(event)->text();
            if (text.size() == 1) form_->ListView1KeyPress(text[0]);
        }
        return false;
    }

private:
    TForm10* form_;
};

}  // namespace

TForm10::TForm10(kvl::PlayerContext& context, QWidget* parent)
    : QWidget(parent, Qt::Tool), ctx_(context) {
    setObjectName(QStringLiteral("Form10"));
    setWindowTitle(QStringLiteral("Organize Favorites"));
    resize(562, 342);
    auto* layout = new QHBoxLayout(this);
    ListView1 = new QTreeWidget(this);
    ListView1->setObjectName(QStringLiteral("ListView1"));
    ListView1->setColumnCount(2);
    ListView1->setHeaderLabels({QStringLiteral("File Name"), QStringLiteral("File Path")});
    ListView1->setRootIsDecorated(false);
    ListView1->setSelectionMode(QAbstractItemView::SingleSelection);
    ListView1->setSelectionBehavior(QAbstractItemView::SelectRows);
    // A double click is left free for playing; "Rename" opens the editor itself with editItem().
    ListView1->setEditTriggers(QAbstractItemView::EditKeyPressed);
    ListView1->header()->setSectionResizeMode(QHeaderView::ResizeToContents);
    ListView1->installEventFilter(new ListKeys(this));
    layout->addWidget(ListView1, 1);

    auto* buttons = new QVBoxLayout;
    const auto button = [this, buttons](QPushButton*& b, const char* name, const char* caption,
                                        void (TForm10::*handler)()) {
        b = kvl::addNamedButton(this, buttons, name, caption);
        connect(b, &QPushButton::clicked, this, handler);
    };
    button(Button1, "Button1", "Rename", &TForm10::Button1Click);
    button(Button2, "Button2", "Move Up", &TForm10::Button2Click);
    button(Button3, "Button3", "Move Down", &TForm10::Button3Click);
    button(Button4, "Button4", "Delete", &TForm10::Button4Click);
    button(Button6, "Button6", "Add to Playlist", &TForm10::Button6Click);
    button(Button5, "Button5", "Clear All", &TForm10::Button5Click);
    button(Button7, "Button7", "Add File", &TForm10::Button7Click);
    buttons->addStretch(1);
    layout->addLayout(buttons);

    PopupMenu1 = kvl::makeListPopup(this, ListView1);
    Play1 = kvl::addNamedItem(PopupMenu1, "Play1", "Play");
    AddtoPlaylist1 = kvl::addNamedItem(PopupMenu1, "AddtoPlaylist1", "Add to Playlist");
    Delete1 = kvl::addNamedItem(PopupMenu1, "Delete1", "Delete");
    connect(Play1, &QAction::triggered, this, &TForm10::ListView1DblClick);
    connect(AddtoPlaylist1, &QAction::triggered, this, &TForm10::Button6Click);
    connect(Delete1, &QAction::triggered, this, &TForm10::Button4Click);
    connect(ListView1, &QTreeWidget::itemDoubleClicked, this, &TForm10::ListView1DblClick);
    // setText() in showList() raises itemChanged too. Without the filling_ test each refresh would
    // come back here as a rename by the user.
    connect(ListView1, &QTreeWidget::itemChanged, this, [this](QTreeWidgetItem* item, int column) {
        if (!filling_ && column == 0)
            ListView1Edited(ListView1->indexOfTopLevelItem(item), item->text(0));
    });
    // selectedRow() is evaluated before showList() runs, so the selection is read while the old
    // rows still exist.
    connect(&list_, &kvl::FavoriteList::changed, this, [this] { showList(selectedRow()); });

    // Comes last, because a change signalled by assign() can fill the tree only once the widgets
    // and the connection above exist.
    FormCreate();
}

TForm10::~TForm10() {
    FormDestroy();
}

void TForm10::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    kvl::centreOnMainWindow(this);
}

QString TForm10::fileName() {
    return kvl::dataFile(QStringLiteral("favorites.ini"));
}

void TForm10::FormCreate() {
    list_.assign(kvl::readFavoritesFile(fileName()));
}

// Called from the destructor's body, where list_ is still alive; members are destroyed after it.
void TForm10::FormDestroy() {
    // A file that cannot be written (a full disk) keeps its old contents; the user is told as for
    // the settings file.
    if (!kvl::writeFavoritesFile(fileName(), list_.items())) {
        kvl::showMessageBox(nullptr, QStringLiteral("Cannot write %1").arg(fileName()), QString(),
                            kvl::MB_ICONERROR);
    }
}

// A negative selectRowAfter leaves the selection alone.
void TForm10::showList(int selectRowAfter) {
    filling_ = true;
    const std::vector<kvl::Favorite>& items = list_.items();
    if (ListView1->topLevelItemCount() == list_.count()) {
        // Same rows: the texts change in place, so an edit that just ended keeps its item.
        for (int row = 0; row < list_.count(); ++row) {
            QTreeWidgetItem* item = ListView1->topLevelItem(row);
            item->setText(0, items[static_cast<size_t>(row)].name);
            item->setText(1, items[static_cast<size_t>(row)].path);
        }
    } else {
        // clear() deletes the items and the selection with them, which is why the row to select is
        // passed in.
        ListView1->clear();
        QList<QTreeWidgetItem*> rows;
        for (const kvl::Favorite& f : items) {
            auto* item = new QTreeWidgetItem(QStringList{f.name, f.path});
            // Tree items are not editable by default; without this flag editItem() opens no
            // editor.
            item->setFlags(item->flags() | Qt::ItemIsEditable);
            rows.append(item);
        }
        ListView1->addTopLevelItems(rows);
    }
    filling_ = false;
    // Deleting the last of three rows asks for row 2 with two entries left, so min(2, 1) selects
    // row 1. An empty list gives -1, which selectRow() ignores.
    if (selectRowAfter >= 0) selectRow(std::min(selectRowAfter, list_.count() - 1));
}

// Returns -1 when nothing is selected; single selection mode means there is at most one item.
int TForm10::selectedRow() const {
    const QList<QTreeWidgetItem*> items = ListView1->selectedItems();
    return items.isEmpty() ? -1 : ListView1->indexOfTopLevelItem(items.first());
}

// topLevelItem() returns null for a row out of range, so callers may pass -1 or a row that is
// gone.
void TForm10::selectRow(int row) {
    QTreeWidgetItem* item = ListView1->topLevelItem(row);
    if (!item) return;
    ListView1->setCurrentItem(item);
    item->setSelected(true);
}

void TForm10::Button1Click() {
    if (QTreeWidgetItem* item = ListView1->topLevelItem(selectedRow()))
        ListView1->editItem(item, 0);
}

// After a refusal the row count is unchanged, so showList() resets the texts in place, and
// filling_ keeps that from ending up here again.
void TForm10::ListView1Edited(int row, const QString& name) {
    // A name with "=" is refused: the row shows its old name again.
    if (!list_.rename(row, name)) showList(row);
}

void TForm10::ListView1KeyPress(QChar key) {
    if (key == u'&' || key == u'-' || key == u'=') Button1->setFocus();
}

void TForm10::Button2Click() {
    const int row = selectedRow();
    // The refresh keeps the old row number selected, so the selection is moved after the entry:
    // from row 2 to row 1. Row 0 has nowhere to go.
    if (row > 0 && list_.moveUp(row)) selectRow(row - 1);
}

void TForm10::Button3Click() {
    const int row = selectedRow();
    // Only the lower bound is tested here; for the last row the result of moveDown() decides
    // whether the selection moves.
    if (row >= 0 && list_.moveDown(row)) selectRow(row + 1);
}

void TForm10::Button4Click() {
    const int row = selectedRow();
    // The refresh selects the same row number again, which now holds the following entry.
    if (row >= 0) list_.remove(row);
}

void TForm10::Button5Click() {
    list_.clear();
}

void TForm10::Button6Click() {
    const int row = selectedRow();
    // The service is tested first because calling an empty std::function throws.
    if (row >= 0 && services_.addFileToPlaylist) services_.addFileToPlaylist(list_.at(row).path);
}

void TForm10::ListView1DblClick() {
    const int row = selectedRow();
    if (row >= 0 && services_.startPlayback) services_.startPlayback(list_.at(row).path);
}

void TForm10::Button7Click() {
    if (!services_.chooseFile) return;
    const QString path = services_.chooseFile(this);
    // The favorite is named after the file without its folder: "/music/a.mp3" is listed as
    // "a.mp3". An empty path means the choice was cancelled.
    if (!path.isEmpty()) list_.add(QFileInfo(path).fileName(), path);
}
