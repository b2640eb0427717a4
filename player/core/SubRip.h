#pragma once
// SubRip subtitles: reading a file into cues and choosing the cue to show at a position. The file
// is read as blocks separated by blank lines (number line, timing line, text lines), so every cue
// stands on its own: the last one needs no line after it, a text line of digits stays text, all
// text lines are kept, and nothing carries over from one block or file to the next. The text is
// read in one pass; a time past the largest int of seconds is taken as that largest one.
#include <QByteArray>
#include <QList>
#include <QString>

namespace kvl {

struct SubtitleCue {
    int start = 0;  // whole seconds
    int end = 0;    // whole seconds
    QString text;   // the cue's text lines joined by one space
};

// The text of a subtitle file, with the default detection: by its byte-order mark (UTF-8, UTF-16),
// else each line as UTF-8 when it is valid UTF-8 and as Windows-1252 when not.
QString decodeSubtitleText(const QByteArray& bytes);

// The cues of SubRip text in file order. A cue whose end is not after its start (in whole
// seconds) and a block without a readable timing line are dropped.
QList<SubtitleCue> parseSubRip(const QString& text);

// Subtitle files are a few hundred kilobytes, a few megabytes at most; a larger file is no
// subtitle file and is not read.
inline constexpr qint64 kMaxSubRipBytes = 16 * 1024 * 1024;

enum class SubRipLoad { Loaded, Unreadable, TooLarge };

// Reads and parses a file; cues are left as they were unless it is Loaded.
SubRipLoad loadSubRipFile(const QString& path, QList<SubtitleCue>& cues);

// The index of the first cue with start + offset <= second <= end + offset, or -1.
int subtitleCueAt(const QList<SubtitleCue>& cues, qint64 second, int offset);

}  // namespace kvl
