/*
 * Converts between the numbers and texts of stored settings and the Qt values that windows use.
 * Colours pass through one 32-bit value whose top byte tells a palette colour from a plain RGB
 * one, and fonts through style bits or QFont's own text. The functions keep no state. Input out of
 * range is clamped, replaced by a default or answered with nullopt, depending on the function.
 */
#include "player/core/SettingsConversions.h"

#include <QGuiApplication>
#include <QPalette>
#include <array>

namespace kvl::settings {

namespace {

struct SystemColour {
    int index;
    QPalette::ColorRole role;
};
// The system colours the player uses, taken from the desktop's palette.
constexpr std::array<SystemColour, 9> kSystemColours = {{
    {5, QPalette::Base},              // window background
    {8, QPalette::Text},              // window text
    {15, QPalette::Button},           // button face
    {18, QPalette::ButtonText},       // button text
    {13, QPalette::Highlight},        // selection
    {14, QPalette::HighlightedText},  // selected text
    {22, QPalette::Light},            // three-dimensional light
    {26, QPalette::Link},             // hot-tracked item
    {28, QPalette::AlternateBase},    // gradient of an inactive caption
}};

}  // namespace

// Tested unsigned, because a top byte of FF makes the signed value negative: -16777211 is
// 0xFF000005, system colour 5.
bool isSystemColour(qint32 value) {
    return (static_cast<quint32>(value) & 0xFF000000u) == 0xFF000000u;
}

QColor colourFromValue(qint32 value, const QPalette& palette) {
    if (isSystemColour(value)) {
        const int index = static_cast<int>(static_cast<quint32>(value) & 0xFFu);
        for (const SystemColour& s : kSystemColours) {
            if (s.index == index) return palette.color(QPalette::Active, s.role);
        }
        // An index missing from the table still gives a usable colour, the window background of
        // the palette.
        return palette.color(QPalette::Active, QPalette::Window);
    }
    const auto v = static_cast<quint32>(value);
    // Red is the lowest byte, the reverse of the usual 0xRRGGBB order: 0x000080FF gives red 255,
    // green 128, blue 0.
    return QColor(static_cast<int>(v & 0xFF), static_cast<int>((v >> 8) & 0xFF),
                  static_cast<int>((v >> 16) & 0xFF));
}

QColor colourFromValue(qint32 value) {
    return colourFromValue(value, QGuiApplication::palette());
}

// The top byte stays 0, so the result can't be taken for a system colour. Alpha is dropped.
qint32 valueFromColour(const QColor& colour) {
    const QColor c = colour.toRgb();
    return static_cast<qint32>(static_cast<quint32>(c.red()) |
                               (static_cast<quint32>(c.green()) << 8) |
                               (static_cast<quint32>(c.blue()) << 16));
}

int styleBits(const QFont& font) {
    return (font.bold() ? 1 : 0) | (font.italic() ? 2 : 0) | (font.underline() ? 4 : 0) |
           (font.strikeOut() ? 8 : 0);
}

// Sets all four styles, so a clear bit also removes a style the font had.
void applyStyleBits(QFont& font, int bits) {
    font.setBold(bits & 1);
    font.setItalic(bits & 2);
    font.setUnderline(bits & 4);
    font.setStrikeOut(bits & 8);
}

QFont fontFromParts(const QString& family, int pointSize, int styleBits, int defaultSize) {
    QFont font(family);
    // QFont accepts only point sizes above 0, hence the fallback.
    font.setPointSize(pointSize > 0 ? pointSize : defaultSize);
    applyStyleBits(font, styleBits & 0xFF);
    return font;
}

QFont labelFont(const QString& stored, const QFont& design) {
    QFont font = design;
    // A text that fromString rejects yields the untouched design, not the copy the parse was tried
    // on.
    if (!stored.isEmpty() && !font.fromString(stored)) return design;
    return font;
}

QString labelFontText(const QFont& font) {
    return font.toString();
}

QFont subtitleDesignFont() {
    QFont font(QStringLiteral("Tahoma"));
    font.setPixelSize(24);
    font.setBold(true);
    return font;
}

// Takes off the largest unit first and leaves the rest for the next one. Part seconds are dropped
// and a negative time counts as 0, so 1,999 gives "0 00:00:01".
QString playedTimeText(qint64 ms) {
    if (ms < 0) ms = 0;
    const qint64 days = ms / 86400000;
    ms -= days * 86400000;
    const qint64 hours = ms / 3600000;
    ms -= hours * 3600000;
    const qint64 minutes = ms / 60000;
    ms -= minutes * 60000;
    const qint64 seconds = ms / 1000;
    const auto two = [](qint64 v) { return QStringLiteral("%1").arg(v, 2, 10, QLatin1Char('0')); };
    return QString::number(days) + QLatin1Char(' ') + two(hours) + QLatin1Char(':') + two(minutes) +
           QLatin1Char(':') + two(seconds);
}

int transparencyPercent(int position) {
    return position * 100 / 255;
}

int mainWindowAlpha(int position) {
    // Position 100 gives 155; from 229 upward the result stays at 26.
    return std::max(255 - position, kMinimumAlpha);
}

QString subtitleOffsetText(int seconds) {
    // QString::number writes the minus sign itself, so only positive values need a sign added.
    return seconds >= 1 ? QLatin1Char('+') + QString::number(seconds) : QString::number(seconds);
}

std::optional<int> niceForPriority(int index) {
    static constexpr std::array<int, 5> kNice = {-10, -5, 0, 5, 19};
    // Checked before the cast, since a negative index would become a huge size_t.
    if (index < 0 || index >= static_cast<int>(kNice.size())) return std::nullopt;
    return kNice[static_cast<size_t>(index)];
}

std::optional<Qt::Alignment> infoBarAlignment(int index) {
    switch (index) {
        case 0:
            return Qt::AlignCenter;
        case 1:
            return Qt::AlignRight | Qt::AlignVCenter;
        case 2:
            return Qt::AlignLeft | Qt::AlignVCenter;
        default:
            return std::nullopt;
    }
}

// Index 0 is left here but centre in infoBarAlignment, so the two maps can't be swapped.
std::optional<Qt::Alignment> statusBarAlignment(int index) {
    switch (index) {
        case 0:
            return Qt::AlignLeft | Qt::AlignVCenter;
        case 1:
            return Qt::AlignCenter;
        case 2:
            return Qt::AlignRight | Qt::AlignVCenter;
        default:
            return std::nullopt;
    }
}

}  // namespace kvl::settings
