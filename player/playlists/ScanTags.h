#pragma once
// The tags the folder scan reads from MPEG audio files (mp1, mp2, mp3) without decoding them: the
// ID3v2 tag at the start, and the ID3v1 tag in the last 128 bytes for what that lacks.
#include <QIODevice>
#include <QString>
#include <optional>

#include "player/tags/AddFile.h"

namespace kvl {

// An ID3v1 tag: the texts up to their first zero byte, as Latin-1, without surrounding blanks;
// the track from the ID3v1.1 byte (empty without one) and the genre byte.
struct Id3v1 {
    QString title, artist, album, year, track;
    int genre = 255;
};

// The ID3v1 tag of a file of `size` bytes; nullopt without one.
std::optional<Id3v1> readId3v1(QIODevice& file, qint64 size);

// Title, artist, album, track, year and genre of the entry, from the ID3v2 tag and then the ID3v1
// tag; the other fields are left alone.
void readMpegTags(QIODevice& file, qint64 size, TrackFields* track);

}  // namespace kvl
