/*
 * Puts the texts of a language file onto the controls of the windows registered with it.
 * Loader::apply goes through its live windows in registration order and hands each table to
 * applyKeys, which finds a control by objectName, asks currentText for a fallback where the row
 * has none, and passes the result of file.read to setText. Both helpers choose the property to
 * read or write from the row's Target and the control's runtime type, so they have to agree on
 * which types they accept. Rows take effect in table order, and a later row can overwrite what an
 * earlier one wrote.
 */
#include "player/settings/Language.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAction>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QSignalBlocker>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTreeWidget>
#include <algorithm>

#include "player/settings/SettingsControls.h"

namespace kvl::language {

namespace {

// A null pointer would become a null QString, so applyKeys tests a row's fallback before
// converting it: null there means "use the current text", not "use an empty text".
QString S(const char* text) {
    return QString::fromUtf8(text);
}

// The tab widget that shows a page, or nullptr.
QTabWidget* tabsOf(QWidget* page) {
    // QTabWidget keeps its pages in an inner QStackedWidget, so the tab widget is the page's
    // grandparent. A page in a plain QStackedWidget, or a widget without a parent, gives nullptr.
    auto* stack = qobject_cast<QStackedWidget*>(page->parentWidget());
    return stack ? qobject_cast<QTabWidget*>(stack->parentWidget()) : nullptr;
}

// The QWidget test comes last because menus, buttons, group boxes and labels are widgets too and
// have captions of their own. A widget that is no tab page falls through to the property.
QString caption(QObject* control) {
    if (auto* a = qobject_cast<QAction*>(control)) return a->text();
    if (auto* m = qobject_cast<QMenu*>(control)) return m->title();
    if (auto* b = qobject_cast<QAbstractButton*>(control)) return b->text();
    if (auto* g = qobject_cast<QGroupBox*>(control)) return g->title();
    if (auto* l = qobject_cast<QLabel*>(control)) return l->text();
    if (auto* w = qobject_cast<QWidget*>(control)) {
        if (QTabWidget* tabs = tabsOf(w)) return tabs->tabText(tabs->indexOf(w));
    }
    // A panel without text of its own (a colour swatch) keeps its caption as a property.
    return control->property("caption").toString();
}

// Tests the types in the same order as caption(), so that what is written here is what caption()
// reads back as the next fallback. A separator is the exception: its text is dropped.
void setCaption(QObject* control, const QString& text) {
    if (auto* a = qobject_cast<QAction*>(control)) {
        // A separator keeps no text: the style would draw it beside the line.
        if (!a->isSeparator()) a->setText(text);
        return;
    }
    if (auto* m = qobject_cast<QMenu*>(control)) return m->setTitle(text);
    if (auto* b = qobject_cast<QAbstractButton*>(control)) return b->setText(text);
    if (auto* g = qobject_cast<QGroupBox*>(control)) return g->setTitle(text);
    if (auto* l = qobject_cast<QLabel*>(control)) return l->setText(text);
    if (auto* w = qobject_cast<QWidget*>(control)) {
        if (QTabWidget* tabs = tabsOf(w)) {
            tabs->setTabText(tabs->indexOf(w), text);
            // Whatever else shows the page's caption (a row of page buttons) follows its title.
            w->setWindowTitle(text);
            return;
        }
    }
    // Where the class declares no such property, Qt creates a dynamic one under this name, so the
    // caption survives on the object even though nothing displays it here.
    control->setProperty("caption", text);
}

// Header captions are read and written through the model, which serves list, tree and table views
// alike; a control that is no item view gives nullptr.
QAbstractItemModel* modelOf(QObject* control) {
    auto* view = qobject_cast<QAbstractItemView*>(control);
    return view ? view->model() : nullptr;
}

// The rows under the headings of a grouped tree, in order.
QTreeWidgetItem* propertyRow(QTreeWidget* tree, int index) {
    // With groups of 3 and 4 rows, index 5 passes the first group (5 - 3 = 2) and ends at the
    // third row of the second. Only direct children of a heading count, and an index past the last
    // row gives nullptr.
    for (int g = 0; g < tree->topLevelItemCount(); ++g) {
        QTreeWidgetItem* group = tree->topLevelItem(g);
        if (index < group->childCount()) return group->child(index);
        index -= group->childCount();
    }
    return nullptr;
}

// Rows and GroupRow both address top-level items; PropertyRow alone counts below them. Callers
// must handle nullptr, which also stands for an index outside the tree.
QTreeWidgetItem* rowItem(QObject* control, Target target, int index) {
    auto* tree = qobject_cast<QTreeWidget*>(control);
    if (!tree || index < 0) return nullptr;
    if (target == Target::PropertyRow) return propertyRow(tree, index);
    return tree->topLevelItem(index);
}

// Copies texts only, not item data or icons. The texts are gathered before the target is cleared,
// and its index is read before clear() resets it. If the index was 4 and the new list has 3 items,
// the selection becomes -1, none.
void copyItems(QComboBox* source, QComboBox* target) {
    QStringList items;
    for (int i = 0; i < source->count(); ++i) items.append(source->itemText(i));
    const QSignalBlocker block(target);
    const int index = target->currentIndex();
    target->clear();
    target->addItems(items);
    target->setCurrentIndex(index < target->count() ? index : -1);
}

}  // namespace

// Supplies the fallback for rows that have none, so a missing key writes the same text back. An
// unsuitable control gives an empty string.
QString currentText(QObject* control, Target target, int index) {
    switch (target) {
        case Target::Text:
            return caption(control);
        case Target::Hint:
            if (auto* a = qobject_cast<QAction*>(control)) return a->toolTip();
            if (auto* w = qobject_cast<QWidget*>(control)) return w->toolTip();
            return {};
        case Target::Column:
        case Target::Columns:
            if (QAbstractItemModel* m = modelOf(control))
                return m->headerData(index, Qt::Horizontal, Qt::DisplayRole).toString();
            return {};
        case Target::Item:
        case Target::Items:
            if (auto* c = qobject_cast<QComboBox*>(control)) return c->itemText(index);
            if (auto* g = qobject_cast<kvl::RadioGroup*>(control)) return g->items().value(index);
            return {};
        case Target::Rows:
        case Target::GroupRow:
        case Target::PropertyRow:
            if (QTreeWidgetItem* item = rowItem(control, target, index)) return item->text(0);
            return {};
        case Target::WindowTitle:
            if (auto* w = qobject_cast<QWidget*>(control)) return w->windowTitle();
            return {};
        case Target::CopyItems:
            return {};
    }
    return {};
}

// The bool tells whether the control could take the text; applyKeys ignores it, so a row with a
// wrong type or an index past the end changes nothing and is not reported.
bool setText(QObject* control, Target target, int index, const QString& text) {
    switch (target) {
        case Target::Text:
            setCaption(control, text);
            return true;
        case Target::Hint:
            if (auto* a = qobject_cast<QAction*>(control)) {
                a->setToolTip(text);
                return true;
            }
            if (auto* w = qobject_cast<QWidget*>(control)) {
                w->setToolTip(text);
                return true;
            }
            return false;
        case Target::Column:
        case Target::Columns:
            if (QAbstractItemModel* m = modelOf(control))
                return m->setHeaderData(index, Qt::Horizontal, text, Qt::DisplayRole);
            return false;
        case Target::Item:
        case Target::Items:
            if (auto* c = qobject_cast<QComboBox*>(control)) {
                if (index >= c->count()) return false;
                const QSignalBlocker block(c);
                c->setItemText(index, text);
                return true;
            }
            if (auto* g = qobject_cast<kvl::RadioGroup*>(control)) {
                QStringList items = g->items();
                if (index >= items.size()) return false;
                items[index] = text;
                g->setItems(items);  // the same number of items: the choice stays
                return true;
            }
            return false;
        case Target::Rows:
        case Target::GroupRow:
        case Target::PropertyRow:
            if (QTreeWidgetItem* item = rowItem(control, target, index)) {
                // QTreeWidget emits its itemChanged signal from the tree itself, so blocking the
                // tree is enough; the model's own signals still reach the view and the row is
                // redrawn.
                const QSignalBlocker block(item->treeWidget());
                item->setText(0, text);
                return true;
            }
            return false;
        case Target::WindowTitle:
            if (auto* w = qobject_cast<QWidget*>(control)) {
                w->setWindowTitle(text);
                return true;
            }
            return false;
        case Target::CopyItems:
            return false;
    }
    return false;
}

// A radio group counts 0 here, so its items need one Item row each instead of a single Items row.
int walkCount(QObject* control, Target target) {
    switch (target) {
        case Target::Items:
            if (auto* c = qobject_cast<QComboBox*>(control)) return c->count();
            return 0;
        case Target::Columns:
            if (QAbstractItemModel* m = modelOf(control)) return m->columnCount();
            return 0;
        case Target::Rows:
            if (auto* t = qobject_cast<QTreeWidget*>(control)) return t->topLevelItemCount();
            return 0;
        default:
            return 0;
    }
}

void applyKeys(QWidget* window, std::span<const Key> keys, const File& file, QStringList* missing) {
    const auto report = [&](const char* name) {
        if (missing) missing->append(window->objectName() + QLatin1Char('.') + S(name));
    };
    for (const Key& k : keys) {
        const QString section = S(k.section);
        // This row names no control and acts on the window itself, so it must be handled before
        // the lookup below.
        if (k.target == Target::WindowTitle) {
            const QString fallback = k.fallback ? S(k.fallback) : window->windowTitle();
            window->setWindowTitle(file.read(section, S(k.key), fallback));
            continue;
        }
        // The search covers all descendants, so an action or menu is found only if it is parented
        // somewhere below the window.
        QObject* control = window->findChild<QObject*>(S(k.control));
        if (!control) {
            report(k.control);
            continue;
        }
        // Here key holds the objectName of the source list, not a key of the file. Rows that
        // translate the source must stand earlier in the table, or the copy takes the old texts.
        if (k.target == Target::CopyItems) {
            auto* source = window->findChild<QComboBox*>(S(k.key));
            auto* target = qobject_cast<QComboBox*>(control);
            if (!source || !target) {
                report(source ? k.control : k.key);
                continue;
            }
            copyItems(source, target);
            continue;
        }
        const bool walks =
            k.target == Target::Items || k.target == Target::Columns || k.target == Target::Rows;
        // A walking row runs from 0 to the count, any other row runs once: index 3 gives i = 3 and
        // end = 4. For a walk, key "CB1F12" becomes "CB1F120", "CB1F121" and so on.
        const int first = walks ? 0 : k.index;
        const int end = walks ? walkCount(control, k.target) : k.index + 1;
        for (int i = first; i < end; ++i) {
            const QString key = walks ? S(k.key) + QString::number(i) : S(k.key);
            const QString fallback = k.fallback ? S(k.fallback) : currentText(control, k.target, i);
            setText(control, k.target, i, file.read(section, key, fallback));
        }
    }
}

// Also drops entries whose window has been destroyed. A window handed over again goes to the end
// of the order. The span is stored without copying the table, so the table must outlive the entry.
void Loader::addWindow(QWidget* window, std::span<const Key> keys, std::function<void()> after) {
    std::erase_if(windows_,
                  [window](const Entry& e) { return e.window.isNull() || e.window == window; });
    windows_.push_back({window, keys, std::move(after)});
}

void Loader::apply(const File& file, QStringList* missing) const {
    for (const Entry& e : windows_) {
        if (e.window.isNull()) continue;
        applyKeys(e.window, e.keys, file, missing);
        // Runs once the window's texts are in place, so it can rely on them. It must not call
        // addWindow() or clear() on this loader, since that would change windows_ during the loop.
        if (e.after) e.after();
    }
}

Loader& loader() {
    static Loader instance;
    return instance;
}

}  // namespace kvl::language
