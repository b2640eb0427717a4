// The hotkey editor of the settings window's page "HotKeys": the list of the 77 actions with their
// keys and whether each is global, the key edit that captures a combination for the selected row,
// the list's "Clear" and the "Global Hotkey" box. The keys live in the options store (the list's
// "Key" column follows it both ways); the global registrations in the global hotkey table.
#include <QAction>
#include <QCheckBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QSignalBlocker>
#include <QTreeWidget>

#include "player/core/GlobalHotkeyTable.h"
#include "player/core/KeyStrokes.h"
#include "player/core/PlayerContext.h"
#include "player/settings/Settings.h"

namespace {

QString yesNo(bool global) {
    return global ? QStringLiteral("yes") : QStringLiteral("no");
}

// The language file's message on a key that another row already has.
constexpr int kKeyInUseMessage = 8;

}  // namespace

void TForm3::connectHotkeyEditor() {
    kvl::GlobalHotkeyTable& table = ctx_.hotkeys();
    for (int row = 0; row < kvl::hotkeys::kActionCount; ++row)
        ListView1->topLevelItem(row)->setText(2, yesNo(table.isGlobal(row)));
    connect(&table, &kvl::GlobalHotkeyTable::globalChanged, this, [this](int row, bool global) {
        if (QTreeWidgetItem* item = ListView1->topLevelItem(row)) item->setText(2, yesNo(global));
        if (row == selectedHotkeyRow()) {
            const QSignalBlocker block(CheckBox1);
            CheckBox1->setChecked(global);
        }
    });
    connect(ListView1, &QTreeWidget::itemSelectionChanged, this, &TForm3::ListView1SelectItem);
    connect(ListView1, &QTreeWidget::itemClicked, this, &TForm3::ListView1Click);
    connect(Edit4, &QLineEdit::textChanged, this, &TForm3::Edit4Change);
    connect(CheckBox1, &QCheckBox::clicked, this, &TForm3::CheckBox1Click);

    PopupMenu2 = new QMenu(ListView1);
    PopupMenu2->setObjectName(QStringLiteral("PopupMenu2"));
    Clear1 = PopupMenu2->addAction(QStringLiteral("Clear"));
    Clear1->setObjectName(QStringLiteral("Clear1"));
    connect(Clear1, &QAction::triggered, this, &TForm3::Clear1Click);
    ListView1->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(ListView1, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
        PopupMenu2->popup(ListView1->viewport()->mapToGlobal(at));
    });
}

int TForm3::selectedHotkeyRow() const {
    const QList<QTreeWidgetItem*> selected = ListView1->selectedItems();
    return selected.isEmpty() ? -1 : ListView1->indexOfTopLevelItem(selected.first());
}

void TForm3::ListView1SelectItem() {
    StaticText6->clear();
    const int row = selectedHotkeyRow();
    if (row < 0) return;
    Edit4->setText(ListView1->topLevelItem(row)->text(1));
    const QSignalBlocker block(CheckBox1);
    CheckBox1->setChecked(ctx_.hotkeys().isGlobal(row));
}

void TForm3::ListView1Click() {
    Edit4->setFocus();
}

bool TForm3::FormKeyDown(const QKeyEvent& event) {
    if (!Edit4->hasFocus()) return false;
    if (selectedHotkeyRow() < 0) ListView1->setCurrentItem(ListView1->topLevelItem(0));
    const kvl::keys::KeyStroke stroke = kvl::keys::strokeOf(event);
    QString text;
    if (stroke.keysym != kvl::keys::sym::SuperLeft) {
        // A modifier alone is never captured.
        if (kvl::keys::isModifierKey(stroke.keysym)) return true;
        text = kvl::keys::shortcutText(stroke);
        if (text.isEmpty()) return true;
    }
    bool inUse = false;
    for (int row = 0; row < kvl::hotkeys::kActionCount; ++row)
        inUse = inUse || (!text.isEmpty() && ListView1->topLevelItem(row)->text(1) == text);
    StaticText6->setText(inUse ? options_.message(kKeyInUseMessage) : QString());
    Edit4->setText(text);
    return true;
}

void TForm3::Edit4Change() {
    const int row = selectedHotkeyRow();
    if (row >= 0) ListView1->topLevelItem(row)->setText(1, Edit4->text());
}

void TForm3::Clear1Click() {
    const int row = selectedHotkeyRow();
    if (row < 0) return;
    ListView1->topLevelItem(row)->setText(1, QString());
    Edit4->clear();
}

void TForm3::CheckBox1Click() {
    const int row = selectedHotkeyRow();
    bool global = false;
    if (row >= 0) global = ctx_.hotkeys().toggle(row);
    // The box shows what the row now is, also when the system refused the combination.
    const QSignalBlocker block(CheckBox1);
    CheckBox1->setChecked(global);
}
