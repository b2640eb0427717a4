#pragma once
// The rules of the settings window that need no widget: the colour values of the options file,
// font styles, the played-time text, transparency, the subtitle offset text, process priorities
// and the alignment maps.
#include <QColor>
#include <QFont>
#include <QString>
#include <Qt>
#include <optional>

class QPalette;

namespace kvl::settings {

// A colour value of the options file: 0x00BBGGRR, or 0xFF000000 plus a system colour index.
bool isSystemColour(qint32 value);
QColor colourFromValue(qint32 value, const QPalette& palette);
QColor colourFromValue(qint32 value);          // against the application's palette
qint32 valueFromColour(const QColor& colour);  // always an RGB value

// Font style bits: 1 bold, 2 italic, 4 underline, 8 strike-out; only the low 8 bits count.
int styleBits(const QFont& font);
void applyStyleBits(QFont& font, int bits);

// The font of a font sample from its stored parts: family, point size (below 1: defaultSize) and
// style bits.
QFont fontFromParts(const QString& family, int pointSize, int styleBits, int defaultSize = 8);

// The fonts chosen for the info bar's and the subtitle window's text are kept while the player
// runs as the text QFont gives of itself; an empty text is the window's own font (design).
QFont labelFont(const QString& stored, const QFont& design);
QString labelFontText(const QFont& font);
// The subtitle window's own font: Tahoma, 24 pixels high, bold.
QFont subtitleDesignFont();

// "days hh:mm:ss" of a played time in milliseconds: 90,061,000 gives "1 01:01:01".
QString playedTimeText(qint64 ms);

// The percentage shown beside the transparency slider (position × 100 / 255, rounded down).
int transparencyPercent(int position);
// The main window's opacity for a slider position. The slider goes to 255, which would make the
// window vanish; the opacity never drops below kMinimumAlpha so that it stays visible.
inline constexpr int kMinimumAlpha = 26;
int mainWindowAlpha(int position);

// The subtitle offset label: a plain number below 1, with a leading "+" from 1 upward.
QString subtitleOffsetText(int seconds);

// The nice value of a process-priority item (0 high ... 4 idle); nullopt for any other index.
std::optional<int> niceForPriority(int index);

// Info-bar alignment of ComboBox3 (0 centre, 1 right, 2 left) and status-bar alignment of
// ComboBox6 (0 left, 1 centre, 2 right); nullopt for any other index.
std::optional<Qt::Alignment> infoBarAlignment(int index);
std::optional<Qt::Alignment> statusBarAlignment(int index);

}  // namespace kvl::settings
