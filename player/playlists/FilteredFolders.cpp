/*
 * Edits a list of folders that is loaded when the window is made and saved when it is destroyed.
 * Each change follows one path: list_ first, then showList() to refill the box, then listChanged()
 * for whoever depends on the list. Box rows therefore match the indexes in list_, which deleting
 * relies on.
 */
#include "player/playlists/FilteredFolders.h"

#include <QHBoxLayout>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>

#include "platform/dialogs/FileDialog.h"
#include "platform/dialogs/MainWindow.h"

TForm9::TForm9(kvl::PlayerContext& context, QWidget* parent)
    : QWidget(parent, Qt::Tool | Qt::WindowStaysOnTopHint), ctx_(context) {
    setObjectName(QStringLiteral("Form9"));
    kvl::centreOnMainWindowWhenShown(this);
    setWindowTitle(QStringLiteral("Filtered Folders"));
    resize(498, 272);
    auto* column = new QVBoxLayout(this);
    ListBox1 = new QListWidget(this);
    ListBox1->setObjectName(QStringLiteral("ListBox1"));
    ListBox1->setSelectionMode(QAbstractItemView::ExtendedSelection);
    column->addWidget(ListBox1);
    auto* row = new QHBoxLayout;
    Button2 = new QPushButton(QStringLiteral("Clear All"), this);
    Button2->setObjectName(QStringLiteral("Button2"));
    Button3 = new QPushButton(QStringLiteral("Delete Selected"), this);
    Button3->setObjectName(QStringLiteral("Button3"));
    Button1 = new QPushButton(QStringLiteral("Add Folder"), this);
    Button1->setObjectName(QStringLiteral("Button1"));
    for (QPushButton* b : {Button2, Button3, Button1}) row->addWidget(b);
    column->addLayout(row);
    connect(Button1, &QPushButton::clicked, this, &TForm9::Button1Click);
    connect(Button2, &QPushButton::clicked, this, &TForm9::Button2Click);
    connect(Button3, &QPushButton::clicked, this, &TForm9::Button3Click);
    list_.load();
    showList();
}

TForm9::~TForm9() {
    list_.save();
}

void TForm9::showList() {
    ListBox1->clear();
    ListBox1->addItems(list_.folders());
}

// listChanged() is sent whatever add() did with the folder.
void TForm9::addFolder(const QString& folder) {
    list_.add(folder);
    showList();
    emit listChanged();
}

void TForm9::Button1Click() {
    // FolderDialog stays null until it is set from outside; without it, or when execute() returns
    // false, the list is left alone.
    if (!FolderDialog || !FolderDialog->execute(this)) return;
    addFolder(FolderDialog->FileName);
}

void TForm9::Button2Click() {
    list_.clear();
    showList();
    emit listChanged();
}

void TForm9::Button3Click() {
    QList<int> rows;
    for (QListWidgetItem* item : ListBox1->selectedItems()) rows << ListBox1->row(item);
    // Rows are removed from the highest down, since selectedItems() promises no order and each
    // removal shifts the rows below it. With 1 and 3 selected, removing 1 first would turn row 3
    // into row 2.
    std::sort(rows.rbegin(), rows.rend());
    for (int r : rows) list_.removeAt(r);
    showList();
    emit listChanged();
}
