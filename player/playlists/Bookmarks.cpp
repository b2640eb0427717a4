/*
 * Bookmarks are held twice, in the vector and in the list widget: row n of the list is element n
 * of the vector, and code that changes one must change the other. The vector is loaded on show,
 * edited in memory by the buttons and written on hide, so edits reach the file when the window
 * hides or through AddAndStore.
 */
#include "player/playlists/Bookmarks.h"

#include <QAction>
#include <QHBoxLayout>
#include <QHideEvent>
#include <QMenu>
#include <QPushButton>
#include <QShowEvent>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <algorithm>

#include "platform/core/Paths.h"
#include "platform/dialogs/MainWindow.h"
#include "platform/dialogs/MessageBox.h"
#include "player/core/Options.h"
#include "player/core/PlayerContext.h"
#include "player/core/Transport.h"
#include "player/playlists/ListWindowParts.h"

TForm35::TForm35(kvl::PlayerContext& context, QWidget* parent)
    : QWidget(parent, Qt::Dialog), ctx_(context) {
    setObjectName(QStringLiteral("Form35"));
    setWindowTitle(QStringLiteral("Bookmarks"));
    resize(542, 278);
    transport_ = &context.transport();
    auto* layout = new QVBoxLayout(this);
    ListView1 = new QTreeWidget(this);
    ListView1->setObjectName(QStringLiteral("ListView1"));
    ListView1->setColumnCount(2);
    ListView1->setHeaderLabels({QStringLiteral("File"), QStringLiteral("Time")});
    ListView1->setColumnWidth(0, 400);
    ListView1->setColumnWidth(1, 100);
    ListView1->setRootIsDecorated(false);
    ListView1->setSelectionMode(QAbstractItemView::ExtendedSelection);
    ListView1->setSelectionBehavior(QAbstractItemView::SelectRows);
    ListView1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    layout->addWidget(ListView1, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    const auto button = [this, buttons](QPushButton*& b, const char* name, const char* caption,
                                        void (TForm35::*handler)()) {
        b = kvl::addNamedButton(this, buttons, name, caption);
        connect(b, &QPushButton::clicked, this, handler);
    };
    button(Button4, "Button4", "Clear All", &TForm35::Button4Click);
    button(Button2, "Button2", "Delete", &TForm35::Button2Click);
    button(Button1, "Button1", "Add", &TForm35::Button1Click);
    button(Button3, "Button3", "Close", &TForm35::Button3Click);
    layout->addLayout(buttons);

    PopupMenu1 = kvl::makeListPopup(this, ListView1);
    Play1 = kvl::addNamedItem(PopupMenu1, "Play1", "Play");
    Delete1 = kvl::addNamedItem(PopupMenu1, "Delete1", "Delete");
    connect(Play1, &QAction::triggered, this, &TForm35::ListView1DblClick);
    connect(Delete1, &QAction::triggered, this, &TForm35::Button2Click);
    connect(ListView1, &QTreeWidget::itemDoubleClicked, this, &TForm35::ListView1DblClick);
}

QString TForm35::fileName() {
    return kvl::dataFile(QStringLiteral("bookmarks.ini"));
}

void TForm35::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    kvl::centreOnMainWindow(this);
    // A restore from minimised is spontaneous and must not reread the file: FormShow replaces the
    // vector and would drop edits not yet written.
    if (!event->spontaneous()) FormShow();
}

void TForm35::hideEvent(QHideEvent* event) {
    QWidget::hideEvent(event);
    if (!event->spontaneous()) FormHide();
}

void TForm35::FormShow() {
    bookmarks_ = kvl::readBookmarksFile(fileName());
    read_ = true;
    showRows();
}

void TForm35::FormHide() {
    // Never written from a list that was not read: the stored bookmarks would be lost. A file that
    // cannot be written (a full disk) keeps its old contents; the user is told as for the
    // settings file.
    if (read_ && !kvl::writeBookmarksFile(fileName(), bookmarks_)) {
        // No owner is given, since the window is being hidden or, through AddAndStore, may never
        // have been shown.
        kvl::showMessageBox(nullptr, QStringLiteral("Cannot write %1").arg(fileName()), QString(),
                            kvl::MB_ICONERROR);
    }
}

void TForm35::showRows() {
    ListView1->clear();
    QList<QTreeWidgetItem*> rows;
    for (const kvl::Bookmark& b : bookmarks_) rows.append(new QTreeWidgetItem({b.path, b.seconds}));
    ListView1->addTopLevelItems(rows);
}

QList<int> TForm35::selectedRows() const {
    QList<int> rows;
    for (QTreeWidgetItem* item : ListView1->selectedItems())
        rows.append(ListView1->indexOfTopLevelItem(item));
    std::sort(rows.begin(), rows.end());
    return rows;
}

void TForm35::Button1Click() {
    const std::optional<kvl::Bookmark> b =
        transport_ ? kvl::bookmarkOfPlayingItem(*transport_) : std::nullopt;
    // There is no bookmark without a transport or when bookmarkOfPlayingItem gives none; the list
    // then stays unchanged, which AddAndStore relies on.
    if (!b) {
        kvl::showMessageBox(this, ctx_.options().message(19), {}, kvl::MB_ICONWARNING);
        return;
    }
    bookmarks_.push_back(*b);
    ListView1->addTopLevelItem(new QTreeWidgetItem({b->path, b->seconds}));
}

void TForm35::Button2Click() {
    const QList<int> rows = selectedRows();
    // Erasing from the back keeps the smaller row numbers valid. With rows 1 and 3 chosen, 3 goes
    // first; the other way round, old row 3 would have become 2 and the wrong bookmark would go.
    for (auto it = rows.rbegin(); it != rows.rend(); ++it)
        bookmarks_.erase(bookmarks_.begin() + *it);
    if (!rows.isEmpty()) showRows();
}

void TForm35::Button3Click() {
    // Closing hides the window, and hideEvent then writes the file.
    close();
}

// Empties the two lists in memory; the file keeps its bookmarks until the next write.
void TForm35::Button4Click() {
    bookmarks_.clear();
    ListView1->clear();
}

void TForm35::ListView1DblClick() {
    const QList<QTreeWidgetItem*> items = ListView1->selectedItems();
    QTreeWidgetItem* item = ListView1->currentItem();
    // The current item counts only while it is selected; otherwise the first of the selected items
    // is taken, and with no selection nothing plays.
    if (!item || !item->isSelected()) item = items.isEmpty() ? nullptr : items.first();
    if (!item || !transport_) return;
    kvl::playBookmark(*transport_,
                      bookmarks_[static_cast<size_t>(ListView1->indexOfTopLevelItem(item))]);
}

// The file is read first if it has not been, because the write replaces its contents with the
// vector. Button1Click returns nothing, so growth of the vector shows success: from 4 to 5 the
// list is stored, still 4 and the file is not touched.
void TForm35::AddAndStore() {
    if (!read_) {
        bookmarks_ = kvl::readBookmarksFile(fileName());
        read_ = true;
        showRows();
    }
    const size_t before = bookmarks_.size();
    Button1Click();
    if (bookmarks_.size() != before) FormHide();
}
