#pragma once
// The length of an audio file in whole seconds (the fraction dropped), as the CUE loader needs it
// for a sheet's last track. Measured through the audio engine with a decoding stream; when no
// output device is set up, the engine is opened on its "No sound" device for the measurement and
// freed again, so no sound server is needed.
#include <QString>

namespace kvl {

// -1 when the file cannot be opened or has no known length.
qint64 audioFileLengthSeconds(const QString& path);

}  // namespace kvl
