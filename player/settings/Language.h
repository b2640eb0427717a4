#pragma once
// The language loader: applies a language file to the windows handed to it, each with its table
// of keys (player/settings/LanguageKeys.h). The settings window runs it 200 ms after start-up and
// after each choice in its language list; the shell hands it the windows as they are made, so no
// window names another.
//
// Lists are rewritten with their signals blocked: replacing an item's text or copying a list's
// items is no choice of the user's, so no change handler runs and no selection moves (a copy keeps
// the index the list had).
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QWidget>
#include <functional>
#include <span>
#include <vector>

#include "player/core/LanguageFile.h"
#include "player/settings/LanguageKeys.h"

namespace kvl::language {

// The text a key sets on a control, and setting it; false when the control cannot take it.
QString currentText(QObject* control, Target target, int index);
bool setText(QObject* control, Target target, int index, const QString& text);

// How many items, columns or rows a walking key reads (Items, Columns, Rows).
int walkCount(QObject* control, Target target);

class Loader {
public:
    // The window's keys, read in table order each time a language is applied, then after().
    // Handing the same window again replaces its entry.
    void addWindow(QWidget* window, std::span<const Key> keys, std::function<void()> after = {});
    // Applies the file to every live window in the order they were handed over. The controls
    // that a key names but the window lacks are added to missing as "<window>.<control>".
    void apply(const File& file, QStringList* missing = nullptr) const;
    void clear() { windows_.clear(); }

private:
    struct Entry {
        QPointer<QWidget> window;
        std::span<const Key> keys;
        std::function<void()> after;
    };
    std::vector<Entry> windows_;
};

// The player's one loader.
Loader& loader();

// Applies the keys of one window; missing as above.
void applyKeys(QWidget* window, std::span<const Key> keys, const File& file,
               QStringList* missing = nullptr);

}  // namespace kvl::language
