#pragma once
// FLAC files (extensions flac and fla) through libFLAC: the Vorbis comments and the stream
// information, and writing comments. Texts cross into libFLAC as UTF-8, which Vorbis comments are
// by definition. A failed read leaves the object empty; a failed write leaves the file unchanged
// and says so.
//
// A write is one update of the file, so that a crash or a kill leaves the old comments or the new
// ones. The padding after the metadata is used as metaflac uses it: comments that grow take room
// from it, comments that shrink give room back, the file keeps its size, and the bytes that change
// go into it in one write. Only when the padding is too small is the file rewritten, once, as a
// complete copy that replaces it, with fresh room for later edits. Either way the file keeps its
// mode, owner and times.
#include <QList>
#include <QString>
#include <utility>

namespace kvl {

class Flac {
public:
    struct FlacTag {
        QString Title, Artist, Album, Date, Genre, TrackNumber, Comment;
    };

    FlacTag Tags;
    int SampleRate = 0;
    int Channels = 0;
    int BitsPerSample = 0;
    qint64 Length = 0;  // whole seconds

    // Fills Tags from the comments; a file that does not start with "fLaC" is not read.
    void ReadTags(const QString& path);
    // Fills the four numbers from the stream information.
    void ReadStreamInfo(const QString& path);
    // Both in one pass over one open file; the file's size, or -1 when it cannot be opened.
    qint64 Read(const QString& path);
    // Sets the comment name=value: every comment of that name (any letter case) is replaced by
    // this one, or it is appended when there is none. A file without a comment block gets one.
    // False when the file was left unchanged (not FLAC, read-only, or libFLAC failed).
    bool WriteTag(const QString& path, const QString& name, const QString& value);
    // Sets each name=value of the list, in its order, in one update of the file.
    using Comment = std::pair<QString, QString>;
    bool WriteTags(const QString& path, const QList<Comment>& comments);

    // The padding a file gets when it must be rewritten for lack of room.
    static constexpr unsigned RoomAfterRewrite = 8192;

    // True when the file's first four bytes are the FLAC stream marker.
    static bool hasFlacSignature(const QString& path);

private:
    qint64 readMetadata(const QString& path, bool comments, bool streamInfo);
};

}  // namespace kvl
