#pragma once
// Sources of decoded samples for the audio engine: FFmpeg for files and streams, FluidSynth for
// MIDI.
// Every source gives interleaved 32-bit float frames at its own rate and channel count.
#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>
#include <memory>

namespace kvl::audio {

class NetworkState;

class Decoder {
public:
    virtual ~Decoder() = default;
    // Reads up to `frames` frames; returns the frames read, 0 at the end.
    virtual int read(float* out, int frames) = 0;
    // Moves to a frame; the next read starts exactly there where the format allows it.
    virtual bool seek(qint64 frame) = 0;
    virtual qint64 lengthFrames() const = 0;  // -1 when unknown
    virtual int rate() const = 0;
    virtual int channels() const = 0;
    virtual QString codec() const = 0;
    virtual QStringList tags() const { return {}; }
    // The container's short name ("mp3", "ogg"); empty when there is none.
    virtual QString formatName() const { return {}; }
    // Bits per second of the compressed stream; 0 when unknown.
    virtual qint64 bitRate() const { return 0; }
    // True when the last read came up short only because no samples were ready yet (a network
    // stream waiting for data); the source has not ended then.
    virtual bool waiting() const { return false; }
    // The download state of a network stream; nullptr for every other source. Safe to call from
    // any thread while the decoder lives.
    virtual const NetworkState* network() const { return nullptr; }
};

// Fills `buffer` with up to `size` bytes of a stream; returns the bytes given, or a negative FFmpeg
// error code at the end (AVERROR_EOF) or when reading was stopped (AVERROR_EXIT).
using StreamReader = std::function<int(uint8_t* buffer, int size)>;

// Opens a file; an address ("scheme://...") is refused with ERROR_FILEOPEN, as it plays as a
// network stream (NetStream.h). On failure returns nullptr and sets *error to one of the engine's
// codes.
std::unique_ptr<Decoder> openFfmpegDecoder(const QString& path, int* error);
// Opens a stream that is read forward only, through `reader` (which must outlive the decoder).
// Its tags follow the stream as it plays. Only the containers of the engine's sound formats are
// taken, and the demuxer opens no further input (a DASH or HLS manifest is refused with
// ERROR_FILEFORM).
std::unique_ptr<Decoder> openFfmpegStreamDecoder(StreamReader reader, int* error);
std::unique_ptr<Decoder> openMidiDecoder(const QString& path, const QString& soundFont, int* error);
bool isMidiExtension(const QString& extension);

// Test seam: every decoder the engine opens passes through `wrap` (a slow or counting decoder
// around the real one); an empty function leaves them as they are.
using DecoderWrapper = std::function<std::unique_ptr<Decoder>(std::unique_ptr<Decoder>)>;
void setDecoderWrapperForTests(DecoderWrapper wrap);
std::unique_ptr<Decoder> wrapDecoderForTests(std::unique_ptr<Decoder> decoder);

}  // namespace kvl::audio
