#pragma once
// The file-information window's 23 property rows without widgets: their captions and groups, the
// values MediaInfo gives for a file, the file-size text, and the texts the two copy commands put
// on the clipboard.
#include <QChar>
#include <QString>
#include <array>

#include "player/tags/FilePropertyRows.h"

namespace kvl {

class MediaInfo;

using FilePropertyTexts = std::array<QString, FilePropertyRowCount>;

// The design captions of the rows (a language file may replace them in the window).
FilePropertyTexts filePropertyCaptions();

// "3.45 MB (3617280 bytes)": the size in megabytes with two decimals and the thousands grouped by
// groupSeparator (none when it is null), then the exact byte count. Sizes are 64-bit.
QString fileSizeText(qint64 bytes, QChar groupSeparator);

// The 23 values for path: row 0 its size, the others MediaInfo's texts of the first audio and
// video streams (empty when the file or the stream lacks them). `info` is borrowed.
FilePropertyTexts readFileProperties(const QString& path, MediaInfo& info, QChar groupSeparator);

// Everything, as "Copy to Clipboard" copies it: the audio heading, rows 0 to 9, an empty line, the
// video heading, rows 10 to 22, each row "caption value" and ended by a line feed.
QString filePropertiesCopyText(const FilePropertyTexts& captions, const FilePropertyTexts& values);

}  // namespace kvl
