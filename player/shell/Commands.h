#pragma once
// The main window's commands by name: every menu item, menu, toolbar button and command without an
// item of its own is registered here under its objectName, and the part of the window that owns
// the command binds the handler its click runs. The menu bar, the context menus, the toolbars, the
// shortcut and hotkey table, the remote commands and the [Options] check marks find their items
// only here, by name, so that a click, a key, a hotkey and a remote command run the same item
// with the same enabled state.
//
// One registry per main window; it holds no state of its own beyond the names (the items hold
// their enabled state and check marks).
#include <QHash>
#include <QObject>
#include <QString>
#include <functional>

class QAction;
class QMenu;

namespace kvl::menus {

class Commands : public QObject {
    Q_OBJECT
public:
    using Handler = std::function<void()>;

    explicit Commands(QObject* parent = nullptr);

    // Registers an item or a menu under its objectName (a submenu's item is registered apart, as
    // an item); a later one of the same name takes the name over.
    void add(QAction* item);
    void add(QMenu* menu);

    // The item or menu of this name; nullptr when there is none.
    QAction* item(const QString& name) const;
    QMenu* menu(const QString& name) const;

    // What a click on the item of this name runs (after anything bound before it), for as long as
    // the registry lives, or the owner given. An item that is not registered is a fault of the
    // table: it is reported and nothing is bound.
    void bind(const QString& name, Handler handler) { bind(name, this, std::move(handler)); }
    void bind(const QString& name, QObject* owner, Handler handler);
    // What runs each time the menu of this name is about to show.
    void bindOpener(const QString& menu, Handler opener) {
        bindOpener(menu, this, std::move(opener));
    }
    void bindOpener(const QString& menu, QObject* owner, Handler opener);

    // Runs the item's command as a click does: false, and nothing runs, when there is no item of
    // that name or it is disabled.
    static bool run(QAction* item);
    bool run(const QString& name) const { return run(item(name)); }

private:
    QHash<QString, QAction*> items_;
    QHash<QString, QMenu*> menus_;
};

}  // namespace kvl::menus
