#pragma once
// Length, estimated bit rate and Vorbis comments of Ogg files (extensions ogg and oga) holding
// Vorbis, Opus or FLAC. The pages are read by our own byte-level reader: the comment packet of the
// file's first logical stream gives the texts, the granule position of that stream's last page
// the length. The file is opened read-only.
#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QString>
#include <array>
#include <optional>

class QIODevice;

namespace kvl {

// The comment keys the reader knows; a key's index selects the field it fills (see Ogg::field).
inline constexpr std::array<const char*, 9> VorbisKeys = {
    "TITLE", "ARTIST",  "ALBUM",     "TRACKNUMBER", "DATE",
    "GENRE", "COMMENT", "PERFORMER", "DESCRIPTION"};

// The comment strings of a Vorbis comment structure (vendor string, count, strings), in order;
// nothing when a length runs past the data.
std::optional<QList<QByteArray>> parseVorbisComment(QByteArrayView data);

// The Ogg page checksum (CRC-32, polynomial 0x04C11DB7, not reflected) of a page whose checksum
// field holds zero bytes.
quint32 oggChecksum(QByteArrayView page);

class Ogg {
public:
    struct VorbisTag {
        QString Title, Artist, Album, Date, Genre, TrackNumber, Comment, Performer, Description;
    };

    float Length = 0;  // seconds
    int Bitrate = 0;   // kbit/s, from the whole file size
    VorbisTag Tags;

    void ReadTags(const QString& path);
    void readFrom(QIODevice& file);

    // The field that VorbisKeys[index] fills.
    QString& field(int index);
    // Applies comments in file order: known keys (any letter case) fill their field, later ones
    // replacing earlier ones; strings without "=" and other keys are skipped.
    void applyComments(const QList<QByteArray>& comments);
};

}  // namespace kvl
