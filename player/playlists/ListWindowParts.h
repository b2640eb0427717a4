#pragma once
// Parts the playlists' small list windows share: a named popup menu that opens over a list, its
// named items, and named push buttons. Each window connects the items and buttons to its own
// handlers.
class QAbstractItemView;
class QAction;
class QBoxLayout;
class QMenu;
class QPushButton;
class QWidget;

namespace kvl {

// "PopupMenu1" of owner, opened by a right click on list.
QMenu* makeListPopup(QWidget* owner, QAbstractItemView* list);
// An item of the menu with its caption and its name (the language files find it by name).
QAction* addNamedItem(QMenu* menu, const char* name, const char* caption);
// A button of owner with its caption and name, added to layout.
QPushButton* addNamedButton(QWidget* owner, QBoxLayout* layout, const char* name,
                            const char* caption);

}  // namespace kvl
