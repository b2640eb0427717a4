#pragma once
// Length and tags of an audio file through FFmpeg's demuxers, for the formats the player reads
// with its decoding engine rather than with a reader of its own (MP3, MP2, MP1, WMA, WAV, AAC, M4A,
// MP4, Musepack, Speex, TTA). Only the container's headers are read: no packet is decoded, so a
// file costs one open and a few small reads. The path goes to the file system as it stands (its
// native bytes), and only a regular file is read, with nothing it names (FfmpegFileInput.h); tag
// texts come back as FFmpeg gives them, in UTF-8.
#include <QString>

namespace kvl {

class RegularFile;

// The six texts of a tagged file, in the order playlist entries show them.
struct TagTexts {
    QString Title, Artist, Album, Track, Year, Genre;
    bool operator==(const TagTexts&) const = default;
};

struct StreamTags {
    bool Opened = false;  // false when no demuxer could open the file or it has no audio
    double Seconds = 0;   // the first audio stream's length; 0 when unknown
    quint64 FileSize = 0;
    TagTexts Tags;
    QString Comment;  // the tag's comment, which the tag editor shows
};

// Opens path with the demuxer its extension suggests (others are tried when that one refuses),
// reads the length of its first audio stream and, when withTags is set, its title, artist,
// album, track, year, genre and comment (an ID3 comment without a description, an APE or Vorbis
// "Comment", an MP4 comment).
// When file is given, the file that was opened is handed over through it (closed when it could not
// be opened), so that a caller that reads more of it does not open it again.
StreamTags readStreamTags(const QString& path, const QString& extension, bool withTags = true,
                          RegularFile* file = nullptr);

// Loads FFmpeg's libraries on a worker thread of the global pool, so that the first file added
// does not wait for them: called once the window is up. A read that starts meanwhile waits only
// for what is left of the load.
void preloadStreamReader();

}  // namespace kvl
