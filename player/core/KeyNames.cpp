#include "player/core/KeyNames.h"

#include <QStringList>
#include <Qt>
#include <array>

namespace kvl::keys {

namespace {

struct NamedKey {
    quint32 keysym;
    int qtKey;  // 0 where a Qt key alone does not tell the key (the number pad's keys)
    const char* name;
};

// The keys with fixed names. Where keys share a name, the first row is the key a text means.
// clang-format off
constexpr NamedKey kNamedKeys[] = {
    {0xff08, Qt::Key_Backspace, "BkSp"},
    {0xff09, Qt::Key_Tab, "Tab"},
    {0xff0d, Qt::Key_Return, "Enter"},
    {0xff1b, Qt::Key_Escape, "Esc"},
    {0x0020, Qt::Key_Space, "Space"},
    {0xff55, Qt::Key_PageUp, "PgUp"},
    {0xff56, Qt::Key_PageDown, "PgDn"},
    {0xff57, Qt::Key_End, "End"},
    {0xff50, Qt::Key_Home, "Home"},
    {0xff51, Qt::Key_Left, "Left"},
    {0xff52, Qt::Key_Up, "Up"},
    {0xff53, Qt::Key_Right, "Right"},
    {0xff54, Qt::Key_Down, "Down"},
    {0xff63, Qt::Key_Insert, "Ins"},
    {0xffff, Qt::Key_Delete, "Del"},
    {0xff13, Qt::Key_Pause, "Pause"},
    {0xff61, Qt::Key_Print, "Print Screen"},
    {0xff14, Qt::Key_ScrollLock, "Scroll Lock"},
    {0xff67, Qt::Key_Menu, "Application"},
    // The number pad: its navigation keys (Num Lock off) carry the names of the main ones.
    {0xff8d, 0, "Enter"},
    {0xff95, 0, "Home"},
    {0xff96, 0, "Left"},
    {0xff97, 0, "Up"},
    {0xff98, 0, "Right"},
    {0xff99, 0, "Down"},
    {0xff9a, 0, "PgUp"},
    {0xff9b, 0, "PgDn"},
    {0xff9c, 0, "End"},
    {0xff9d, 0, "Clear"},
    {0xff9e, 0, "Ins"},
    {0xff9f, 0, "Del"},
    {0xffaa, 0, "Num *"},
    {0xffab, 0, "Num +"},
    {0xffad, 0, "Num -"},
    {0xffae, 0, "Num Del"},
    {0xffaf, 0, "Num /"},
    {0xffb0, 0, "0"}, {0xffb1, 0, "1"}, {0xffb2, 0, "2"}, {0xffb3, 0, "3"}, {0xffb4, 0, "4"},
    {0xffb5, 0, "5"}, {0xffb6, 0, "6"}, {0xffb7, 0, "7"}, {0xffb8, 0, "8"}, {0xffb9, 0, "9"},
    // The multimedia keys.
    {sym::AudioMute, Qt::Key_VolumeMute, "Volume Mute"},
    {sym::AudioLowerVolume, Qt::Key_VolumeDown, "Volume Down"},
    {sym::AudioRaiseVolume, Qt::Key_VolumeUp, "Volume Up"},
    {sym::AudioNext, Qt::Key_MediaNext, "Next Track"},
    {sym::AudioPrev, Qt::Key_MediaPrevious, "Previous Track"},
    {sym::AudioStop, Qt::Key_MediaStop, "Stop"},
    {sym::AudioPlay, Qt::Key_MediaPlay, "Play/Pause"},
    {sym::AudioPause, Qt::Key_MediaPause, "Pause Media"},
};
// clang-format on

constexpr quint32 kF1 = 0xffbe;
constexpr int kFunctionKeys = 24;

// The number pad's keysyms by the Qt key they come with.
constexpr std::array<std::pair<int, quint32>, 20> kKeypadKeys = {{
    {Qt::Key_0, 0xffb0},      {Qt::Key_1, 0xffb1},        {Qt::Key_2, 0xffb2},
    {Qt::Key_3, 0xffb3},      {Qt::Key_4, 0xffb4},        {Qt::Key_5, 0xffb5},
    {Qt::Key_6, 0xffb6},      {Qt::Key_7, 0xffb7},        {Qt::Key_8, 0xffb8},
    {Qt::Key_9, 0xffb9},      {Qt::Key_Asterisk, 0xffaa}, {Qt::Key_Plus, 0xffab},
    {Qt::Key_Minus, 0xffad},  {Qt::Key_Period, 0xffae},   {Qt::Key_Slash, 0xffaf},
    {Qt::Key_Enter, 0xff8d},  {Qt::Key_Home, 0xff95},     {Qt::Key_End, 0xff9c},
    {Qt::Key_Insert, 0xff9e}, {Qt::Key_Delete, 0xff9f},
}};

// The shifted characters of a US keyboard and their keys, for events without a keyboard map.
constexpr const char* kShiftedUs = "!1@2#3$4%5^6&7*8(9)0_-+={[}]|\\:;\"'<,>.?/~`";

constexpr struct {
    const char* prefix;
    unsigned modifier;
} kPrefixes[] = {{"Shift+", Shift}, {"Ctrl+", Ctrl}, {"Alt+", Alt}};

const NamedKey* namedKey(quint32 keysym) {
    for (const NamedKey& k : kNamedKeys) {
        if (k.keysym == keysym) return &k;
    }
    return nullptr;
}

bool isFunctionKey(quint32 keysym) {
    return keysym >= kF1 && keysym < kF1 + kFunctionKeys;
}

// The character a character keysym stands for; 0 for none.
char32_t characterOf(quint32 keysym) {
    if (keysym >= 0x21 && keysym <= 0x7e) return keysym;
    if (keysym >= 0xa0 && keysym <= 0xff) return keysym;
    if ((keysym & 0xff000000) == 0x01000000) return keysym & 0x00ffffff;
    return 0;
}

quint32 keysymOfCharacter(char32_t c) {
    if ((c >= 0x21 && c <= 0x7e) || (c >= 0xa0 && c <= 0xff)) return c;
    return 0x01000000 | c;
}

}  // namespace

quint32 normalisedKeysym(quint32 keysym) {
    return keysym == sym::LeftTab ? sym::Tab : keysym;
}

bool isModifierKey(quint32 keysym) {
    // Shift, Control, Caps and Shift Lock, Meta, Alt, Super, Hyper; the ISO level and group keys;
    // Num Lock.
    return (keysym >= 0xffe1 && keysym <= 0xffee) || (keysym >= 0xfe01 && keysym <= 0xfe0f) ||
           keysym == 0xff7e || keysym == 0xff7f;
}

bool isKeypadKey(quint32 keysym) {
    return keysym >= 0xff80 && keysym <= 0xffbd;
}

bool isNamedKey(quint32 keysym) {
    keysym = normalisedKeysym(keysym);
    return namedKey(keysym) || isFunctionKey(keysym) || isModifierKey(keysym) ||
           (keysym >= 0xff00 && keysym <= 0xffff) || (keysym & 0xffff0000) == 0x10080000;
}

QString keyName(quint32 keysym) {
    keysym = normalisedKeysym(keysym);
    if (const NamedKey* k = namedKey(keysym)) return QString::fromLatin1(k->name);
    if (isFunctionKey(keysym)) return QStringLiteral("F%1").arg(keysym - kF1 + 1);
    const char32_t c = characterOf(keysym);
    if (c == 0) return {};
    return QString::fromUcs4(&c, 1).toUpper();
}

QString shortcutText(const KeyStroke& stroke) {
    const QString name = keyName(stroke.keysym);
    if (name.isEmpty()) return {};
    QString text;
    for (const auto& p : kPrefixes) {
        if (stroke.modifiers & p.modifier) text += QLatin1String(p.prefix);
    }
    return text + name;
}

std::optional<KeyStroke> parseShortcut(const QString& text) {
    KeyStroke stroke;
    QString rest = text;
    for (bool found = true; found;) {
        found = false;
        for (const auto& p : kPrefixes) {
            const QLatin1String prefix(p.prefix);
            // "Ctrl+" alone is no key; a name of its own ("+", "Num +") stays whole.
            if (rest.size() > prefix.size() && rest.startsWith(prefix, Qt::CaseInsensitive)) {
                stroke.modifiers |= p.modifier;
                rest = rest.mid(prefix.size());
                found = true;
            }
        }
    }
    if (rest.isEmpty()) return std::nullopt;
    const QList<uint> chars = rest.toUcs4();
    if (chars.size() == 1) {
        // A character key (the number pad's digits share the digits' names, and a text means the
        // main keyboard's). It is named by its capital; its keysym is the unshifted (small) one.
        const char32_t c = chars.first();
        stroke.keysym = keysymOfCharacter(QString::fromUcs4(&c, 1).toLower().toUcs4().value(0));
        return stroke;
    }
    for (const NamedKey& k : kNamedKeys) {
        if (rest.compare(QLatin1String(k.name), Qt::CaseInsensitive) == 0) {
            stroke.keysym = k.keysym;
            return stroke;
        }
    }
    if (rest.size() >= 2 && rest.at(0).toUpper() == QLatin1Char('F')) {
        bool ok = false;
        const int n = rest.mid(1).toInt(&ok);
        if (ok && n >= 1 && n <= kFunctionKeys) {
            stroke.keysym = kF1 + static_cast<quint32>(n - 1);
            return stroke;
        }
    }
    return std::nullopt;
}

quint32 keysymOfQtKey(int qtKey, bool keypad) {
    if (keypad) {
        for (const auto& [key, keysym] : kKeypadKeys) {
            if (key == qtKey) return keysym;
        }
    }
    if (qtKey == Qt::Key_Backtab) return sym::Tab;
    // The modifier keys themselves, which have no names.
    constexpr std::pair<int, quint32> kModifierKeys[] = {
        {Qt::Key_Shift, 0xffe1}, {Qt::Key_Control, 0xffe3},         {Qt::Key_Meta, 0xffe7},
        {Qt::Key_Alt, 0xffe9},   {Qt::Key_Super_L, sym::SuperLeft}, {Qt::Key_Super_R, 0xffec}};
    for (const auto& [key, keysym] : kModifierKeys) {
        if (key == qtKey) return keysym;
    }
    if (qtKey == Qt::Key_Enter) return 0xff0d;
    if (qtKey >= Qt::Key_F1 && qtKey < Qt::Key_F1 + kFunctionKeys)
        return kF1 + static_cast<quint32>(qtKey - Qt::Key_F1);
    for (const NamedKey& k : kNamedKeys) {
        if (k.qtKey != 0 && k.qtKey == qtKey) return k.keysym;
    }
    if (qtKey >= Qt::Key_A && qtKey <= Qt::Key_Z) return static_cast<quint32>(qtKey) + 0x20;
    if (qtKey > 0x20 && qtKey < 0x7f) {
        for (const char* p = kShiftedUs; *p; p += 2) {
            if (*p == qtKey) return static_cast<quint32>(p[1]);
        }
        return static_cast<quint32>(qtKey);
    }
    if (qtKey >= 0xa0 && qtKey <= 0x10ffff && qtKey < Qt::Key_Escape) {
        const QString lower = QString(QChar(qtKey)).toLower();
        return keysymOfCharacter(lower.at(0).unicode());
    }
    return 0;
}

}  // namespace kvl::keys
