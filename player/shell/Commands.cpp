/*
 * Keeps actions and menus in two separate name tables and connects handlers to what they hold. A
 * name is resolved when it is bound, so an item must be added first, and a handler stays with that
 * item even if another later takes the name.
 */
#include "player/shell/Commands.h"

#include <QAction>
#include <QMenu>

namespace kvl::menus {

Commands::Commands(QObject* parent) : QObject(parent) {
    setObjectName(QStringLiteral("Commands"));
}

void Commands::add(QAction* item) {
    if (item && !item->objectName().isEmpty()) items_.insert(item->objectName(), item);
}

void Commands::add(QMenu* menu) {
    if (!menu || menu->objectName().isEmpty()) return;
    menus_.insert(menu->objectName(), menu);
}

QAction* Commands::item(const QString& name) const {
    return items_.value(name);
}

QMenu* Commands::menu(const QString& name) const {
    return menus_.value(name);
}

void Commands::bind(const QString& name, QObject* owner, Handler handler) {
    QAction* a = item(name);
    if (!a) {
        qWarning("No command \"%s\" to bind", qUtf8Printable(name));
        return;
    }
    // The checked flag that triggered carries is dropped; a handler needing it must ask the item.
    connect(a, &QAction::triggered, owner, [h = std::move(handler)] { h(); });
}

void Commands::bindOpener(const QString& name, QObject* owner, Handler opener) {
    QMenu* m = menu(name);
    if (!m) {
        qWarning("No menu \"%s\" to open", qUtf8Printable(name));
        return;
    }
    connect(m, &QMenu::aboutToShow, owner, [o = std::move(opener)] { o(); });
}

bool Commands::run(QAction* item) {
    if (!item || !item->isEnabled()) return false;
    // On a checkable item this also changes the check mark, as a click does.
    item->trigger();
    return true;
}

}  // namespace kvl::menus
