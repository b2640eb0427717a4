#pragma once
// The folder scan's readers: which reader fills the entry of a file is chosen by its extension
// (the table in ScanReaders.cpp), and each reader's figures become a duration in seconds and a
// bit rate in kbps by the rules below. Files of no row are read by MediaInfo when the scan's mode
// and the file masks allow it.
//
// The audio engine (platform/audio) stands in for the decoding streams of the rows that open a
// stream: a file it cannot open is not added. MPEG audio (mp1, mp2, mp3) is measured from its
// frame headers and tagged from its ID3v2 tag (ID3v1 for what that lacks; ScanTags.h), which is
// what such a stream reports without decoding; a file whose frames are not found goes to the
// engine. The rows of the tag readers (Ogg, Monkey's Audio, FLAC, WavPack, MLP, DSD) and
// MediaInfo read as adding a single file reads them (player/tags/AddFile.h), whose rules are the
// same for these rows.
#include <QString>

#include "player/tags/AddFile.h"

namespace kvl {

// One accepted file: the arguments of TForm7::AddTrack.
using ScanTrack = TrackFields;

// A file as the listing gives it.
struct ScanFile {
    QString name;       // as listed, extension included
    QString path;       // folder + "/" + name
    QString extension;  // GetFileExtension of the name
    qint64 size = 0;    // the listing's size
};

// wma: size / (125 × seconds) in unsigned 64-bit division, made even; 0 for 0 seconds.
int bitrateEvenFromSize(quint64 size, qint64 seconds);

enum class MediaKind { Video = 1, Audio = 2 };

class ScanReaders {
public:
    // mediaInfo: the process's MediaInfo handle, borrowed (null: a private one for each read).
    explicit ScanReaders(kvl::MediaInfo* mediaInfo);
    ~ScanReaders();
    ScanReaders(const ScanReaders&) = delete;
    ScanReaders& operator=(const ScanReaders&) = delete;

    // True when the extension has a row of the table.
    static bool hasRow(const QString& extension);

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
    void readWma(const ScanFile& file, ScanTrack* track);
    bool openEngine();

    kvl::MediaInfo* mediaInfo_;
    bool engineOpened_ = false;  // this scan initialised the engine's device and frees it
    bool engineTried_ = false;
};

}  // namespace kvl
