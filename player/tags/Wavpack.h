#pragma once
// WavPack files (extension wv) through the WavPack library: the APEv2 tag items and the stream
// properties, and writing items. Item texts cross into the library as UTF-8, which APEv2 items are
// by definition. A failed read leaves the object empty; a failed write says so.
//
// The library writes a tag by rewriting the file's tail in place, where a crash or a kill can
// leave a tag without its footer, and so no tag at all. A write here therefore lets the library
// edit a complete copy of the file beside it, which then replaces the file in one rename: the old
// tag or the new one, never neither.
#include <QList>
#include <QString>
#include <array>
#include <utility>

typedef struct WavpackContext WavpackContext;

namespace kvl {

class Wavpack {
public:
    struct WavpackTag {
        QString Title, Artist, Album, Year, Genre, Track, Comment;
    };

    // Items written by WriteTagItem, by index.
    static constexpr std::array<const char*, 9> ItemNames = {
        "Title", "Artist", "Album", "Comment", "Year", "Track", "Disc", "Genre", "Composer"};

    WavpackContext* Context = nullptr;  // the file opened by the last operation
    WavpackTag Tags;
    int SampleRate = 0;
    int Channels = 0;
    int BitsPerSample = 0;
    int Bitrate = 0;        // average, bit/s
    qint64 NumSamples = 0;  // per channel; -1 when the file does not say
    qint64 Length = 0;      // whole seconds; 0 when the sample count is unknown

    Wavpack() = default;
    Wavpack(const Wavpack&) = delete;
    Wavpack& operator=(const Wavpack&) = delete;
    ~Wavpack();

    void ReadTags(const QString& path);
    void ReadStreamInfo(const QString& path);
    // Sets item `index` (0 to 8, see ItemNames) to value and writes the tag; an index outside
    // that range writes the tag unchanged. False when the file could not be opened for writing
    // or the tag could not be written.
    bool WriteTagItem(const QString& path, int index, const QString& value);
    // Sets each item of the list (index, value), in its order, in one update of the file.
    // Context is closed afterwards: the copy it edited has become the file.
    using Item = std::pair<int, QString>;
    bool WriteTagItems(const QString& path, const QList<Item>& items);

private:
    bool open(const QString& path, int flags);
    bool openForReading(const QString& path);
    QString tagItem(const char* name);
};

}  // namespace kvl
