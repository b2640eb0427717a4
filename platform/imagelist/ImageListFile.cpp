/*
 * Writes and reads lists of small images as a component-resource file. There are three layers: a
 * resource header around a component's properties, an image-list stream in its Bitmap property,
 * and in that stream a colour bitmap followed by a mask. Writing lays the images out on one sheet
 * and wraps it from the inside out; reading unwraps the layers and cutImages() cuts the sheet up
 * again. Input goes through ByteReader or explicit size checks, and the caller's list is set only
 * once everything has been read.
 */
#include "platform/imagelist/ImageListFile.h"

#include <QtEndian>
#include <algorithm>
#include <array>

#include "platform/core/FileReplacement.h"
#include "platform/core/TextFile.h"

namespace kvl {

namespace {

// --- Little-endian output ---

void putU8(QByteArray& out, quint8 v) {
    out.append(static_cast<char>(v));
}
void putU16(QByteArray& out, quint16 v) {
    putU8(out, v & 0xFF);
    putU8(out, v >> 8);
}
void putU32(QByteArray& out, quint32 v) {
    putU16(out, v & 0xFFFF);
    putU16(out, v >> 16);
}
// The length goes into one byte, so a text may have at most 255 bytes; the names written here are
// far shorter.
void putShortString(QByteArray& out, const char* text) {
    const QByteArray bytes(text);
    putU8(out, static_cast<quint8>(bytes.size()));
    out.append(bytes);
}

// --- Bounds-checked little-endian input ---

class ByteReader {
public:
    explicit ByteReader(QByteArrayView data) : data_(data) {}

    qsizetype pos() const { return pos_; }
    qsizetype remaining() const { return data_.size() - pos_; }
    // A failure sticks: after one read past the end, each later read gives zero or nothing. A
    // caller can therefore read a whole header and test ok() once, before it uses the values.
    bool ok() const { return ok_; }
    bool skip(qsizetype n) {
        if (!ok_ || n < 0 || n > remaining()) return ok_ = false;
        pos_ += n;
        return true;
    }
    quint8 u8() {
        const QByteArrayView b = take(1);
        return b.isEmpty() ? 0 : static_cast<quint8>(b[0]);
    }
    quint16 u16() {
        const QByteArrayView b = take(2);
        return b.isEmpty() ? 0 : qFromLittleEndian<quint16>(b.data());
    }
    quint32 u32() {
        const QByteArrayView b = take(4);
        return b.isEmpty() ? 0 : qFromLittleEndian<quint32>(b.data());
    }
    QByteArrayView bytes(qsizetype n) { return take(n); }
    QByteArray shortString() {
        const quint8 n = u8();
        return take(n).toByteArray();
    }

private:
    // The length is compared with what is left, not added to the position, so a huge length cannot
    // overflow. The result is a view into the input and lives only as long as that.
    QByteArrayView take(qsizetype n) {
        if (!ok_ || n < 0 || n > remaining()) {
            ok_ = false;
            return {};
        }
        const QByteArrayView part = data_.sliced(pos_, n);
        pos_ += n;
        return part;
    }

    QByteArrayView data_;
    qsizetype pos_ = 0;
    bool ok_ = true;
};

// --- Bitmap files ---

constexpr int kFileHeaderSize = 14;
constexpr int kInfoHeaderSize = 40;
constexpr quint32 kNoCompression = 0;
constexpr int kMaxDimension = 32768;

// Rows are padded to a multiple of 4 bytes: 3 pixels of 24 bits are 72 bits, (72 + 31) / 32 = 3
// words, so 12 bytes.
qsizetype rowStride(int width, int bitCount) {
    return ((qsizetype(width) * bitCount + 31) / 32) * 4;
}

// A bitmap file of 32 bits per pixel (B G R A, bottom-up) or, for the mask, 1 bit per pixel.
QByteArray bitmapFile(const QImage& image, int bitCount) {
    const int w = image.width();
    const int h = image.height();
    const qsizetype stride = rowStride(w, bitCount);
    // Only the mask has a colour table, of two entries, so its pixels start at 14 + 40 + 8 = 62,
    // those of the 32-bit bitmap at 54.
    const int colours = bitCount == 1 ? 2 : 0;
    const quint32 offBits = kFileHeaderSize + kInfoHeaderSize + colours * 4;
    const quint32 pixelBytes = static_cast<quint32>(stride * h);

    QByteArray out;
    out.reserve(offBits + pixelBytes);
    out.append("BM", 2);
    putU32(out, offBits + pixelBytes);
    putU32(out, 0);  // two reserved words
    putU32(out, offBits);
    putU32(out, kInfoHeaderSize);
    putU32(out, static_cast<quint32>(w));
    putU32(out, static_cast<quint32>(h));  // positive: bottom-up
    putU16(out, 1);                        // planes
    putU16(out, static_cast<quint16>(bitCount));
    putU32(out, kNoCompression);
    putU32(out, pixelBytes);
    putU32(out, 0);  // horizontal resolution
    putU32(out, 0);  // vertical resolution
    putU32(out, static_cast<quint32>(colours));
    putU32(out, 0);  // important colours
    if (bitCount == 1) {
        putU32(out, 0x00000000);  // black: opaque
        putU32(out, 0x00FFFFFF);  // white: transparent
    }
    // The rows are read as QRgb, so the image must have a 32-bit format. The last row goes first,
    // as the positive height above promises.
    for (int y = h - 1; y >= 0; --y) {
        const QRgb* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        QByteArray row(stride, '\0');
        for (int x = 0; x < w; ++x) {
            const QRgb p = line[x];
            if (bitCount == 32) {
                row[4 * x] = static_cast<char>(qBlue(p));
                row[4 * x + 1] = static_cast<char>(qGreen(p));
                row[4 * x + 2] = static_cast<char>(qRed(p));
                row[4 * x + 3] = static_cast<char>(qAlpha(p));
            } else if (qAlpha(p) == 0) {
                // The leftmost pixel is the highest bit: x = 10 sets 0x80 >> 2 = 0x20 in byte 1.
                // Only a fully transparent pixel is marked; a partly transparent one keeps its
                // alpha in the colour bitmap.
                row[x / 8] = static_cast<char>(row[x / 8] | (0x80 >> (x % 8)));
            }
        }
        out.append(row);
    }
    return out;
}

// Gives one pixel of a row stored in the file's order, blue first. The caller has checked that the
// row is a full stride long and that bitCount is one of the six it allows.
QRgb pixelAt(QByteArrayView row, int x, int bitCount, const QList<QRgb>& palette, bool* alphaSeen) {
    const auto byte = [&](qsizetype i) { return static_cast<quint8>(row[i]); };
    switch (bitCount) {
        case 32: {
            const quint8 a = byte(4 * x + 3);
            // Reported back because a 32-bit bitmap may leave this byte zero throughout;
            // readBitmapFile() decides about that once all pixels are read.
            if (a != 0) *alphaSeen = true;
            return qRgba(byte(4 * x + 2), byte(4 * x + 1), byte(4 * x), a);
        }
        case 24:
            return qRgb(byte(3 * x + 2), byte(3 * x + 1), byte(3 * x));
        case 16: {
            const quint16 v = static_cast<quint16>(byte(2 * x) | (byte(2 * x + 1) << 8));
            // Repeats the top bits at the bottom so that the full range is reached: 31 gives 248 |
            // 7 = 255, and 0 stays 0.
            const auto scale = [](int five) { return (five << 3) | (five >> 2); };
            return qRgb(scale((v >> 10) & 31), scale((v >> 5) & 31), scale(v & 31));
        }
        default: {
            // Several pixels share a byte, the leftmost in the highest bits. With 4 bits, x = 3 is
            // in byte 3 / 2 = 1 with shift 8 - 4 * 2 = 0, the low half.
            const int perByte = 8 / bitCount;
            const int shift = 8 - bitCount * (x % perByte + 1);
            const int index = (byte(x / perByte) >> shift) & ((1 << bitCount) - 1);
            // A palette may be shorter than the bit count allows, so an index past its end gives
            // black.
            return index < palette.size() ? palette[index] : qRgb(0, 0, 0);
        }
    }
}

// Draws src into dst at (left, top), pixels copied as they are (alpha kept), clipped to both.
void copyPixels(const QImage& src, QImage& dst, int left, int top, int width, int height) {
    // An image smaller than its cell leaves the rest of the cell as it was; a larger one is cut
    // off and does not run into its neighbour.
    const int w = std::min({width, src.width(), dst.width() - left});
    const int h = std::min({height, src.height(), dst.height() - top});
    for (int y = 0; y < h; ++y) {
        const QRgb* from = reinterpret_cast<const QRgb*>(src.constScanLine(y));
        QRgb* to = reinterpret_cast<QRgb*>(dst.scanLine(top + y)) + left;
        std::copy(from, from + w, to);
    }
}

// Cuts count cells of width x height out of the sheet, row by row; a mask marks the pixels that
// become transparent.
bool cutImages(const QImage& sheet, const QImage& mask, int width, int height, int count,
               QList<QImage>* images) {
    // Comes first because the sizes are divisors below.
    if (width <= 0 || height <= 0 || sheet.isNull()) return false;
    const int columns = sheet.width() / width;
    const int rows = sheet.height() / height;
    // The sheet must have room for each image asked for. A count of 0 is fine and gives an empty
    // list; the product is taken in 64 bits so that it cannot overflow.
    if (count < 0 || (count > 0 && (columns == 0 || qint64(columns) * rows < count))) return false;
    // The mask is read at the sheet's own coordinates, so it has to be at least as large.
    if (!mask.isNull() && (mask.width() < sheet.width() || mask.height() < sheet.height()))
        return false;
    QList<QImage> result;
    result.reserve(count);
    for (int i = 0; i < count; ++i) {
        // With 4 columns of 16 x 16 cells, image 5 is in column 1 of row 1, at (16, 16).
        const int left = (i % columns) * width;
        const int top = (i / columns) * height;
        QImage cell = sheet.copy(left, top, width, height);
        if (!mask.isNull()) {
            for (int y = 0; y < height; ++y) {
                QRgb* line = reinterpret_cast<QRgb*>(cell.scanLine(y));
                const QRgb* m = reinterpret_cast<const QRgb*>(mask.constScanLine(top + y)) + left;
                for (int x = 0; x < width; ++x) {
                    // The mask comes from readBitmapFile() with opaque pixels, so its alpha says
                    // nothing; only a colour other than black marks a pixel.
                    if ((m[x] & 0xFFFFFF) != 0) line[x] = 0;  // marked: transparent
                }
            }
        }
        result.append(cell);
    }
    *images = result;
    return true;
}

// --- Component streaming ---

constexpr quint8 kResourceIsNumber = 0xFF;
constexpr quint16 kRawDataResource = 10;
constexpr quint16 kMemoryFlags = 0x1030;
constexpr char kSignature[] = "TPF0";
// Lists and collections can contain each other, and each level is a recursive call; the limit
// keeps a deeply nested input from using up the stack.
constexpr int kMaxNesting = 32;

// The byte in front of each property value, which tells its form and so its length. These numbers
// are part of the file format and must stay as they are.
enum ValueType : quint8 {
    vaNull = 0,
    vaList = 1,
    vaInt8 = 2,
    vaInt16 = 3,
    vaInt32 = 4,
    vaExtended = 5,
    vaString = 6,
    vaIdent = 7,
    vaFalse = 8,
    vaTrue = 9,
    vaBinary = 10,
    vaSet = 11,
    vaLString = 12,
    vaNil = 13,
    vaCollection = 14,
    vaSingle = 15,
    vaCurrency = 16,
    vaDate = 17,
    vaWString = 18,
    vaInt64 = 19,
    vaUTF8String = 20,
};

// A resource type or name: 0xFF and a 16-bit number, or text ending in a zero byte.
bool skipResourceId(ByteReader& r) {
    if (r.u8() == kResourceIsNumber) {
        r.u16();
        return r.ok();
    }
    // Ends at the input's end too, since a failed read gives 0; ok() then tells that from a real
    // closing zero.
    while (r.ok() && r.u8() != 0) {
    }
    return r.ok();
}

// Reads a number whose type byte the caller has already taken. The casts keep the sign: the byte
// 0xF0 as vaInt8 is -16.
bool readInteger(ByteReader& r, quint8 type, qint32* value) {
    switch (type) {
        case vaInt8:
            *value = static_cast<qint8>(r.u8());
            break;
        case vaInt16:
            *value = static_cast<qint16>(r.u16());
            break;
        case vaInt32:
            *value = static_cast<qint32>(r.u32());
            break;
        default:
            return false;
    }
    return r.ok();
}

// Declared ahead because skipValue() and skipProperties() call each other for collections.
bool skipValue(ByteReader& r, quint8 type, int depth);

bool skipProperties(ByteReader& r, int depth) {
    for (;;) {
        // An empty name ends the properties. A failed read looks the same, so the result is that
        // of ok().
        if (r.shortString().isEmpty()) return r.ok();
        if (!skipValue(r, r.u8(), depth + 1)) return false;
    }
}

// Moves past a value of no interest, so that properties unknown to the reader do not stop it. A
// type without a case has no known length, and reading cannot go on after it.
bool skipValue(ByteReader& r, quint8 type, int depth) {
    if (depth > kMaxNesting || !r.ok()) return false;
    switch (type) {
        case vaNull:
        case vaFalse:
        case vaTrue:
        case vaNil:
            return true;
        case vaList:
            // The elements follow each other, each with its own type byte, until a vaNull takes
            // the place of the next type.
            for (quint8 t = r.u8(); r.ok() && t != vaNull; t = r.u8()) {
                if (!skipValue(r, t, depth + 1)) return false;
            }
            return r.ok();
        case vaInt8:
            return r.skip(1);
        case vaInt16:
            return r.skip(2);
        case vaInt32:
        case vaSingle:
            return r.skip(4);
        case vaCurrency:
        case vaDate:
        case vaInt64:
            return r.skip(8);
        case vaExtended:
            return r.skip(10);
        case vaString:
        case vaIdent:
            r.shortString();
            return r.ok();
        case vaBinary:
        case vaLString:
        case vaUTF8String:
            // The length counts bytes here, but 16-bit characters for vaWString, hence the
            // doubling there.
            return r.skip(r.u32());
        case vaWString:
            return r.skip(qsizetype(r.u32()) * 2);
        // A set is a run of names closed by an empty one.
        case vaSet:
            while (r.ok() && !r.shortString().isEmpty()) {
            }
            return r.ok();
        case vaCollection:
            for (quint8 t = r.u8(); r.ok() && t != vaNull; t = r.u8()) {
                qint32 order = 0;
                // An item may start with a number giving its order; after it, or at once, comes
                // vaList and then the item's properties.
                if (t != vaList && (!readInteger(r, t, &order) || r.u8() != vaList)) return false;
                if (!skipProperties(r, depth + 1)) return false;
            }
            return r.ok();
        default:
            return false;
    }
}

}  // namespace

// --- Image-list stream ---

QByteArray writeImageListStream(const QList<QImage>& images, int width, int height) {
    constexpr int kColumns = 4;
    const int count = static_cast<int>(images.size());
    // Rounds up to whole rows: 5 images give (5 + 3) / 4 = 2. An empty list still gets one row,
    // since a sheet without height would be no valid bitmap.
    const int rows = std::max(1, (count + kColumns - 1) / kColumns);
    QImage sheet(width * kColumns, height * rows, QImage::Format_ARGB32);
    // Cells left over in the last row stay fully transparent, and the mask marks them so.
    sheet.fill(0);
    for (int i = 0; i < count; ++i) {
        copyPixels(images[i].convertToFormat(QImage::Format_ARGB32), sheet, (i % kColumns) * width,
                   (i / kColumns) * height, width, height);
    }
    QByteArray out;
    out.append("IL", 2);
    putU16(out, 0x0101);  // version
    putU16(out, static_cast<quint16>(count));
    putU16(out, static_cast<quint16>(count));  // places allocated
    putU16(out, 4);                            // growth step
    putU16(out, static_cast<quint16>(width));
    putU16(out, static_cast<quint16>(height));
    putU32(out, 0xFFFFFFFF);                          // background colour: none
    // Bit 0 announces the mask, and the rest, 0x20 = 32, is the colour depth;
    // readImageListStream() takes the two apart in the same way.
    putU16(out, 0x0021);                              // a mask follows; 32-bit colour
    for (int i = 0; i < 4; ++i) putU16(out, 0xFFFF);  // overlay indexes: none
    out.append(bitmapFile(sheet, 32));
    // Made from the same sheet as the colours, so the two always agree on size and on which pixels
    // are transparent.
    out.append(bitmapFile(sheet, 1));
    return out;
}

// Decodes one bitmap at the start of data, whatever follows it, into a 32-bit image; a null image
// means failure. used, when given, gets the place where the next bitmap starts and is set only on
// success.
QImage readBitmapFile(QByteArrayView data, qsizetype* used) {
    ByteReader r(data);
    if (r.bytes(2) != QByteArrayView("BM", 2)) return {};
    const quint32 fileSize = r.u32();
    r.u32();
    const quint32 offBits = r.u32();
    const quint32 infoSize = r.u32();
    const qint32 width = static_cast<qint32>(r.u32());
    const qint32 rawHeight = static_cast<qint32>(r.u32());
    r.u16();  // planes
    const int bitCount = r.u16();
    const quint32 compression = r.u32();
    r.skip(12);  // image size, resolutions
    const quint32 coloursUsed = r.u32();
    if (!r.ok() || infoSize < kInfoHeaderSize || compression != kNoCompression) return {};
    if (bitCount != 1 && bitCount != 4 && bitCount != 8 && bitCount != 16 && bitCount != 24 &&
        bitCount != 32)
        return {};
    const bool bottomUp = rawHeight > 0;
    // Negated in 64 bits, because the lowest 32-bit number has no positive counterpart in 32 bits.
    const qint64 height = bottomUp ? rawHeight : -qint64(rawHeight);
    if (width <= 0 || width > kMaxDimension || height <= 0 || height > kMaxDimension) return {};

    QList<QRgb> palette;
    if (bitCount <= 8) {
        // A count of 0 stands for the full table, 16 entries at 4 bits. A larger count than that
        // is refused before anything is read for it.
        const quint32 entries = coloursUsed ? coloursUsed : (1u << bitCount);
        if (entries > (1u << bitCount)) return {};
        // A second reader from the start finds the table by the header's stated size, which may be
        // more than the 40 bytes read above.
        ByteReader p(data);
        p.skip(kFileHeaderSize + qsizetype(infoSize));
        for (quint32 i = 0; i < entries; ++i) {
            // Stored as blue, green, red and a spare byte, which read as a little-endian number
            // puts red in bits 16 to 23.
            const quint32 bgr = p.u32();
            palette.append(qRgb((bgr >> 16) & 0xFF, (bgr >> 8) & 0xFF, bgr & 0xFF));
        }
        if (!p.ok()) return {};
    }

    const qsizetype stride = rowStride(width, bitCount);
    // Checked once for all rows, so the slices below stay inside data. Width and height are
    // limited by now, so the product fits in 64 bits.
    const qint64 end = qint64(offBits) + stride * height;
    if (end > data.size()) return {};

    QImage image(width, static_cast<int>(height), QImage::Format_ARGB32);
    if (image.isNull()) return {};
    bool alphaSeen = false;
    for (int row = 0; row < height; ++row) {
        const QByteArrayView line = data.sliced(offBits + stride * row, stride);
        const int y = bottomUp ? static_cast<int>(height) - 1 - row : row;
        QRgb* out = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < width; ++x) out[x] = pixelAt(line, x, bitCount, palette, &alphaSeen);
    }
    // Without this, a bitmap whose fourth bytes are all zero would come out invisible. A sheet of
    // nothing but transparent pixels ends up here as well, and its mask makes the pixels
    // transparent again in cutImages().
    if (bitCount == 32 && !alphaSeen) {
        // Written without alpha: every pixel is opaque.
        for (int y = 0; y < image.height(); ++y) {
            QRgb* line = reinterpret_cast<QRgb*>(image.scanLine(y));
            for (int x = 0; x < width; ++x) line[x] |= 0xFF000000;
        }
    }
    // The size in the header counts only when it covers the pixels and stays within data;
    // otherwise the bitmap is taken to end with its last row.
    if (used)
        *used = (fileSize >= end && fileSize <= data.size()) ? qsizetype(fileSize) : qsizetype(end);
    return image;
}

bool readImageListStream(QByteArrayView data, QList<QImage>* images) {
    ByteReader r(data);
    if (r.bytes(2) != QByteArrayView("IL", 2) || r.u16() != 0x0101) return false;
    const int count = r.u16();
    r.u16();  // places allocated
    r.u16();  // growth step
    const int width = r.u16();
    const int height = r.u16();
    r.u32();  // background colour
    const quint16 flags = r.u16();
    r.skip(8);  // overlay indexes
    if (!r.ok() || width == 0 || height == 0 || width > 256 || height > 256) return false;
    // Only checked, not used for decoding: the bitmap's own header says how its pixels are stored.
    const int depth = flags & 0xFE;
    if (depth != 0x04 && depth != 0x08 && depth != 0x10 && depth != 0x18 && depth != 0x20)
        return false;

    const QByteArrayView rest = data.sliced(r.pos());
    qsizetype used = 0;
    const QImage sheet = readBitmapFile(rest, &used);
    if (sheet.isNull()) return false;
    QImage mask;
    // The mask starts right where the colour bitmap ended, so used must be right for it to be
    // found.
    if (flags & 1) {
        mask = readBitmapFile(rest.sliced(used));
        if (mask.isNull()) return false;
    }
    return cutImages(sheet, mask, width, height, count, images);
}

bool readImageListBitmap(QByteArrayView data, int width, int height, QList<QImage>* images) {
    const auto word = [&](qsizetype at) { return qFromLittleEndian<quint32>(data.data() + at); };
    // The length is tested first because word() reads without a check of its own.
    if (data.size() >= 8 && data.startsWith(QByteArrayView("IL", 2)) && word(0) != word(4)) {
        if (readImageListStream(data, images)) return true;
        // The flags follow nine 16-bit fields' worth of bytes, at 18. The bitmap starts at 28 and
        // has its bit count 28 bytes in, so at 56.
        constexpr qsizetype kFlags = 18;
        constexpr qsizetype kBitCount = 56;
        if (data.size() <= kBitCount || static_cast<quint8>(data[kFlags]) != 1) return false;
        // Some writers leave the colour depth out of the flags: take it from the image bitmap.
        QByteArray mended = data.toByteArray();
        // The depths accepted are the bit counts themselves, so joining them is enough: 1 | 32 =
        // 0x21. A 1-bit bitmap adds no depth and is still refused.
        mended[kFlags] = static_cast<char>(mended[kFlags] | mended[kBitCount]);
        return readImageListStream(mended, images);
    }
    // The older layout: the image bitmap's byte size and the number of images, then the image
    // bitmap and the mask bitmap.
    ByteReader r(data);
    const quint32 bitmapSize = r.u32();
    const quint32 count = r.u32();
    // The reader has taken 8 bytes, so remaining() counts from the start of the bitmap; the slice
    // below relies on this check.
    if (!r.ok() || bitmapSize > static_cast<quint32>(r.remaining()) || count > 0xFFFF) return false;
    const QImage sheet = readBitmapFile(data.sliced(8, bitmapSize));
    if (sheet.isNull()) return false;
    QImage mask;
    // Bytes beyond the bitmap must be a readable mask. Without them the images keep the
    // transparency of the sheet.
    if (r.remaining() > qsizetype(bitmapSize)) {
        mask = readBitmapFile(data.sliced(8 + bitmapSize));
        if (mask.isNull()) return false;
    }
    return cutImages(sheet, mask, width, height, static_cast<int>(count), images);
}

// --- Component-resource file ---

QByteArray writeImageListResource(const QList<QImage>& images) {
    // The component is built first because the header in front of it states its size. Width and
    // Height are not written; the stream in Bitmap carries the image size itself.
    QByteArray object;
    // Four bytes, without the zero that ends the C string.
    object.append(kSignature, 4);
    putShortString(object, "TImageList");
    putShortString(object, "ImageList1");
    putShortString(object, "ColorDepth");
    putU8(object, vaIdent);
    putShortString(object, "cd32Bit");
    putShortString(object, "Left");
    putU8(object, vaInt8);
    putU8(object, 24);
    putShortString(object, "Top");
    putU8(object, vaInt8);
    putU8(object, 24);
    // An empty list has no Bitmap property, and readImageListResource() gives an empty list for
    // that.
    if (!images.isEmpty()) {
        const QByteArray bitmap = writeImageListStream(images);
        putShortString(object, "Bitmap");
        putU8(object, vaBinary);
        putU32(object, static_cast<quint32>(bitmap.size()));
        object.append(bitmap);
    }
    putU8(object, 0);  // end of the properties
    putU8(object, 0);  // end of the owned components

    QByteArray out;
    putU8(out, kResourceIsNumber);
    putU16(out, kRawDataResource);
    out.append("TIMAGELIST", 10);
    putU8(out, 0);
    putU16(out, kMemoryFlags);
    putU32(out, static_cast<quint32>(object.size()));
    out.append(object);
    return out;
}

// Unwraps the resource header and walks the component's properties, keeping the size and the
// bitmap and skipping the others. On failure the list is left alone and the reason goes to error,
// when given.
bool readImageListResource(QByteArrayView bytes, QList<QImage>* images, QString* error) {
    const auto fail = [error](const char* why) {
        if (error) *error = QString::fromLatin1(why);
        return false;
    };
    ByteReader header(bytes);
    if (!skipResourceId(header) || !skipResourceId(header)) return fail("Invalid stream format");
    header.u16();  // memory flags
    const quint32 size = header.u32();
    if (!header.ok() || size > static_cast<quint32>(header.remaining()))
        return fail("Invalid stream format");

    // Limited to the stated size, so no property can reach into bytes after the component.
    ByteReader r(bytes.sliced(header.pos(), size));
    if (r.bytes(4) != QByteArrayView(kSignature, 4)) return fail("Invalid stream format");
    r.shortString();  // class name
    r.shortString();  // component name
    // The size used when the properties name none. It matters only for the older bitmap layout;
    // the newer stream has its own.
    qint32 width = 16;
    qint32 height = 16;
    QByteArrayView bitmap;
    bool hasBitmap = false;
    for (;;) {
        const QByteArray name = r.shortString();
        // Tested before the name, since a failed read gives an empty name too and would pass for
        // the end of the properties.
        if (!r.ok()) return fail("Invalid stream format");
        if (name.isEmpty()) break;
        const quint8 type = r.u8();
        if (name == "Width" || name == "Height") {
            if (!readInteger(r, type, name == "Width" ? &width : &height))
                return fail("Invalid property value");
        } else if (name == "Bitmap" && type == vaBinary) {
            // Only noted here and decoded after the loop, because Width and Height may still
            // follow.
            bitmap = r.bytes(r.u32());
            hasBitmap = true;
        } else if (!skipValue(r, type, 0)) {
            return fail("Invalid property value");
        }
    }
    if (r.u8() != 0 || !r.ok()) return fail("Invalid stream format");  // owned components: none
    if (width <= 0 || height <= 0 || width > 256 || height > 256) return fail("Invalid image size");

    QList<QImage> result;
    if (hasBitmap && !readImageListBitmap(bitmap, width, height, &result))
        return fail(kImageListReadError);
    *images = result;
    return true;
}

bool readImageListFile(const QString& path, QList<QImage>* images, QString* error) {
    QByteArray bytes;
    // Also false for a file above the default cap of 256 MB, which is then reported with the same
    // text.
    if (!readFileBytes(path, &bytes)) {
        if (error) *error = QStringLiteral("Cannot open file \"%1\".").arg(path);
        return false;
    }
    return readImageListResource(bytes, images, error);
}

ImageListWriteResult writeImageListFile(const QString& path, const QList<QImage>& images,
                                        QString* systemError) {
    const QByteArray data = writeImageListResource(images);
    FileReplacement file(path);
    // A failure up to here is told apart from one while writing, so the caller can word its
    // message to suit.
    if (!file.begin(false, FileReplacement::IfMissing::Create)) {
        if (systemError) *systemError = file.errorString();
        return ImageListWriteResult::CannotCreate;
    }
    // commit() runs only after the whole of the data was written, so incomplete data is not put in
    // place.
    if (!file.write(data) || !file.commit(false)) {
        if (systemError) *systemError = file.errorString();
        return ImageListWriteResult::CannotWrite;
    }
    return ImageListWriteResult::Written;
}

}  // namespace kvl
