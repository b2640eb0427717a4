#pragma once
// Tags of Windows Media files (wma) and of MPEG audio layer 1 and 2 files (mp1, mp2).
// ASF files are read from their header objects by our own byte-level reader: the content
// description (title, author), the extended content description (WM/ attributes) and the file
// properties (duration). MP1 and MP2 files go through FFmpeg's demuxer. Files are opened
// read-only and closed before ReadTags returns.
#include <QString>

class QIODevice;

namespace kvl {

class ASFfile {
public:
    struct ASFfileTags {
        QString Title, Author, AlbumTitle, TrackNumber, Year, Genre;
    };

    qint64 Duration = 0;  // whole seconds
    ASFfileTags Tags;

    // Fills Tags and Duration; a file that cannot be read leaves empty texts and Duration 0.
    void ReadTags(const QString& path);
    // The ASF reader alone, on an open device.
    void readAsf(QIODevice& file);

private:
    void readWithFfmpeg(const QString& path);
};

}  // namespace kvl
