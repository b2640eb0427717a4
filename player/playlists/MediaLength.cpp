/*
 * Measures through an audio engine that is already set up, or opens one for the call and frees
 * only that one.
 */
#include "player/playlists/MediaLength.h"

#include "platform/audio/AudioEngine.h"

namespace kvl {

qint64 audioFileLengthSeconds(const QString& path) {
    if (path.isEmpty()) return -1;
    namespace a = kvl::audio;
    const bool ownDevice = a::Init(0, 44100, 0);
    // ERROR_ALREADY means the engine was set up elsewhere: it is used as it is and left running
    // afterwards.
    if (!ownDevice && a::ErrorGetCode() != a::ERROR_ALREADY) return -1;
    qint64 seconds = -1;
    if (const a::Handle stream =
            a::StreamCreateFile(path, 0, 0, a::STREAM_DECODE | a::UNICODE_PATH)) {
        const qint64 bytes = a::ChannelGetLength(stream, a::POS_BYTE);
        if (bytes >= 0) seconds = static_cast<qint64>(a::ChannelBytes2Seconds(stream, bytes));
        a::StreamFree(stream);
    }
    if (ownDevice) a::Free();
    return seconds;
}

}  // namespace kvl
