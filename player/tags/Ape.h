#pragma once
// Monkey's Audio files (extension ape): the stream properties from the file's descriptor and
// header, and its tag (APEv2, APEv1 or ID3v1) in the 128-byte ID3v1 layout that playlist entries
// are filled from. Reads only; the file is opened read-only.
#include <QByteArray>
#include <QList>
#include <QString>
#include <array>
#include <optional>

class QIODevice;

namespace kvl {

struct ApeInfo {
    int SampleRate = 0;
    int BitsPerSample = 0;
    int Channels = 0;
    int Bitrate = 0;  // average over the file, kbit/s
    qint64 LengthMs = 0;
};

// One item of an APE tag: its key as stored, flags and value bytes.
struct ApeTagItem {
    QByteArray Key;
    quint32 Flags = 0;
    QByteArray Value;

    bool isText() const { return (Flags & 0x6) == 0; }
};

// The items of the APE tag (version 1 or 2) at the end of the file, before an ID3v1 tag when there
// is one; nothing when the file has no readable APE tag.
std::optional<QList<ApeTagItem>> readApeTag(QIODevice& file);

class Ape {
public:
    // The ID3v1 layout: "TAG", title 30, artist 30, album 30, year 4, comment 29, track number,
    // genre number. Texts are UTF-8, padded with zero bytes and not terminated when full.
    using Record = std::array<quint8, 128>;
    enum RecordField { TitleAt = 3, ArtistAt = 33, AlbumAt = 63, YearAt = 93, CommentAt = 97 };
    static constexpr int TrackAt = 126;
    static constexpr int GenreAt = 127;

    Record TagRecord;
    const Record* Tag = nullptr;  // points at TagRecord once ReadInfo ran

    Ape();

    // The stream properties; also fills TagRecord from the file's tag. A file that does not begin
    // with "MAC" gives the empty result and leaves the record as it was; a file with no tag
    // leaves it empty.
    ApeInfo ReadInfo(const QString& path);
    ApeInfo readFrom(QIODevice& file);

    // The record's texts and numbers, as the playlist shows them.
    QString title() const { return recordText(TitleAt, 30); }
    QString artist() const { return recordText(ArtistAt, 30); }
    QString album() const { return recordText(AlbumAt, 30); }
    QString year() const { return recordText(YearAt, 4); }
    int track() const { return TagRecord[TrackAt]; }
    QString genre() const;  // empty for numbers from 148 up

private:
    QString recordText(int offset, int width) const;
    void clearRecord();
    void fillRecord(QIODevice& file);
    void putText(int offset, int width, const QByteArray& utf8);
};

}  // namespace kvl
