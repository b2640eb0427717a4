#pragma once
// The folder scan's readers: which reader fills the entry of a file is chosen by its extension
// (the table in ScanReaders.cpp), and each reader's figures become a duration in seconds and a
// bit rate in kbps by the rules below. Files of no row are read by MediaInfo when the scan's mode
// and the file masks allow it.
//
// The audio engine (platform/audio) stands in for the decoding streams of the rows that open a
// stream: a file it cannot open is not added. MPEG audio (mp1, mp2, mp3) is measured from its
// frame headers and tagged from its ID3v2 tag (ID3v1 for what that lacks), which is what such a
// stream reports without decoding; a file whose frames are not found goes to the engine.
#include <QString>
#include <memory>
#include <optional>

namespace MediaInfoLib {
class MediaInfo;
}

namespace kvl {

// One accepted file, in the order of TForm7::AddTrack's parameters.
struct ScanTrack {
    QString title, artist, album, track, year;
    qint64 seconds = 0;
    QString genre;
    int bitrate = 0;  // kbps
    QString fileName, path, extension;
};

// A file as the listing gives it.
struct ScanFile {
    QString name;       // as listed, extension included
    QString path;       // folder + "/" + name
    QString extension;  // GetFileExtension of the name
    qint64 size = 0;    // the listing's size
};

// The bit-rate rules (kbps).
// Streams in general: fileBytes × 8 / 1000 per second, halves up; 0 for 0 seconds.
int bitrateRoundedFromStream(quint32 fileBytes, float seconds);
// m4a, m4b, mp4: fileBytes / (125 × whole seconds) in unsigned 32-bit division; 0 under 1 second.
int bitrateWholeSecondsFromStream(quint32 fileBytes, float seconds);
// wma: size / (125 × seconds), lowest bit cleared; 0 for 0 seconds.
int bitrateEvenFromSize(quint64 size, qint64 seconds);
// flac, fla: (size × 8 / seconds) / 1000 in unsigned 64-bit divisions; 0 for 0 seconds.
int bitrateFromSize(quint64 size, qint64 seconds);

// MediaInfo's "Duration" (milliseconds, "." decimals) and "BitRate" (bits per second) texts as
// seconds and kbps; both 0 unless both texts are numbers.
struct MediaFigures {
    qint64 seconds = 0;
    int bitrate = 0;
};
MediaFigures mediaInfoFigures(const QString& duration, const QString& bitrate);

enum class MediaKind { Video = 1, Audio = 2 };

class ScanReaders {
public:
    // mediaInfo: the process's MediaInfo handle (borrowed; may be null: no MediaInfo reads).
    explicit ScanReaders(MediaInfoLib::MediaInfo* mediaInfo);
    ~ScanReaders();
    ScanReaders(const ScanReaders&) = delete;
    ScanReaders& operator=(const ScanReaders&) = delete;

    enum class Outcome { NoRow, NotAdded, Added };
    // The row of the file's extension reads it into *track.
    Outcome readByExtension(const ScanFile& file, ScanTrack* track);
    // Reads stream 0 of that kind through MediaInfo; always gives an entry.
    ScanTrack readWithMediaInfo(const ScanFile& file, MediaKind kind);

    // The bit rate the last reader computed; never reset.
    int LastBitrate = 0;

private:
    bool readMpeg(const ScanFile& file, ScanTrack* track);
    bool readEngineStream(const ScanFile& file, ScanTrack* track, bool wholeSecondsRule,
                          bool tagged);
    void readClassRow(int reader, const ScanFile& file, ScanTrack* track);
    bool openEngine();

    MediaInfoLib::MediaInfo* mediaInfo_;
    bool engineOpened_ = false;  // this scan initialised the engine's device and frees it
    bool engineTried_ = false;
};

}  // namespace kvl
