#pragma once
// What a file gives the playlist when it is added or its tags are rescanned. The file's
// extension picks the reader (one table, in the order below; the first row that fits decides):
//
//   mp3                      FFmpeg: tags, length; bit rate from size and length, even; the
//                            year from the ID3v2 tag's own year frame when it has one
//   mp2 mp1 wma              ASF/MPEG tag reader for tags and length; FFmpeg bit rate, even
//   ogg oga                  Ogg reader        ape        Monkey's Audio reader
//   flac fla                 FLAC reader       wv         WavPack reader
//   wav wave                 FFmpeg: length and rounded bit rate; the file name as title
//   aac m4a m4b mp4 mpc mp+ mpp spx tta   FFmpeg: tags, length; bit rate from size and length
//   cue                      the CUE loader takes the sheet
//   mlp                      MLP peak bit rate   dff dsf   the file name only
//   (video masks)            MediaInfo, video stream 0: length and bit rate
//   (audio masks)            MediaInfo, audio stream 0: length and bit rate
//   cda                      the CD track's header (or the disc's table of contents)
//   kvl m3u m3u8 pls         playlist files, expanded by the caller item by item
//
// Everything here is plain reading, without windows or settings windows: the caller passes the
// settings in and does the appending. The decoding engine needs no device set up for any of these
// reads (the headers are read straight through FFmpeg), so nothing is opened around them.
#include <QString>
#include <optional>

#include "player/tags/StreamTags.h"

class QFile;
namespace kvl {
class MediaInfo;
}

namespace kvl {

// The arguments of one TForm1::AppendTrack: an entry's texts, its length and bit rate.
struct TrackFields {
    QString Title, Artist, Album, Track, Year, Genre;
    qint64 Duration = 0;  // whole seconds; 0 or less shows "-"
    qint32 Bitrate = 0;   // kbit/s; 0 shows "-"
    QString FileName, Path, Extension;
    bool operator==(const TrackFields&) const = default;
};

struct AddFileSettings {
    QString VideoMasks;  // "Video" file masks ([Associations] vExt)
    QString AudioMasks;  // "Audio" file masks ([Associations] aExt)
    // Borrowed for the mask rows; a private one is made for the call when none is given.
    kvl::MediaInfo* MediaInfoHandle = nullptr;
};

enum class AddAction {
    Nothing,      // no entry: unknown type, or a stream that cannot be opened
    Entry,        // one entry with Fields
    Failed,       // the file cannot be read where that ends the add; Error says why
    CueSheet,     // hand the path to the CUE loader
    OwnPlaylist,  // expand a kvl file
    M3uPlaylist,  // expand an M3U or M3U8 file
    PlsPlaylist,  // expand a PLS file
};

struct AddFileResult {
    AddAction Action = AddAction::Nothing;
    TrackFields Fields;
    QString Error;
};

// Puts the six texts into the like-named fields of an entry or of TrackFields.
template <class Fields>
void putTagTexts(Fields& f, const TagTexts& t) {
    f.Title = t.Title;
    f.Artist = t.Artist;
    f.Album = t.Album;
    f.Track = t.Track;
    f.Year = t.Year;
    f.Genre = t.Genre;
}

// The text after the path's last "/".
QString fileNameOfPath(const QString& path);

// What adding path gives.
AddFileResult readFileForPlaylist(const QString& path, const AddFileSettings& settings);

// The entry MediaInfo gives path from its first video (or audio) stream: the file name as title,
// "-" for the other texts, length and bit rate when MediaInfo reports both. The folder scan reads
// the files of the mask lists this way.
TrackFields readWithMediaInfo(const QString& path, bool video, kvl::MediaInfo* mediaInfoHandle);

// Feeds an open file to MediaInfo through its buffer interface, so the path never passes through
// MediaInfo's own conversion of names to the locale's 8-bit text; then the values can be asked.
// A text file that names further files or addresses (an XML manifest, an M3U playlist) is not
// fed: MediaInfo would open what it names, over the network too. Such a file has no stream to
// measure, and MediaInfo then reports nothing, as for any file it cannot read.
void parseWithMediaInfo(kvl::MediaInfo& info, QFile& file);

// The six texts a rescan puts into an entry, or nothing when the entry keeps its texts (formats
// without tags, and tag-reader formats whose file cannot be opened).
std::optional<TagTexts> readRescanTags(const QString& path);

// The kbit/s the decoding engine reports for a file of byteCount bytes and seconds whole seconds:
// byteCount / (seconds * 125), the fraction dropped; 0 for 0 seconds.
quint32 wholeKbps(quint32 byteCount, qint32 seconds);
// The same from single-precision seconds, rounded to the nearest whole kbit/s (WAV files).
qint32 roundedKbps(quint32 byteCount, float seconds);

// The leading number of a MediaInfo text ("128000 / 64000" gives 128000, "30040.816" gives
// 30040.816); 0 when the text does not begin with one.
double leadingNumber(const QString& text);

// A CD audio track file's header: track number (bytes 22-23) and length in 1/75 s (bytes 32-35),
// little-endian; missing bytes count as 0.
struct CdTrackHeader {
    quint16 Track = 0;
    qint32 Sectors = 0;
};
CdTrackHeader parseCdTrackHeader(const QByteArray& first44Bytes);

}  // namespace kvl
