#include "player/tags/Ogg.h"

#include <QFile>
#include <QIODevice>

#include "platform/core/RegularFile.h"
#include "player/tags/ByteCursor.h"
#include "player/tags/Fileinfo.h"

namespace kvl {

namespace {

constexpr int PageHeaderBytes = 27;
// Header packets larger than this (pictures of many megabytes) are not read.
constexpr qsizetype MaxPacketBytes = 16 * 1024 * 1024;
// How far the reader looks for a page when the data between pages is damaged, and how far back
// from the end it looks for the stream's last page.
constexpr qint64 MaxResyncBytes = 1024 * 1024;
constexpr qint64 MaxTailBytes = 16 * 1024 * 1024;
constexpr qint64 NoGranule = -1;

struct Page {
    qint64 offset = 0;
    quint8 flags = 0;
    qint64 granule = 0;
    quint32 serial = 0;
    QByteArray lacing;
    QByteArray body;
    qint64 next = 0;

    bool beginsStream() const { return flags & 0x2; }
};

constexpr std::array<quint32, 256> makeCrcTable() {
    std::array<quint32, 256> table{};
    for (quint32 i = 0; i < 256; ++i) {
        quint32 r = i << 24;
        for (int k = 0; k < 8; ++k) r = (r & 0x80000000u) ? (r << 1) ^ 0x04C11DB7u : r << 1;
        table[i] = r;
    }
    return table;
}
constexpr std::array<quint32, 256> CrcTable = makeCrcTable();

// The page at offset, when one starts there whole and its checksum is right.
std::optional<Page> readPage(QIODevice& file, qint64 offset) {
    const QByteArray head = readBytesAt(file, offset, PageHeaderBytes);
    ByteCursor h(head);
    if (h.bytes(4) != "OggS" || h.u8() != 0) return std::nullopt;
    Page page;
    page.offset = offset;
    page.flags = h.u8();
    page.granule = static_cast<qint64>(h.u64le());
    page.serial = h.u32le();
    h.skip(4 + 4);  // sequence number, checksum
    const quint8 segments = h.u8();
    if (!h.ok()) return std::nullopt;
    page.lacing = readBytesAt(file, offset + PageHeaderBytes, segments);
    if (page.lacing.size() != segments) return std::nullopt;
    qint64 bodyBytes = 0;
    for (char l : page.lacing) bodyBytes += static_cast<quint8>(l);
    page.body = readBytesAt(file, offset + PageHeaderBytes + segments, bodyBytes);
    if (page.body.size() != bodyBytes) return std::nullopt;
    page.next = offset + PageHeaderBytes + segments + bodyBytes;
#ifndef FUZZING_BUILD_MODE_UNSAFE_FOR_PRODUCTION
    QByteArray whole = head + page.lacing + page.body;
    const quint32 stored = ByteCursor(QByteArrayView(whole).sliced(22, 4)).u32le();
    whole.replace(22, 4, QByteArray(4, '\0'));
    if (oggChecksum(whole) != stored) return std::nullopt;
#endif
    return page;
}

// The next page at or after offset, skipping damaged data up to a limit.
std::optional<Page> nextPage(QIODevice& file, qint64 offset) {
    const qint64 size = file.size();
    const qint64 limit = qMin(size, offset + MaxResyncBytes);
    while (offset < limit) {
        if (auto page = readPage(file, offset)) return page;
        const QByteArray window =
            readBytesAt(file, offset + 1, qMin<qint64>(65536, limit - offset));
        const qsizetype at = window.indexOf("OggS");
        if (at < 0) {
            offset += 1 + qMax<qsizetype>(0, window.size() - 3);
            if (window.isEmpty()) break;
        } else {
            offset += 1 + at;
        }
    }
    return std::nullopt;
}

// Collects the first packets of the stream that the file's first page begins.
struct HeaderPackets {
    quint32 serial = 0;
    QList<QByteArray> packets;
};

std::optional<HeaderPackets> readHeaderPackets(QIODevice& file, int wanted) {
    std::optional<Page> page = nextPage(file, 0);
    if (!page || !page->beginsStream()) return std::nullopt;
    HeaderPackets result;
    result.serial = page->serial;
    QByteArray partial;
    while (page) {
        if (page->serial == result.serial) {
            qsizetype at = 0;
            for (char l : page->lacing) {
                const int length = static_cast<quint8>(l);
                partial.append(page->body.constData() + at, length);
                at += length;
                if (partial.size() > MaxPacketBytes) return result;
                if (length < 255) {
                    result.packets.append(partial);
                    partial.clear();
                    if (result.packets.size() == wanted) return result;
                }
            }
        }
        page = nextPage(file, page->next);
    }
    return result;
}

// The granule position of the stream's last page that has one, looking back from the end.
qint64 lastGranule(QIODevice& file, quint32 serial) {
    const qint64 size = file.size();
    const qint64 floor = qMax<qint64>(0, size - MaxTailBytes);
    qint64 end = size;  // candidates start before this offset
    while (end > floor) {
        const qint64 from = qMax(floor, end - 65536);
        // A few bytes of overlap so that a capture pattern across chunks is found.
        const QByteArray chunk = readBytesAt(file, from, end - from + 3);
        for (qsizetype at = chunk.lastIndexOf("OggS"); at >= 0;
             at = at > 0 ? chunk.lastIndexOf("OggS", at - 1) : -1) {
            if (from + at >= end) continue;
            const auto page = readPage(file, from + at);
            if (page && page->serial == serial && page->granule != NoGranule) return page->granule;
        }
        end = from;
    }
    return NoGranule;
}

// Where each codec keeps its rate and its comments.
struct Codec {
    quint32 rate = 0;
    qint64 preSkip = 0;
    QByteArrayView comments;
};

std::optional<Codec> identify(const QByteArray& ident, const QByteArray& second) {
    Codec codec;
    ByteCursor id(ident);
    ByteCursor c(second);
    if (ident.startsWith("\x01vorbis")) {
        id.skip(7 + 4 + 1);  // version, channels
        codec.rate = id.u32le();
        if (!c.bytes(7).startsWith("\x03vorbis")) return std::nullopt;
    } else if (ident.startsWith("OpusHead")) {
        id.skip(8 + 1 + 1);  // version, channels
        codec.preSkip = id.u16le();
        codec.rate = 48000;  // granule positions always count 48 kHz samples
        if (c.bytes(8) != "OpusTags") return std::nullopt;
    } else if (ident.startsWith("\x7F"
                                "FLAC")) {
        id.skip(5 + 2 + 2 + 4 + 4);  // version, header count, "fLaC", block header
        id.skip(2 + 2 + 3 + 3);      // block sizes, frame sizes
        codec.rate = id.u32be() >> 12;
        if ((c.u8() & 0x7F) != 4) return std::nullopt;  // a VORBIS_COMMENT metadata block
        c.skip(3);
    } else {
        return std::nullopt;
    }
    if (!id.ok() || !c.ok()) return std::nullopt;
    codec.comments = QByteArrayView(second).sliced(c.pos());
    return codec;
}

}  // namespace

quint32 oggChecksum(QByteArrayView page) {
    quint32 crc = 0;
    for (char b : page) crc = (crc << 8) ^ CrcTable[((crc >> 24) ^ static_cast<quint8>(b)) & 0xFF];
    return crc;
}

std::optional<QList<QByteArray>> parseVorbisComment(QByteArrayView data) {
    ByteCursor c(data);
    c.skip(c.u32le());  // vendor string
    const quint32 count = c.u32le();
    if (!c.ok()) return std::nullopt;
    QList<QByteArray> comments;
    for (quint32 i = 0; i < count; ++i) {
        const QByteArrayView comment = c.bytes(c.u32le());
        if (!c.ok()) return std::nullopt;
        comments.append(comment.toByteArray());
    }
    return comments;
}

QString& Ogg::field(int index) {
    switch (index) {
        case 0:
            return Tags.Title;
        case 1:
            return Tags.Artist;
        case 2:
            return Tags.Album;
        case 3:
            return Tags.TrackNumber;
        case 4:
            return Tags.Date;
        case 5:
            return Tags.Genre;
        case 6:
            return Tags.Comment;
        case 7:
            return Tags.Performer;
        default:
            return Tags.Description;
    }
}

void Ogg::applyComments(const QList<QByteArray>& comments) {
    for (const QByteArray& comment : comments) {
        const QString text = QString::fromUtf8(comment);
        const qsizetype equals = text.indexOf(QLatin1Char('='));
        if (equals < 0) continue;
        // Only the key is compared without case; the value is taken from the original text, so
        // an upper-casing that changes lengths cannot shift it.
        const QString key = text.left(equals).toUpper();
        for (int k = 0; k < int(VorbisKeys.size()); ++k)
            if (key == QLatin1String(VorbisKeys[size_t(k)])) field(k) = text.mid(equals + 1);
    }
}

void Ogg::ReadTags(const QString& path) {
    Tags = {};
    QFile file;
    if (!openRegularFile(file, path)) return;
    readFrom(file);
}

void Ogg::readFrom(QIODevice& file) {
    Tags = {};
    const auto headers = readHeaderPackets(file, 2);
    if (!headers || headers->packets.size() < 2) return;
    const auto codec = identify(headers->packets[0], headers->packets[1]);
    if (!codec || codec->rate == 0) return;

    const qint64 granule = lastGranule(file, headers->serial);
    const double samples = granule > codec->preSkip ? double(granule - codec->preSkip) : 0.0;
    Length = static_cast<float>(samples / codec->rate);
    const qint64 size = file.size();
    Bitrate =
        Length > 0 ? static_cast<int>(qMin(double(size) / (double(Length) * 125.0) + 0.5, 2e9)) : 0;

    if (const auto comments = parseVorbisComment(codec->comments)) applyComments(*comments);
}

}  // namespace kvl
