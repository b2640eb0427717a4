#pragma once
// The length of an audio file in whole seconds (the fraction dropped), as the CUE loader needs it
// for a sheet's last track. It opens the file with FFmpeg's libavformat directly; the audio engine
// will answer the same question once it can open a stream for decoding only, and this function
// is the one place to point at it.
#include <QString>

namespace kvl {

// -1 when the file cannot be opened or has no known length.
qint64 audioFileLengthSeconds(const QString& path);

}  // namespace kvl
