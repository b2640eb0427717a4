#pragma once
// Sources of decoded samples for the audio engine: FFmpeg for files and URLs, FluidSynth for MIDI.
// Every source gives interleaved 32-bit float frames at its own rate and channel count.
#include <QString>
#include <QStringList>
#include <memory>

namespace kvl::audio {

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
};

// Opens a file or URL. On failure returns nullptr and sets *error to one of the engine's codes.
std::unique_ptr<Decoder> openFfmpegDecoder(const QString& pathOrUrl, int* error);
std::unique_ptr<Decoder> openMidiDecoder(const QString& path, const QString& soundFont, int* error);
bool isMidiExtension(const QString& extension);

}  // namespace kvl::audio
