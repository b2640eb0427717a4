#pragma once
// The options store: every setting of the player as a typed value, made from the options table
// (OptionsTable.def). Each option has an accessor named after what it means, with a setter beside
// it: folderPlay() is "Play next file in folder when there is only one item in
// playlist" (CheckBox58 of the settings window), setFolderPlay(true) switches it on. A setter that
// changes a value announces it with changed(id); the settings window shows the change in the
// option's control, and any other part of the player can follow it the same way.
//
// The store reads and writes options.ini through OptionsFile and its rules (hexadecimal and "$"
// numbers, colours above 2^31 as negative numbers, the default for a bad or empty number, texts
// cut at 2047 characters; at exit only its own keys, in their fixed order, replaced atomically).
// Besides the options it holds the 77 hot-key texts ([HotKeys] "0" to "76") and the 20 localised
// message texts, which the language file gives ("-" until it does).
//
// The player has one store, made with the player's context (PlayerContext.h) before its windows and
// used from the user-interface thread. Tests make their own.
#include <QObject>
#include <QSignalBlocker>
#include <QString>
#include <QStringList>
#include <array>
#include <type_traits>

#include "player/core/OptionsFile.h"
#include "player/core/OptionsTable.h"

namespace kvl {

namespace optiontable {

constexpr bool isTextKind(Kind kind) {
    return kind == Kind::Text || kind == Kind::FontName;
}

// The C++ type of each kind of value: a truth value, a text, a 64-bit number, or else a 32-bit
// number (a colour is the options file's 32-bit colour value).
template <Kind kind>
using KindType =
    std::conditional_t<kind == Kind::Bool, bool,
                       std::conditional_t<isTextKind(kind), QString,
                                          std::conditional_t<kind == Kind::Int64, qint64, qint32>>>;

template <OptionId id>
using ValueType = KindType<rowOf(id).kind>;

}  // namespace optiontable

class Options : public QObject {
    Q_OBJECT
public:
    static constexpr int kMessageCount = 20;

    // Every option, hot key and message at its default.
    explicit Options(QObject* parent = nullptr);

    // --- One accessor and one setter for each option of the table ---
#define KVL_OPTION(accessor, setter, ...)                               \
    optiontable::ValueType<OptionId::accessor> accessor() const {       \
        return value<OptionId::accessor>();                             \
    }                                                                   \
    void setter(const optiontable::ValueType<OptionId::accessor>& to) { \
        setValue(OptionId::accessor, to);                               \
    }
#include "player/core/OptionsTable.def"

    // --- Any option by its id, as text the way options.ini holds it ("1"/"0", decimal numbers) ---
    QString text(OptionId id) const;
    // A number that does not parse leaves the option as it is.
    void setText(OptionId id, const QString& text);
    // Back to the default of the table.
    void reset(OptionId id);
    // Every option, hot key and message back to its default.
    void resetAll();

    // --- Hot keys, by action number (0 to 76); "-" is no key ---
    QString hotkey(int action) const;
    void setHotkey(int action, const QString& key);

    // --- The localised message texts, indexed 0 to 19; "-" where the language gives none ---
    QString message(int index) const;
    const QStringList& messages() const {
        return messages_;
    }
    void setMessage(int index, const QString& text);

    // --- options.ini ---
    // Reads the keys of the given stages (optiontable::Start also reads the hot keys).
    void load(const OptionsFile& file, unsigned stages);
    // The values the exit writes, under the ids OptionsFile writes them by.
    OptionValues exitValues() const;
    // Writes every exit key; false when the file could not be replaced.
    bool save(const OptionsFile& file) const;

    // --- The settings window's resets ---
    // The colour group's "Reset": each colour as the main window shows it by default.
    void resetColours();
    // The font group's "Reset": each font part back to its default.
    void resetFonts();

signals:
    void changed(kvl::OptionId id);
    void hotkeyChanged(int action);

private:
    template <OptionId id>
    optiontable::ValueType<id> value() const {
        using T = optiontable::ValueType<id>;
        constexpr int i = static_cast<int>(id);
        if constexpr (std::is_same_v<T, QString>) {
            return texts_[i];
        } else if constexpr (std::is_same_v<T, bool>) {
            return numbers_[i] != 0;
        } else {
            return static_cast<T>(numbers_[i]);
        }
    }
    void setValue(OptionId id, const QString& to);
    void setValue(OptionId id, qint64 to);
    void setValue(OptionId id, bool to) {
        setValue(id, qint64{to ? 1 : 0});
    }
    void setValue(OptionId id, int to) {
        setValue(id, qint64{to});
    }

    std::array<qint64, kOptionCount> numbers_{};
    std::array<QString, kOptionCount> texts_;
    QStringList hotkeys_;
    QStringList messages_;
};

}  // namespace kvl
