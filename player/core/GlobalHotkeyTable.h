#pragma once
// The "Global" column of the hotkey table: which of the 77 actions are registered as system-wide
// hotkeys (platform/shell/GlobalHotkeys.h), under the action's number. The choice is not kept
// between runs: every row reads "no" at start.
//
// A row is registered with the key text the options store holds for it; a row without a key ("-"
// or "") is never registered. When the store's key of a registered row changes (the editor, a
// reset, a language of keys), the old combination is released and the new one registered; when
// that fails, or the row has no key any more, the row reads "no". A registration the system
// refuses leaves the row at "no".
//
// Entry points for whole-table work: unregisterAll() releases every global hotkey (every row then
// reads "no"); registerFromTable() registers again every row that reads "yes" with the key the
// store holds now.
#include <QObject>
#include <array>

#include "player/core/HotkeyActions.h"

namespace kvl {

class Options;

class GlobalHotkeyTable : public QObject {
    Q_OBJECT
public:
    explicit GlobalHotkeyTable(Options& options, QObject* parent = nullptr);
    ~GlobalHotkeyTable() override;

    bool isGlobal(int row) const;
    // What the "Global Hotkey" box does on a row: a row that reads "no" is registered (and reads
    // "yes" only when that succeeded), a row that reads "yes" is released. The row's new state.
    bool toggle(int row);
    // Registers the row with its stored key; false (and "no") when that fails.
    bool registerRow(int row);
    void unregisterRow(int row);

    void unregisterAll();
    void registerFromTable();

signals:
    void globalChanged(int row, bool global);
    // A registered row's combination was pressed, whichever program has the focus.
    void activated(int row, quint32 keysym);

private:
    void keyChanged(int row);
    void setGlobal(int row, bool global);

    Options& options_;
    std::array<bool, hotkeys::kActionCount> global_{};
};

}  // namespace kvl
