#pragma once
// The arithmetic of the playback clock and the transport commands, apart from the windows: the
// time text, the seek-bar fills and thumbs, the relative seeks, the playback rate, the volume
// level, the demo lengths, the stop-at-end mask test and the playback history line.
#include <QDateTime>
#include <QLocale>
#include <QString>
#include <array>
#include <optional>

namespace kvl {
struct PlaylistEntry;

// "hh:mm:ss" with at least two digits of hours: 0 gives "00:00:00", 360000 gives "100:00:00".
// Negative seconds (a remaining time past the end) show as 0.
QString clockText(qint64 seconds);

// The width of a seek-bar fill: position out of duration of the bar's width; nullopt when the
// duration is 0 (the fill stays as it is).
std::optional<int> fillWidth(qint64 position, qint64 duration, int barWidth);
// The thumb of the main window's seek bar and that of the full-screen window, from the fill's
// width F and the bar's width W.
int mainThumbLeft(int fill, int bar);
int fullscreenThumbLeft(int fill, int bar);

// A relative seek in the engine's units (whole seconds for the audio engine, 100-ns units for the
// video engine), step in the same units. Backward goes to position - step, or 0 when the step is
// longer than the position; forward goes to position + step only while that stays before
// duration - step. nullopt: no seek.
std::optional<qint64> seekTarget(qint64 position, qint64 duration, qint64 step, bool backward);

// Positions kept in files the user may edit (a bookmark's seconds, the resume record's Time) are
// kept within 0 .. kMaxStoredSeconds (68 years, past the end of any item), where every engine's
// conversion of seconds to its own units stays within 64 bits.
constexpr qint64 kMaxStoredSeconds = 2147483647;
// Such a position from its text: an integer as the INI files write one, else a decimal number
// with its fraction dropped (a number too large for an integer counts as the largest); 0 for a
// text that holds no number.
qint64 storedSeconds(const QString& text);

// "Rewind after pause": the video position after a pause toggle with N seconds set (100-ns units):
// N/2 seconds back, or 0 when fewer than N seconds have played; nullopt when N is 0.
std::optional<qint64> rewindAfterPause(qint64 position, int seconds);

// The playback rate: steps of 0.1 between 0.1 and 4.0.
constexpr double kMinRate = 0.1;
constexpr double kMaxRate = 4.0;
double steppedRate(double rate, int steps);

// The volume level is an integer from 0 to 100 x the volume sensitivity (1 to 10).
// One step from level in the direction, clamped to 0..maximum.
int steppedLevel(int level, bool up, int step, int maximum);
// The video engine's volume for a level: hundredths of a decibel, -10000 for silence.
int playerVolumeFor(int level, int sensitivity);
// "75.00%" for level 75 at sensitivity 1 (and for 150 at sensitivity 2).
QString volumeText(int level, int sensitivity);

// The lengths of the seven "Demo Mode" items, in menu order.
constexpr std::array<int, 7> kDemoSeconds = {5, 10, 20, 30, 60, 120, 180};

// The 100-ns units of a packed DVD time code (hours in the lowest byte, then minutes, seconds and
// frames) at a frame rate; a rate of 0 ignores the frames.
qint64 hmsfToReferenceTime(quint32 timeCode, double frameRate);

// True when the extension (without dot) occurs as text in the file masks; never for an empty one.
bool extensionInMasks(const QString& extension, const QString& masks);

// One line of playbackhistory.txt for an entry that finished at `when`:
// "[<date> <time>] Artist - [Album] - Title [Duration]". The time is left out at midnight.
QString historyLine(const PlaylistEntry& entry, const QDateTime& when,
                    const QLocale& locale = QLocale::system());
// Appends one line to the history file, keeping the file's line ends; false, and the file as it
// was, when it cannot be written.
bool appendHistoryLine(const QString& file, const QString& line);

}  // namespace kvl
