#pragma once
// FLAC files (extensions flac and fla) through libFLAC: the Vorbis comments and the stream
// information, and writing one comment at a time. Texts cross into libFLAC as UTF-8, which Vorbis
// comments are by definition. A failed read leaves the object empty; a failed write leaves the file
// unchanged and says so.
#include <QString>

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
    // Sets the comment name=value: every comment of that name (any letter case) is replaced by
    // this one, or it is appended when there is none. A file without a comment block gets one.
    // False when the file was left unchanged (not FLAC, read-only, or libFLAC failed).
    bool WriteTag(const QString& path, const QString& name, const QString& value);

    // True when the file's first four bytes are the FLAC stream marker.
    static bool hasFlacSignature(const QString& path);
};

}  // namespace kvl
