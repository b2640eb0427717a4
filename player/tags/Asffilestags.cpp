/*
 * Turns a file into tag texts and a length in whole seconds, choosing the reader by the first 16
 * bytes and only then by the extension. ASF input is walked as a list of sized objects, each
 * parsed through a cursor of its own that cannot read beyond that object. Other input stays empty
 * unless its extension is mp1 or mp2, which go to FFmpeg. Both readers write straight into Tags
 * and Duration, so these are reset before either runs, and damage met halfway keeps what earlier
 * objects gave.
 */
#include "player/tags/Asffilestags.h"

#include <QFile>
#include <QIODevice>
#include <array>

#include "platform/core/RegularFile.h"
#include "platform/loader/FfmpegFileInput.h"
#include "player/tags/ByteCursor.h"
#include "player/tags/Fileinfo.h"

extern "C" {
#include <libavformat/avformat.h>
#include <libavutil/dict.h>
}

namespace kvl {

namespace {

using Guid = std::array<quint8, 16>;

// GUIDs as they are stored in the file (the first three groups little-endian).
constexpr Guid HeaderObject = {0x30, 0x26, 0xB2, 0x75, 0x8E, 0x66, 0xCF, 0x11,
                               0xA6, 0xD9, 0x00, 0xAA, 0x00, 0x62, 0xCE, 0x6C};
constexpr Guid ContentDescription = {0x33, 0x26, 0xB2, 0x75, 0x8E, 0x66, 0xCF, 0x11,
                                     0xA6, 0xD9, 0x00, 0xAA, 0x00, 0x62, 0xCE, 0x6C};
constexpr Guid ExtendedContentDescription = {0x40, 0xA4, 0xD0, 0xD2, 0x07, 0xE3, 0xD2, 0x11,
                                             0x97, 0xF0, 0x00, 0xA0, 0xC9, 0x5E, 0xA8, 0x50};
constexpr Guid FileProperties = {0xA1, 0xDC, 0xAB, 0x8C, 0x47, 0xA9, 0xCF, 0x11,
                                 0x8E, 0xE4, 0x00, 0xC0, 0x0C, 0x20, 0x53, 0x65};

constexpr int ObjectHeaderBytes = 24;  // GUID and 64-bit size
constexpr qint64 MaxHeaderBytes = 16 * 1024 * 1024;
constexpr quint64 HundredNsPerSecond = 10'000'000;

// The size is tested first because a read near the end of a file or a failed cursor gives fewer
// than 16 bytes, and std::equal would run past them.
bool isGuid(QByteArrayView bytes, const Guid& guid) {
    return bytes.size() == 16 &&
           std::equal(guid.begin(), guid.end(), reinterpret_cast<const quint8*>(bytes.data()));
}

// UTF-16LE text up to its first zero character or the end of the bytes.
QString utf16Text(QByteArrayView bytes) {
    QString text;
    text.reserve(bytes.size() / 2);
    for (qsizetype i = 0; i + 1 < bytes.size(); i += 2) {
        // The casts to quint8 stop a negative char from spreading its sign over the high byte: E9
        // 00 gives 0x00E9, not 0xFFE9. An odd last byte is ignored by the loop.
        const char16_t unit = static_cast<char16_t>(static_cast<quint8>(bytes[i]) |
                                                    (static_cast<quint8>(bytes[i + 1]) << 8));
        if (unit == 0) break;
        text.append(QChar(unit));
    }
    return text;
}

// An extended content attribute as text: strings and byte arrays as UTF-16, numbers as decimal.
QString attributeText(quint16 type, QByteArrayView value) {
    // A number too short for its type gives an empty text rather than "0", since the cursor's zero
    // is dropped when ok() fails.
    ByteCursor v(value);
    switch (type) {
        case 2:  // BOOL, stored in 32 bits
        case 3: {
            const quint32 n = v.u32le();
            return v.ok() ? QString::number(n) : QString();
        }
        case 4: {
            const quint64 n = v.u64le();
            return v.ok() ? QString::number(n) : QString();
        }
        case 5: {
            const quint16 n = v.u16le();
            return v.ok() ? QString::number(n) : QString();
        }
        default:
            return utf16Text(value);
    }
}

}  // namespace

void ASFfile::ReadTags(const QString& path) {
    Duration = 0;
    Tags = {};
    QFile file;
    if (!openRegularFile(file, path)) return;
    if (isGuid(readBytesAt(file, 0, 16), HeaderObject)) {
        readAsf(file);
        return;
    }
    file.close();
    const QString ext = GetFileExtension(path);
    if (ext == QLatin1String("mp1") || ext == QLatin1String("mp2")) readWithFfmpeg(path);
}

void ASFfile::readAsf(QIODevice& file) {
    Duration = 0;
    Tags = {};
    const QByteArray start = readBytesAt(file, 0, 30);
    ByteCursor h(start);
    if (!isGuid(h.bytes(16), HeaderObject)) return;
    const quint64 headerBytes = h.u64le();
    const quint32 objectCount = h.u32le();
    h.skip(2);
    if (!h.ok() || headerBytes < 30) return;
    // The size is capped while still unsigned, so a huge value cannot turn negative in the cast. A
    // header size of 5000 reads 4970 bytes, or fewer when the file ends first.
    const QByteArray header = readBytesAt(
        file, 30,
        qMin<qint64>(qint64(qMin<quint64>(headerBytes, MaxHeaderBytes)) - 30, file.size() - 30));
    ByteCursor c(header);

    bool haveContent = false;
    bool haveExtended = false;
    bool haveProperties = false;
    // The object count is only an upper limit: the walk also ends when fewer than 24 bytes are
    // left, so a false count cannot prolong it.
    for (quint32 i = 0; i < objectCount && c.remaining() >= ObjectHeaderBytes; ++i) {
        const qsizetype objectAt = c.pos();
        const QByteArrayView guid = c.bytes(16);
        const quint64 objectBytes = c.u64le();
        // A size below 24 would wrap in the subtraction, and one past the data cannot be taken
        // whole; either ends the walk with the tags found so far.
        if (objectBytes < ObjectHeaderBytes ||
            objectBytes - ObjectHeaderBytes > quint64(c.remaining()))
            break;
        ByteCursor body(c.bytes(objectBytes - ObjectHeaderBytes));

        if (isGuid(guid, ContentDescription) && !haveContent) {
            haveContent = true;
            std::array<quint16, 5> lengths{};
            // All five lengths stand before the texts, so they are read first though only two are
            // used. The ok() below then covers the lengths and both texts, and a cut object sets
            // neither field.
            for (quint16& n : lengths) n = body.u16le();
            const QString title = utf16Text(body.bytes(lengths[0]));
            const QString author = utf16Text(body.bytes(lengths[1]));
            if (body.ok()) {
                Tags.Title = title;
                Tags.Author = author;
            }
        } else if (isGuid(guid, ExtendedContentDescription) && !haveExtended) {
            haveExtended = true;
            const quint16 count = body.u16le();
            // The first attribute of each name counts, as a lookup by name finds it.
            const struct {
                const char* name;
                QString* field;
            } wanted[] = {{"WM/AlbumTitle", &Tags.AlbumTitle},
                          {"WM/TrackNumber", &Tags.TrackNumber},
                          {"WM/Year", &Tags.Year},
                          {"WM/Genre", &Tags.Genre}};
            bool seen[std::size(wanted)] = {};
            for (quint16 k = 0; k < count && body.ok(); ++k) {
                const QString name = utf16Text(body.bytes(body.u16le()));
                const quint16 type = body.u16le();
                const QByteArrayView value = body.bytes(body.u16le());
                // Tested before the names are compared, so a value cut off by the object's end is
                // not stored as an empty text.
                if (!body.ok()) break;
                for (size_t w = 0; w < std::size(wanted); ++w)
                    if (!seen[w] && name == QLatin1String(wanted[w].name)) {
                        seen[w] = true;
                        *wanted[w].field = attributeText(type, value);
                    }
            }
        } else if (isGuid(guid, FileProperties) && !haveProperties) {
            haveProperties = true;
            body.skip(16 + 8 + 8 + 8);  // file id, file size, creation date, packet count
            const quint64 playDuration = body.u64le();
            body.skip(8);  // send duration
            const quint64 prerollMs = body.u64le();
            const quint32 flags = body.u32le();
            // A broadcast file's durations are not valid; preroll is not part of the playing time.
            if (body.ok() && !(flags & 0x1) && prerollMs <= playDuration / 10'000) {
                // The test above keeps this subtraction from wrapping. With a play duration of
                // 53,100,000 and a preroll of 3100 ms, 3100 is within 5310, 22,100,000 units
                // remain, and the division to whole seconds gives 2.
                const quint64 playing = playDuration - prerollMs * 10'000;
                Duration = static_cast<qint64>(playing / HundredNsPerSecond);
            }
        }
        c.seek(objectAt + static_cast<qsizetype>(objectBytes));
    }
}

void ASFfile::readWithFfmpeg(const QString& path) {
    // Local files only: a file name never selects another protocol, and the file opens nothing.
    FfmpegFileInput input(path);
    AVFormatContext* context = input.openFormat();
    if (!context) return;
    // FFmpeg counts the duration in microseconds, so 5,310,000 becomes 5. Without a usable
    // duration the zero set by ReadTags stays, and the texts are still read.
    if (avformat_find_stream_info(context, nullptr) >= 0 && context->duration != AV_NOPTS_VALUE &&
        context->duration > 0)
        Duration = context->duration / AV_TIME_BASE;
    const auto tag = [context](const char* key) {
        const AVDictionaryEntry* e = av_dict_get(context->metadata, key, nullptr, 0);
        return e ? QString::fromUtf8(e->value) : QString();
    };
    Tags.Title = tag("title");
    Tags.Author = tag("artist");
    Tags.AlbumTitle = tag("album");
    Tags.TrackNumber = tag("track");
    Tags.Year = tag("date");
    Tags.Genre = tag("genre");
    avformat_close_input(&context);
}

}  // namespace kvl
