/*
 * Builds small audio file headers and tags in memory as byte arrays, with no disk access and no
 * shared mutable state. Fixed-width integer helpers feed the format builders, which concatenate
 * fields in file order and derive most size fields from the bytes already built. Inner pieces are
 * therefore made first and then wrapped: ASF objects go into a file header, and Vorbis packets go
 * into checksummed Ogg pages. The caller appends tags to audio data itself, since the tag builders
 * return only the tag.
 */
#pragma once
// Hand-built byte fixtures for the tag readers: Monkey's Audio headers with APE and ID3v1 tags,
// MLP major-sync headers, ASF header objects and Ogg pages. The tests use them to show exact
// fields and numbers; the fuzz targets start from them.
#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>
#include <QtEndian>

#include "player/tags/Ogg.h"

namespace tagfixtures {

// The type of v decides how many bytes are written, so in each of these helpers the buffer length
// must match the parameter width.
inline QByteArray le16(quint16 v) {
    QByteArray b(2, '\0');
    qToLittleEndian(v, b.data());
    return b;
}
inline QByteArray le32(quint32 v) {
    QByteArray b(4, '\0');
    qToLittleEndian(v, b.data());
    return b;
}
inline QByteArray le64(quint64 v) {
    QByteArray b(8, '\0');
    qToLittleEndian(v, b.data());
    return b;
}
inline QByteArray be32(quint32 v) {
    QByteArray b(4, '\0');
    qToBigEndian(v, b.data());
    return b;
}

// --- Monkey's Audio ------------------------------------------------------------------------

struct ApeStream {
    // With the defaults, the length is one full frame plus the final one: 294912 + 1000 = 295912
    // blocks, about 6.71 s at 44100 Hz. audioBytes is independent of these counts.
    quint16 version = 3990;
    quint32 sampleRate = 44100;
    quint16 bitsPerSample = 16;
    quint16 channels = 2;
    quint32 blocksPerFrame = 73728 * 4;
    quint32 totalFrames = 2;
    quint32 finalFrameBlocks = 1000;
    int audioBytes = 1000;  // stand-in frame data
};

// A file of version 3.98 or later: descriptor, header, frame data.
inline QByteArray apeFile(const ApeStream& s) {
    // The descriptor is 52 bytes and the header 24, the two lengths stored here. Adding a field to
    // either means changing its stored length too.
    QByteArray d = "MAC " + le16(s.version) + le16(0) + le32(52) + le32(24) + le32(0) + le32(0) +
                   le32(quint32(s.audioBytes)) + le32(0) + le32(0) + QByteArray(16, '\0');
    QByteArray h = le16(2000) + le16(0) + le32(s.blocksPerFrame) + le32(s.finalFrameBlocks) +
                   le32(s.totalFrames) + le16(s.bitsPerSample) + le16(s.channels) +
                   le32(s.sampleRate);
    return d + h + QByteArray(s.audioBytes, '\x55');
}

// A file older than 3.98: the header follows the version; bits per sample come from the flags.
inline QByteArray oldApeFile(quint16 version, quint16 flags, quint16 channels, quint32 rate,
                             quint32 totalFrames, quint32 finalFrameBlocks) {
    return "MAC " + le16(version) + le16(2000) + le16(flags) + le16(channels) + le32(rate) +
           le32(44) + le32(0) + le32(totalFrames) + le32(finalFrameBlocks) +
           QByteArray(500, '\x55');
}

using Items = QList<QPair<QByteArray, QByteArray>>;

// An APE tag (version 2000 or 1000) with text items; version 2000 tags get a header too.
inline QByteArray apeTag(const Items& items, quint32 version = 2000, quint32 itemFlags = 0) {
    QByteArray body;
    for (const auto& [key, value] : items)
        body += le32(quint32(value.size())) + le32(itemFlags) + key + '\0' + value;
    // The size counts the items and the 32-byte footer but not the header. One item "Title" =
    // "Abc" takes 4 + 4 + 5 + 1 + 3 = 17 bytes, so size is 49, while a version 2000 tag occupies
    // 81 bytes.
    const quint32 size = quint32(body.size()) + 32;
    const auto frame = [&](quint32 flags) {
        return QByteArray("APETAGEX") + le32(version) + le32(size) + le32(quint32(items.size())) +
               le32(flags) + QByteArray(8, '\0');
    };
    // Header and footer share one layout and differ only in flags: the top bit says the tag has a
    // header, and bit 29 marks the header itself. A version other than 2000 gets only a footer
    // with zero flags.
    const QByteArray header = version == 2000 ? frame(0xA0000000) : QByteArray();
    return header + body + frame(version == 2000 ? 0x80000000 : 0);
}

inline QByteArray id3v1(const QByteArray& title, const QByteArray& artist, const QByteArray& album,
                        const QByteArray& year, quint8 track, quint8 genre) {
    // Cuts long text and pads short text with zeros, so offsets stay fixed. Text that fills the
    // width has no terminator.
    const auto field = [](const QByteArray& s, int width) {
        return s.left(width) + QByteArray(width - qMin<int>(width, int(s.size())), '\0');
    };
    // The fields add up to 128 bytes. The zero before the track byte marks the ID3v1.1 layout,
    // where the comment shrinks to 28 bytes to make room for a track number.
    return "TAG" + field(title, 30) + field(artist, 30) + field(album, 30) + field(year, 4) +
           field("", 28) + '\0' + char(track) + char(genre);
}

// --- MLP -----------------------------------------------------------------------------------

inline QByteArray mlpHeader(quint8 rateByte, quint16 peakWord, quint32 sync = 0xF8726FBB) {
    // The sync word lands at offset 4, rateByte at 9 and peakWord, big-endian, at 18, which gives
    // 20 bytes in total.
    QByteArray b = QByteArray(4, '\0') + be32(sync) + '\0' + char(rateByte) + QByteArray(8, '\0');
    b += char(peakWord >> 8);
    b += char(peakWord & 0xFF);
    return b;
}

// --- ASF -----------------------------------------------------------------------------------

inline QByteArray guid(const char* hex) {
    return QByteArray::fromHex(hex);
}
// The hex digits are in file byte order, so these constants can be written out without any
// swapping.
inline const QByteArray AsfHeaderGuid = guid("3026B2758E66CF11A6D900AA0062CE6C");
inline const QByteArray AsfContentGuid = guid("3326B2758E66CF11A6D900AA0062CE6C");
inline const QByteArray AsfExtendedGuid = guid("40A4D0D207E3D21197F000A0C95EA850");
inline const QByteArray AsfPropertiesGuid = guid("A1DCAB8C47A9CF118EE400C00C205365");

// Writes UTF-16 code units, so a character outside the basic plane takes two. The terminator
// counts towards the size: "Ab" gives 6 bytes and an empty string 2.
inline QByteArray utf16z(const QString& s) {
    QByteArray b;
    for (QChar c : s) b += le16(c.unicode());
    return b + le16(0);
}

inline QByteArray asfObject(const QByteArray& guidBytes, const QByteArray& body) {
    // An object's size includes its own 16-byte GUID and 8-byte size field, hence the 24.
    return guidBytes + le64(quint64(body.size()) + 24) + body;
}

inline QByteArray asfContent(const QString& title, const QString& author) {
    const QByteArray t = utf16z(title), a = utf16z(author);
    // All five 16-bit lengths come before any text. The last three are zero, so only title and
    // author follow.
    return asfObject(AsfContentGuid, le16(quint16(t.size())) + le16(quint16(a.size())) + le16(0) +
                                         le16(0) + le16(0) + t + a);
}

// The value is written as raw bytes and not checked against type, so the caller must encode it to
// match, or can mismatch the two on purpose.
struct AsfAttribute {
    QString name;
    quint16 type;
    QByteArray value;
};

inline QByteArray asfExtended(const QList<AsfAttribute>& attributes) {
    QByteArray body = le16(quint16(attributes.size()));
    for (const AsfAttribute& a : attributes) {
        const QByteArray name = utf16z(a.name);
        body += le16(quint16(name.size())) + name + le16(a.type) + le16(quint16(a.value.size())) +
                a.value;
    }
    return asfObject(AsfExtendedGuid, body);
}

// playDuration is in 100 ns units and includes the preroll, which is in milliseconds. For example,
// 130000000 with a preroll of 3000 means 13 s - 3 s = 10 s of audio.
inline QByteArray asfProperties(quint64 playDuration, quint64 prerollMs, quint32 flags = 0x2) {
    return asfObject(AsfPropertiesGuid, QByteArray(16, '\x11') + le64(0) + le64(0) + le64(1) +
                                            le64(playDuration) + le64(playDuration) +
                                            le64(prerollMs) + le32(flags) + le32(3000) +
                                            le32(3000) + le32(128000));
}

inline QByteArray asfFile(const QList<QByteArray>& objects) {
    QByteArray body;
    for (const QByteArray& o : objects) body += o;
    // The header size covers its 30 fixed bytes and the objects, but not the 64 zero bytes after
    // them, which lie outside the header.
    return AsfHeaderGuid + le64(quint64(body.size()) + 30) + le32(quint32(objects.size())) +
           '\x01' + '\x02' + body + QByteArray(64, '\0');
}

// --- Ogg -----------------------------------------------------------------------------------

// One page holding whole packets (each under 255 * 255 bytes in all), checksum filled in.
inline QByteArray oggPage(quint32 serial, quint32 sequence, quint8 flags, qint64 granule,
                          const QList<QByteArray>& packets) {
    QByteArray lacing, body;
    for (const QByteArray& p : packets) {
        qsizetype n = p.size();
        while (n >= 255) {
            lacing += char(255);
            n -= 255;
        }
        // A packet ends at the first lacing value below 255, so this one is written even when it
        // is 0. A 510-byte packet gives 255, 255, 0; without the 0 it would run on into the next
        // packet.
        lacing += char(n);
        body += p;
    }
    // The QByteArray around "OggS" is needed because a literal plus '\0' would be pointer
    // arithmetic. The checksum field has to be zero while the checksum is computed; it sits at
    // offset 22 and is patched afterwards.
    QByteArray page = QByteArray("OggS") + '\0' + char(flags) + le64(quint64(granule)) +
                      le32(serial) + le32(sequence) + le32(0) + char(lacing.size()) + lacing + body;
    const QByteArray crc = le32(kvl::oggChecksum(page));
    page.replace(22, 4, crc);
    return page;
}

inline QByteArray vorbisComment(const QList<QByteArray>& comments) {
    // The 6 is the length of "tester" and must change with it. No framing byte is added here;
    // oggVorbis appends it.
    QByteArray b = le32(6) + "tester" + le32(quint32(comments.size()));
    for (const QByteArray& c : comments) b += le32(quint32(c.size())) + c;
    return b;
}

// An Ogg Vorbis stream: identification and comment pages, then pages of filler audio packets so
// that the file has totalBytes bytes, the last page carrying lastGranule.
inline QByteArray oggVorbis(quint32 rate, const QList<QByteArray>& comments, qint64 lastGranule,
                            qint64 totalBytes = 0) {
    const quint32 serial = 0x1234;
    const QByteArray ident = QByteArray("\x01vorbis") + le32(0) + char(2) + le32(rate) + le32(0) +
                             le32(128000) + le32(0) + char(0xB8) + char(1);
    QByteArray file = oggPage(serial, 0, 0x2, 0, {ident});
    file += oggPage(serial, 1, 0, 0, {QByteArray("\x03vorbis") + vorbisComment(comments) + '\x01'});
    quint32 sequence = 2;
    // A filler packet of 255 * 254 bytes needs 254 full lacing values and a closing 0, which makes
    // 255, the most a page can hold.
    const int pageOverhead = 27 + 255;
    // The margin of 300 leaves enough room after each filler page for the sized last page below.
    // Filler pages carry half of lastGranule, so a reader that takes the length from an earlier
    // page gets a different answer.
    while (totalBytes > 0 && file.size() + pageOverhead + 255 * 254 < totalBytes - 300)
        file += oggPage(serial, sequence++, 0, lastGranule / 2, {QByteArray(255 * 254, '\x5A')});
    // Allows for the page header and one lacing value; the loop below shrinks the packet to fit
    // the rest. With no comments the first two pages take 108 bytes, so totalBytes = 1000 leaves
    // 892: body starts at 864 and stops at 861, as 27 + 4 + 861 = 892.
    const qint64 lastBytes = qMax<qint64>(0, totalBytes - file.size() - 27 - 1);
    if (lastBytes >= 255) {
        // The last page: one packet sized so that the file ends exactly at totalBytes.
        qint64 body = lastBytes;
        while (27 + (body / 255 + 1) + body > totalBytes - file.size()) --body;
        file += oggPage(serial, sequence, 0x4, lastGranule, {QByteArray(body, '\x5A')});
        return file;
    }
    // Reached when totalBytes is 0 or too small for a sized page. The file then ends with a
    // 10-byte packet and its length does not follow totalBytes.
    file += oggPage(serial, sequence, 0x4, lastGranule, {QByteArray(10, '\x5A')});
    return file;
}

}  // namespace tagfixtures
