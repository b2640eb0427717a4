/*
 * Reads Monkey's Audio files: the tag texts go into a fixed-size record laid out like an ID3v1
 * tag, the stream values into an ApeInfo. ReadInfo opens the path and hands over to readFrom,
 * which checks the signature, fills the record and then parses one of two header layouts, chosen
 * by version. readApeTag works on its own and returns the tag's items at full length, while the
 * record keeps shortened texts. The accessors read TagRecord, so they are useful only after a read
 * has filled it.
 */
#include "player/tags/Ape.h"

#include <QFile>
#include <QIODevice>
#include <climits>

#include "platform/core/RegularFile.h"
#include "platform/core/TextFile.h"
#include "player/tags/ByteCursor.h"
#include "player/tags/Fileinfo.h"

namespace kvl {

namespace {

constexpr int FooterBytes = 32;
constexpr int Id3v1Bytes = 128;
// Larger tags (pictures of many megabytes) are not read: their text items are not worth it.
constexpr quint32 MaxApeTagBytes = 16 * 1024 * 1024;

// Format flags of files older than version 3.98.
constexpr quint16 Flag8Bit = 0x1;
constexpr quint16 Flag24Bit = 0x8;

// The common form of both header layouts. readFrom sets version before calling a header reader,
// because readOldHeader derives blocksPerFrame from it.
struct StreamHeader {
    quint16 version = 0;
    quint32 blocksPerFrame = 0;
    quint32 finalFrameBlocks = 0;
    quint32 totalFrames = 0;
    quint16 bitsPerSample = 0;
    quint16 channels = 0;
    quint32 sampleRate = 0;
};

// Files from version 3.98 on: a descriptor whose length says where the header starts.
bool readNewHeader(QIODevice& file, StreamHeader& h) {
    const QByteArray descriptor = readBytesAt(file, 0, 52);
    ByteCursor d(descriptor);
    // Passes over the signature and version, which readFrom has already read.
    d.skip(6);
    d.skip(2);  // padding
    const quint32 descriptorBytes = d.u32le();
    // The descriptor may be longer than the 52 bytes read here, and the header starts after its
    // stated length. The bounds reject a length too small to be real or absurdly large.
    if (!d.ok() || descriptorBytes < 52 || descriptorBytes > 65536) return false;
    const QByteArray header = readBytesAt(file, descriptorBytes, 24);
    ByteCursor c(header);
    c.skip(2);  // compression level
    c.skip(2);  // format flags
    h.blocksPerFrame = c.u32le();
    h.finalFrameBlocks = c.u32le();
    h.totalFrames = c.u32le();
    h.bitsPerSample = c.u16le();
    h.channels = c.u16le();
    h.sampleRate = c.u32le();
    // Checked once after the last field. On failure h may be partly filled, and readFrom then
    // discards it.
    return c.ok();
}

// Files before version 3.98: the header follows the version directly.
bool readOldHeader(QIODevice& file, StreamHeader& h) {
    // Offset 6 is just behind the four signature bytes and the two version bytes; the 26 bytes are
    // exactly what the fields below use up.
    const QByteArray header = readBytesAt(file, 6, 26);
    ByteCursor c(header);
    const quint16 compression = c.u16le();
    const quint16 flags = c.u16le();
    h.channels = c.u16le();
    h.sampleRate = c.u32le();
    c.skip(8);  // wave header and trailer lengths
    h.totalFrames = c.u32le();
    h.finalFrameBlocks = c.u32le();
    if (!c.ok()) return false;
    // This layout has no field for the sample size, so it follows from the flags, with 16 bits
    // when neither is set.
    h.bitsPerSample = (flags & Flag8Bit) ? 8 : (flags & Flag24Bit) ? 24 : 16;
    // The frame size is not stored either and depends on the version, and between 3800 and 3899
    // also on the compression level: version 3850 has 73,728 blocks at level 4000 but 9,216 at
    // 2000.
    if (h.version >= 3950)
        h.blocksPerFrame = 73728 * 4;
    else if (h.version >= 3900 || (h.version >= 3800 && compression >= 4000))
        h.blocksPerFrame = 73728;
    else
        h.blocksPerFrame = 9216;
    return true;
}

// Guards the arithmetic in readFrom: a sample rate above 0 allows the division, and a last frame
// may not be longer than a full one.
bool plausible(const StreamHeader& h) {
    return h.channels >= 1 && h.channels <= 32 && h.sampleRate > 0 && h.sampleRate <= 1536000 &&
           (h.bitsPerSample == 8 || h.bitsPerSample == 16 || h.bitsPerSample == 24 ||
            h.bitsPerSample == 32) &&
           h.blocksPerFrame > 0 && h.finalFrameBlocks <= h.blocksPerFrame;
}

// The first value of a text item (APEv2 lists several values separated by zero bytes).
QByteArray firstValue(const QByteArray& value) {
    const qsizetype zero = value.indexOf('\0');
    // "Rock", a zero byte and "Pop" give "Rock"; a value without a zero byte is returned whole.
    return zero < 0 ? value : value.left(zero);
}

// The leading decimal number of a track text such as "3/12"; 0 when none or above 255.
int leadingNumber(const QByteArray& text) {
    int n = 0;
    qsizetype i = 0;
    while (i < text.size() && text[i] == ' ') ++i;
    const qsizetype start = i;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
        n = n * 10 + (text[i] - '0');
        // The result must fit the record's single track byte. Testing after each digit also keeps
        // n from overflowing on a long run of digits.
        if (n > 255) return 0;
    }
    return i == start ? 0 : n;
}

int genreNumber(const QByteArray& utf8) {
    const QString name = QString::fromUtf8(utf8).trimmed();
    for (int n = 0; n < GenreCount; ++n)
        if (name.compare(QLatin1String(GenreNames[static_cast<size_t>(n)]), Qt::CaseInsensitive) ==
            0)
            return n;
    // 255 stands for no known genre, the same value clearRecord sets.
    return 255;
}

}  // namespace

std::optional<QList<ApeTagItem>> readApeTag(QIODevice& file) {
    const qint64 size = file.size();
    // The footer is the last 32 bytes, or lies just before an ID3v1 tag when one ends the file.
    // With such a tag, a file of 1,000,000 bytes has it at 999,840.
    qint64 footerAt = size - FooterBytes;
    if (size >= Id3v1Bytes && readBytesAt(file, size - Id3v1Bytes, 3) == "TAG")
        footerAt -= Id3v1Bytes;
    if (footerAt < 0) return std::nullopt;
    const QByteArray footer = readBytesAt(file, footerAt, FooterBytes);
    ByteCursor f(footer);
    if (f.bytes(8) != "APETAGEX") return std::nullopt;
    const quint32 version = f.u32le();
    const quint32 tagBytes = f.u32le();  // items and footer, without a header
    const quint32 itemCount = f.u32le();
    // tagBytes is tested against the footer size before the subtraction, which would wrap around
    // in unsigned arithmetic. The last test keeps the items from starting before the file does.
    if (!f.ok() || (version != 1000 && version != 2000) || tagBytes < FooterBytes ||
        tagBytes > MaxApeTagBytes || tagBytes - FooterBytes > footerAt)
        return std::nullopt;
    // tagBytes counts back from the end of the footer: a footer at 999,840 and 232 tag bytes put
    // the items at 999,640, with a body of 200 bytes.
    const qint64 itemsAt = footerAt + FooterBytes - tagBytes;
    const QByteArray body = readBytesAt(file, itemsAt, tagBytes - FooterBytes);
    ByteCursor c(body);
    if (c.size() != tagBytes - FooterBytes) return std::nullopt;

    QList<ApeTagItem> items;
    // The stored count is only an upper limit. Running out of bytes ends the loop too, and a
    // damaged item stops it while the items before it are kept.
    for (quint32 i = 0; i < itemCount && !c.atEnd(); ++i) {
        ApeTagItem item;
        const quint32 valueBytes = c.u32le();
        item.Flags = c.u32le();
        // An item is its value length, flags, a key ended by a zero byte, then the value. The key
        // has no stored length, so its end is searched for.
        const qsizetype keyEnd = QByteArrayView(body).indexOf('\0', c.pos());
        if (!c.ok() || keyEnd < 0) break;
        item.Key = c.bytes(static_cast<quint64>(keyEnd - c.pos())).toByteArray();
        c.skip(1);
        item.Value = c.bytes(valueBytes).toByteArray();
        if (!c.ok()) break;
        items.append(item);
    }
    return items;
}

Ape::Ape() {
    clearRecord();
}

void Ape::clearRecord() {
    TagRecord.fill(0);
    // 0 would be a real entry in the genre list, so an unset genre needs its own value.
    TagRecord[GenreAt] = 255;
}

QString Ape::recordText(int offset, int width) const {
    // A text that fills its field has no closing zero, so the field's width bounds the copy and a
    // zero only shortens it.
    QByteArray bytes(reinterpret_cast<const char*>(TagRecord.data()) + offset, width);
    const qsizetype zero = bytes.indexOf('\0');
    if (zero >= 0) bytes.truncate(zero);
    // putText stores UTF-8, but an ID3v1 tag copied in as it stands may not be, so bytes that are
    // not valid UTF-8 are decoded as Windows-1252.
    return isValidUtf8(bytes) ? QString::fromUtf8(bytes) : decodeWindows1252(bytes);
}

QString Ape::genre() const {
    return genreName(TagRecord[GenreAt]);
}

// Copies UTF-8 text into a record field, cut at a character boundary when it does not fit.
void Ape::putText(int offset, int width, const QByteArray& utf8) {
    qsizetype n = qMin<qsizetype>(utf8.size(), width);
    // Steps back while the first byte left out continues a character. If a two-byte letter
    // occupies bytes 29 and 30 of a title, n goes from 30 to 29 and the letter is dropped whole.
    if (n < utf8.size())
        while (n > 0 && (static_cast<quint8>(utf8[n]) & 0xC0) == 0x80) --n;
    // The whole field is zeroed first, so when a tag repeats a key, a shorter later value leaves
    // nothing of the earlier one.
    std::fill(TagRecord.begin() + offset, TagRecord.begin() + offset + width, quint8(0));
    std::copy(utf8.begin(), utf8.begin() + n, TagRecord.begin() + offset);
}

// The record from the APE tag when the file has one, else from an ID3v1 tag.
void Ape::fillRecord(QIODevice& file) {
    clearRecord();
    if (const auto items = readApeTag(file)) {
        TagRecord[0] = 'T';
        TagRecord[1] = 'A';
        TagRecord[2] = 'G';
        for (const ApeTagItem& item : *items) {
            if (!item.isText()) continue;
            const QByteArray key = item.Key.toLower();
            const QByteArray value = firstValue(item.Value);
            if (key == "title")
                putText(TitleAt, 30, value);
            else if (key == "artist")
                putText(ArtistAt, 30, value);
            else if (key == "album")
                putText(AlbumAt, 30, value);
            else if (key == "year")
                putText(YearAt, 4, value);
            else if (key == "comment")
                putText(CommentAt, 29, value);
            else if (key == "track")
                TagRecord[TrackAt] = static_cast<quint8>(leadingNumber(value));
            else if (key == "genre")
                TagRecord[GenreAt] = static_cast<quint8>(genreNumber(value));
        }
        // An APE tag settles the matter even if it holds no usable items; ID3v1 is not used to
        // fill its gaps.
        return;
    }
    const qint64 size = file.size();
    if (size < Id3v1Bytes) return;
    const QByteArray id3 = readBytesAt(file, size - Id3v1Bytes, Id3v1Bytes);
    if (id3.size() == Id3v1Bytes && id3.startsWith("TAG"))
        std::copy(id3.begin(), id3.end(), TagRecord.begin());
}

ApeInfo Ape::ReadInfo(const QString& path) {
    // Set before the file is opened, so Tag points at the record even when opening fails.
    Tag = &TagRecord;
    QFile file;
    if (!openRegularFile(file, path)) return {};
    return readFrom(file);
}

ApeInfo Ape::readFrom(QIODevice& file) {
    Tag = &TagRecord;
    const QByteArray magic = readBytesAt(file, 0, 6);
    if (magic.size() < 6 || !magic.startsWith("MAC")) return {};
    // Comes before the header checks, so a file with an unsupported or damaged header still yields
    // its texts, with a default ApeInfo.
    fillRecord(file);

    StreamHeader h;
    ByteCursor m(magic);
    m.skip(4);
    h.version = m.u16le();
    if (h.version < 3800) return {};
    const bool read = h.version >= 3980 ? readNewHeader(file, h) : readOldHeader(file, h);
    if (!read || !plausible(h)) return {};

    ApeInfo info;
    info.SampleRate = static_cast<int>(h.sampleRate);
    info.BitsPerSample = h.bitsPerSample;
    info.Channels = h.channels;
    // Each frame but the last is full: 101 frames of 73,728 blocks with 1,000 in the last make
    // 7,373,800 blocks, or 167,206 ms at 44,100 Hz. Zero frames are handled apart because the
    // subtraction would wrap around.
    const quint64 blocks =
        h.totalFrames == 0 ? 0 : quint64(h.totalFrames - 1) * h.blocksPerFrame + h.finalFrameBlocks;
    info.LengthMs = static_cast<qint64>(blocks * 1000 / h.sampleRate);
    // Bits per millisecond is kbit/s.
    if (info.LengthMs > 0)
        info.Bitrate = static_cast<int>(
            qMin<quint64>(quint64(file.size()) * 8 / quint64(info.LengthMs), INT_MAX));
    return info;
}

}  // namespace kvl
