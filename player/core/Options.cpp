/*
 * Keeps the option values in two arrays indexed by option id, one for numbers and one for texts;
 * the kind in the option's table row decides which of the two counts. A value given as text goes
 * through setText, which parses it, to a setValue, which stores and announces real changes only.
 * The resets and load take this same path and so share its checks and signals. load and save
 * exchange a map of texts with OptionsFile, matched by its value ids. Message texts change without
 * a signal.
 */
#include "player/core/Options.h"

#include "platform/ini/IniFile.h"

namespace kvl {

using optiontable::Kind;
using optiontable::Option;

namespace {

int slot(OptionId id) {
    return static_cast<int>(id);
}

bool holdsText(OptionId id) {
    return optiontable::isTextKind(optiontable::rowOf(id).kind);
}

// The colours the colour group's "Reset" gives: what the main window shows when nothing is set.
struct ColourReset {
    OptionId id;
    const char* value;
};
constexpr ColourReset kColourReset[] = {
    {OptionId::playlistBackground, optiontable::kSysWindow},
    {OptionId::explorerBackground, optiontable::kSysWindow},
    {OptionId::toolbarStartColour, optiontable::kSysWindow},
    {OptionId::controlBarStartColour, optiontable::kSys3DLight},
    {OptionId::statusBarColour, optiontable::kSysButtonFace},
    {OptionId::splitterColour, optiontable::kSysButtonFace},
    {OptionId::toolbarEndColour, "14079702"},
    {OptionId::controlBarEndColour, "14079702"},
    {OptionId::selectionColour, optiontable::kSysInactiveGradient},
    {OptionId::seekBarColour, optiontable::kSysHotLight},
};

// A number as the option's control holds it: a truth value is 0 or 1, a font style keeps its four
// style bits, and a font size below 1 is the default size.
qint64 normalised(OptionId id, qint64 v) {
    const Option& row = optiontable::rowOf(id);
    switch (row.kind) {
        case Kind::Bool:
            return v != 0 ? 1 : 0;
        case Kind::FontStyle:
            // Higher bits are dropped: 19 (binary 10011) is kept as 3.
            return v & 0x0F;
        case Kind::FontSize: {
            qint64 def = 0;
            IniFile::parseInteger(QString::fromLatin1(row.def), &def);
            return v > 0 ? v : def;
        }
        default:
            return v;
    }
}

}  // namespace

Options::Options(QObject* parent) : QObject(parent) {
    // Filling in the defaults goes through the ordinary setters, which would otherwise emit a
    // signal for each value that differs from the empty store.
    const QSignalBlocker quiet(this);
    resetAll();
}

QString Options::text(OptionId id) const {
    const int i = slot(id);
    if (holdsText(id)) return texts_[i];
    return QString::number(numbers_[i]);
}

void Options::setText(OptionId id, const QString& text) {
    if (holdsText(id)) {
        setValue(id, text);
        return;
    }
    qint64 v = 0;
    if (!IniFile::parseInteger(text, &v)) return;
    // Every number but the 64-bit ones is a 32-bit value, as the file's reading makes it.
    if (optiontable::rowOf(id).kind != Kind::Int64)
        v = static_cast<qint32>(static_cast<quint32>(static_cast<quint64>(v)));
    setValue(id, v);
}

void Options::setValue(OptionId id, const QString& to) {
    QString& held = texts_[slot(id)];
    if (held == to) return;
    held = to;
    emit changed(id);
}

void Options::setValue(OptionId id, qint64 to) {
    // Normalised before the comparison, so that setting a truth value of 1 to 5 counts as no
    // change and emits nothing.
    to = normalised(id, to);
    qint64& held = numbers_[slot(id)];
    if (held == to) return;
    // Stored before the signal, so a slot that reads the option back sees the new value.
    held = to;
    emit changed(id);
}

void Options::reset(OptionId id) {
    setText(id, OptionsFile::defaultValue(optiontable::rowOf(id)));
}

void Options::resetAll() {
    for (int i = 0; i < kOptionCount; ++i) reset(static_cast<OptionId>(i));
    for (int n = 0; n < optiontable::kHotkeyCount; ++n) setHotkey(n, OptionsFile::hotkeyDefault());
    // Replaces the whole list, which also gives it the fixed length that setMessage relies on when
    // it indexes.
    messages_ = QStringList(kMessageCount, QStringLiteral("-"));
}

QString Options::hotkey(int action) const {
    return hotkeys_.value(action, OptionsFile::hotkeyDefault());
}

void Options::setHotkey(int action, const QString& key) {
    if (action < 0 || action >= optiontable::kHotkeyCount) return;
    // The list is empty until the first call, made by resetAll in the constructor. It is filled to
    // full length here so that the indexing below is valid for each accepted action.
    while (hotkeys_.size() < optiontable::kHotkeyCount)
        hotkeys_.append(OptionsFile::hotkeyDefault());
    if (hotkeys_[action] == key) return;
    hotkeys_[action] = key;
    emit hotkeyChanged(action);
}

QString Options::message(int index) const {
    return messages_.value(index, QStringLiteral("-"));
}

void Options::setMessage(int index, const QString& text) {
    if (index >= 0 && index < kMessageCount) messages_[index] = text;
}

void Options::load(const OptionsFile& file, unsigned stages) {
    // A key the file lacks comes back as its default, so loading a stage overwrites earlier values
    // of that stage instead of keeping them.
    const OptionValues values = file.read(stages);
    for (const Option& row : optiontable::kOptions) {
        // The stage test matches the one in OptionsFile::read; rows without an option id have no
        // slot in the store.
        if (row.id == OptionId::None || !row.section || !(row.stages & stages)) continue;
        const auto it = values.constFind(OptionsFile::valueId(row));
        if (it != values.constEnd()) setText(row.id, *it);
    }
    // Loading other stages must leave the hot keys alone: the map holds none then, and the
    // fallback would reset them all.
    if (stages & optiontable::Start) {
        for (int n = 0; n < optiontable::kHotkeyCount; ++n)
            setHotkey(n, values.value(OptionsFile::hotkeyId(n), OptionsFile::hotkeyDefault()));
    }
}

OptionValues Options::exitValues() const {
    OptionValues values;
    for (const Option& row : optiontable::kOptions) {
        if (row.id != OptionId::None && row.section && (row.stages & optiontable::Exit))
            values.insert(OptionsFile::valueId(row), text(row.id));
    }
    // Hot keys have no rows in the option table, so they are added under their own ids.
    for (int n = 0; n < optiontable::kHotkeyCount; ++n)
        values.insert(OptionsFile::hotkeyId(n), hotkey(n));
    return values;
}

bool Options::save(const OptionsFile& file) const {
    return file.writeExitKeys(exitValues());
}

void Options::resetColours() {
    // Going through setText gives these numbers the same 32-bit form as values read from the file,
    // so a colour already at its reset value is not announced.
    for (const ColourReset& r : kColourReset) setText(r.id, QString::fromLatin1(r.value));
}

void Options::resetFonts() {
    for (const Option& row : optiontable::kOptions) {
        // Rows are picked by their widget and not by their kind, so a font kind shown in another
        // control is left as it is.
        if (row.id == OptionId::None || row.widget != optiontable::Widget::FontSample) continue;
        reset(row.id);
    }
}

}  // namespace kvl
