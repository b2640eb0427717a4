#pragma once
// The length of an MPEG audio file (layers I, II and III of MPEG-1, MPEG-2 and MPEG-2.5) read from
// its frame headers, without decoding: the frame count of a Xing/Info or VBRI header when the
// first frame carries one, else the audio bytes at the first frame's bit rate. This is how the
// folder scan measures mp1, mp2 and mp3 files quickly; the audio engine decodes them for playback.
//
// A stream counts as found when three frames with the same version, layer and sample rate follow
// each other back to back (two when the file ends after the second), within the first 64 KiB
// after any ID3v2 tags, so random bytes are not taken for audio.
#include <QByteArray>
#include <QIODevice>
#include <QString>
#include <functional>
#include <optional>

namespace kvl {

struct MpegFrameHeader {
    int version = 0;  // 1 (MPEG-1), 2 (MPEG-2), 25 (MPEG-2.5)
    int layer = 0;    // 1, 2 or 3
    int bitrateKbps = 0;
    int sampleRate = 0;
    int padding = 0;
    bool mono = false;
    int frameBytes = 0;
    int samplesPerFrame = 0;
};

// The header of the four bytes at p; nullopt for bytes that are no valid header (free-format
// frames included, as their length is not known from the header).
std::optional<MpegFrameHeader> parseMpegFrameHeader(const unsigned char* p);

struct MpegAudioInfo {
    double seconds = 0;
    qint64 audioStart = 0;  // the first frame's offset in the file
    qint64 firstFrameBitrate = 0;
};

// The size of the ID3v2 tags at the start of data (header, body and footer), 0 when none.
qint64 id3v2TagsSize(const QByteArray& head);

// A file read once: the bytes from its start (its ID3v2 tags and first frames) and its last 128
// bytes (an ID3v1 tag's place) are kept in memory as they are first read, and read again from
// memory. The scan reads a file's frames and tags through it, so each part of the file is read
// from the disk once, in a few large reads instead of many small ones. The listing's size stands
// for the file's size.
class FileHead : public QIODevice {
public:
    // Reads up to `count` bytes at `offset` into `data`; the bytes read, or -1.
    using Reader = std::function<qint64(char* data, qint64 offset, qint64 count)>;
    // The file through reader; listedSize: its size as the folder listing gave it. Open the head
    // unbuffered: it keeps the bytes itself.
    FileHead(Reader reader, qint64 listedSize);
    // The same over an open device.
    FileHead(QIODevice& file, qint64 listedSize);
    bool isSequential() const override { return false; }
    qint64 size() const override { return size_; }

protected:
    qint64 readData(char* data, qint64 maxSize) override;
    qint64 writeData(const char*, qint64) override { return -1; }

private:
    // Makes the head reach `end`, as far as the file goes.
    void extendHead(qint64 end);
    bool loadTail();

    Reader read_;
    qint64 size_;
    qint64 tailAt_;
    QByteArray head_;
    bool headAtEnd_ = false;
    QByteArray tail_;
    int tailState_ = 0;  // 0 not read, 1 read, -1 not to be had
};

// Reads the file; nullopt when it cannot be opened or holds no MPEG audio stream.
std::optional<MpegAudioInfo> readMpegAudioInfo(const QString& path);
std::optional<MpegAudioInfo> readMpegAudioInfo(QIODevice& file, qint64 fileSize);

}  // namespace kvl
