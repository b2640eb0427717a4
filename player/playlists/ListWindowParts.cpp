/*
 * Free functions that create the widgets and hand back plain pointers; the owner, or the menu for
 * its items, deletes them.
 */
#include "player/playlists/ListWindowParts.h"

#include <QAbstractItemView>
#include <QBoxLayout>
#include <QMenu>
#include <QPushButton>

namespace kvl {

QMenu* makeListPopup(QWidget* owner, QAbstractItemView* list) {
    auto* menu = new QMenu(owner);
    menu->setObjectName(QStringLiteral("PopupMenu1"));
    list->setContextMenuPolicy(Qt::CustomContextMenu);
    // With the menu as context, the connection ends when the menu is destroyed. A scroll area
    // reports the position in its viewport's coordinates, so mapping from the list itself would be
    // off by its frame or header.
    QObject::connect(
        list, &QWidget::customContextMenuRequested, menu,
        [menu, list](const QPoint& pos) { menu->popup(list->viewport()->mapToGlobal(pos)); });
    return menu;
}

QAction* addNamedItem(QMenu* menu, const char* name, const char* caption) {
    QAction* item = menu->addAction(QString::fromUtf8(caption));
    item->setObjectName(QString::fromLatin1(name));
    return item;
}

QPushButton* addNamedButton(QWidget* owner, QBoxLayout* layout, const char* name,
                            const char* caption) {
    auto* button = new QPushButton(QString::fromUtf8(caption), owner);
    button->setObjectName(QString::fromLatin1(name));
    layout->addWidget(button);
    return button;
}

}  // namespace kvl
