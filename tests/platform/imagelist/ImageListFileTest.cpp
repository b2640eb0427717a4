// The image-list file: its bytes, a round trip through the reader, the older layout, damaged files
// and failed writes.
#include <gtest/gtest.h>

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtEndian>

#include "platform/imagelist/ImageListFile.h"

namespace {

// Reads two bytes, low byte first, without a bounds check: at + 2 must not pass the end, so
// callers check the buffer's size beforehand. The offset need not be aligned.
quint16 u16At(const QByteArray& b, qsizetype at) {
    return qFromLittleEndian<quint16>(b.constData() + at);
}
quint32 u32At(const QByteArray& b, qsizetype at) {
    return qFromLittleEndian<quint32>(b.constData() + at);
}

// Image i: a distinct colour in each corner, a half-transparent middle and a clear border pixel.
QImage sampleImage(int i, int size = 16) {
    // ARGB32 is not premultiplied, so the half-transparent pixel keeps exactly the colour it is
    // given and can be compared bit for bit.
    QImage image(size, size, QImage::Format_ARGB32);
    // The colours depend on i as well as on the position, so swapped images or shifted cells show
    // up. For i = 21 green reaches 20 * 21 + 15 = 435, which qRgba cuts to its low eight bits,
    // 179.
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x)
            image.setPixel(x, y, qRgba(10 * i + x, 20 * i + y, 255 - 7 * i, 255));
    // Needs a size of at least 9, as (8, 8) must lie inside the image.
    image.setPixel(8, 8, qRgba(200, 100, 50, 128));
    image.setPixel(0, 0, qRgba(0, 0, 0, 0));
    return image;
}

QList<QImage> sampleImages(int count) {
    QList<QImage> images;
    for (int i = 0; i < count; ++i) images.append(sampleImage(i));
    return images;
}

// Reads a short string at *at and moves past it.
QByteArray shortString(const QByteArray& b, qsizetype* at) {
    // The length byte is unsigned: without the cast, a length above 127 would turn negative where
    // char is signed.
    const int n = static_cast<quint8>(b[*at]);
    const QByteArray s = b.mid(*at + 1, n);
    *at += 1 + n;
    return s;
}

// A failed ASSERT leaves only this helper; the calling test goes on. The sizes are compared first
// because the loop indexes both lists by the expected count.
void expectSamePixels(const QList<QImage>& expected, const QList<QImage>& actual) {
    ASSERT_EQ(expected.size(), actual.size());
    for (qsizetype i = 0; i < expected.size(); ++i) {
        // Both sides go to one format, so the comparison is of colour and alpha, whatever format
        // the reader chose.
        const QImage a = expected[i].convertToFormat(QImage::Format_ARGB32);
        const QImage b = actual[i].convertToFormat(QImage::Format_ARGB32);
        ASSERT_EQ(a.size(), b.size()) << "image " << i;
        for (int y = 0; y < a.height(); ++y)
            for (int x = 0; x < a.width(); ++x)
                ASSERT_EQ(a.pixel(x, y), b.pixel(x, y)) << "image " << i << " at " << x << "," << y;
    }
}

}  // namespace

TEST(ImageListFile, ResourceHeaderAndObjectStreamInOrder) {
    const QByteArray file = kvl::writeImageListResource(sampleImages(9));
    ASSERT_GT(file.size(), 20);
    EXPECT_EQ(file.left(3), QByteArray("\xFF\x0A\x00", 3));
    EXPECT_EQ(file.mid(3, 11), QByteArray("TIMAGELIST\0", 11));
    EXPECT_EQ(file.mid(14, 2), QByteArray("\x30\x10", 2));
    // The size field counts what follows the header: 3 + 11 + 2 + 4 = 20 bytes come before the
    // object.
    EXPECT_EQ(u32At(file, 16), static_cast<quint32>(file.size() - 20));

    // From here on the offset moves past each item as it is read, so the order of the properties
    // matters: one item too long or too short makes the later checks fail too.
    qsizetype at = 20;
    EXPECT_EQ(file.mid(at, 4), "TPF0");
    at += 4;
    EXPECT_EQ(shortString(file, &at), "TImageList");
    EXPECT_EQ(shortString(file, &at), "ImageList1");
    EXPECT_EQ(shortString(file, &at), "ColorDepth");
    // A byte before each value tells its form: 7 precedes a short string here, 2 a single byte
    // (0x18 is 24), and 10 a four-byte length with raw data.
    EXPECT_EQ(file[at++], 7);
    EXPECT_EQ(shortString(file, &at), "cd32Bit");
    EXPECT_EQ(shortString(file, &at), "Left");
    EXPECT_EQ(file.mid(at, 2), QByteArray("\x02\x18", 2));
    at += 2;
    EXPECT_EQ(shortString(file, &at), "Top");
    EXPECT_EQ(file.mid(at, 2), QByteArray("\x02\x18", 2));
    at += 2;
    EXPECT_EQ(shortString(file, &at), "Bitmap");
    EXPECT_EQ(file[at++], 10);
    const quint32 length = u32At(file, at);
    at += 4;
    const QByteArray stream = file.mid(at, length);
    at += length;
    EXPECT_EQ(file.mid(at), QByteArray("\0\0", 2)) << "end of properties, end of owned components";

    // The image-list stream's header: nine images of 16 x 16 with a mask and 32-bit colour.
    ASSERT_GT(stream.size(), 60);
    EXPECT_EQ(stream.left(2), "IL");
    EXPECT_EQ(u16At(stream, 4), 9);
    // The field may exceed the number of images, so only its lower bound is checked.
    EXPECT_GE(u16At(stream, 6), 9);
    EXPECT_EQ(u16At(stream, 10), 16);
    EXPECT_EQ(u16At(stream, 12), 16);
    EXPECT_EQ(u16At(stream, 18) & 1, 1);
    // The bitmap file begins after the 28-byte header. Its bit count lies 28 bytes further in,
    // after the 14-byte file header and 14 bytes of the info header, hence offset 56 below.
    EXPECT_EQ(stream.mid(28, 2), "BM");
    EXPECT_EQ(u16At(stream, 56), 32) << "bit count of the image bitmap";
}

TEST(ImageListFile, RoundTripKeepsEveryPixelWithItsAlpha) {
    // With four images to a row these counts give a lone image, a full row, one image spilling
    // into a second row and into a third, and five full rows with two images left over.
    for (int count : {1, 4, 5, 9, 22}) {
        SCOPED_TRACE(count);
        const QList<QImage> images = sampleImages(count);
        QList<QImage> read;
        QString error;
        ASSERT_TRUE(kvl::readImageListResource(kvl::writeImageListResource(images), &read, &error))
            << qPrintable(error);
        expectSamePixels(images, read);
    }
}

TEST(ImageListFile, EmptyListHasNoBitmapAndReadsBackEmpty) {
    const QByteArray file = kvl::writeImageListResource({});
    EXPECT_FALSE(file.contains("Bitmap"));
    // Starts with an image in the list, so that an empty result proves the reader cleared it.
    QList<QImage> read = sampleImages(1);
    ASSERT_TRUE(kvl::readImageListResource(file, &read));
    EXPECT_TRUE(read.isEmpty());
}

TEST(ImageListFile, ImageBitmapIsAValidBitmapForAnotherReader) {
    const QByteArray stream = kvl::writeImageListStream(sampleImages(6));
    const QImage sheet = QImage::fromData(stream.mid(28), "BMP");
    ASSERT_FALSE(sheet.isNull());
    // Six images need two rows: 4 * 16 = 64 wide and 2 * 16 = 32 high.
    EXPECT_EQ(sheet.size(), QSize(64, 32)) << "four images to a row";
    // Image 5 lies in the second row, second column; compare a pixel's colour.
    EXPECT_EQ(QColor(sheet.pixel(16 + 3, 16 + 4)).rgb(), QColor(sampleImage(5).pixel(3, 4)).rgb());
}

TEST(ImageListFile, FlagsWithoutColourDepthAreMendedFromTheBitmap) {
    QByteArray stream = kvl::writeImageListStream(sampleImages(2));
    // Overwrites the low byte of the flags word. The plain stream reader refuses the result, while
    // readImageListBitmap, which is also told the cell size, accepts it.
    stream[18] = 1;  // a mask, no colour depth
    QList<QImage> read;
    EXPECT_FALSE(kvl::readImageListStream(stream, &read));
    ASSERT_TRUE(kvl::readImageListBitmap(stream, 16, 16, &read));
    expectSamePixels(sampleImages(2), read);
}

TEST(ImageListFile, OlderLayoutIsCutRowByRowInTheListsCells) {
    // Two rows of two 8 x 8 cells, 24 bits, written by Qt; a 1-bit mask clears cell 3's corner.
    QImage sheet(16, 16, QImage::Format_RGB888);
    const QRgb colours[4] = {qRgb(255, 0, 0), qRgb(0, 255, 0), qRgb(0, 0, 255), qRgb(255, 255, 0)};
    for (int i = 0; i < 4; ++i)
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 8; ++x)
                sheet.setPixel((i % 2) * 8 + x, (i / 2) * 8 + y, colours[i]);
    QImage mask(16, 16, QImage::Format_Mono);
    mask.setColorTable({qRgb(0, 0, 0), qRgb(255, 255, 255)});
    mask.fill(0);
    // Cell 3 starts at column 3 % 2 = 1 and row 3 / 2 = 1, so sheet pixel (8, 8) is its pixel (0,
    // 0). A set mask bit means transparent.
    mask.setPixel(8, 8, 1);
    const auto bmp = [](const QImage& image) {
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        image.save(&buffer, "BMP");
        return bytes;
    };
    const QByteArray image = bmp(sheet);
    QByteArray bitmap;
    // The older layout starts with two 32-bit numbers, the size of the image bitmap and the number
    // of images. The size tells where the mask bitmap begins.
    bitmap.resize(8);
    qToLittleEndian<quint32>(static_cast<quint32>(image.size()), bitmap.data());
    qToLittleEndian<quint32>(4, bitmap.data() + 4);
    bitmap += image + bmp(mask);

    // Wrapped in a file whose Width and Height say 8.
    QByteArray object("TPF0\x0ATImageList\x0AImageList1", 26);
    // Height is stored in one byte and Width in two, so both integer forms are read. The explicit
    // length keeps the closing zero byte.
    object += QByteArray("\x06Height\x02\x08\x05Width\x03\x08\x00", 18);
    // The literal is split because B is a hex digit: joined, it would be taken into the \x06
    // escape.
    object += QByteArray(
        "\x06"
        "Bitmap\x0A",
        8);
    QByteArray length(4, '\0');
    qToLittleEndian<quint32>(static_cast<quint32>(bitmap.size()), length.data());
    object += length + bitmap + QByteArray("\0\0", 2);
    QByteArray file("\xFF\x0A\x00TIMAGELIST\x00\x30\x10", 16);
    QByteArray size(4, '\0');
    qToLittleEndian<quint32>(static_cast<quint32>(object.size()), size.data());
    file += size + object;

    QList<QImage> read;
    QString error;
    ASSERT_TRUE(kvl::readImageListResource(file, &read, &error)) << qPrintable(error);
    ASSERT_EQ(read.size(), 4);
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(read[i].size(), QSize(8, 8));
        EXPECT_EQ(read[i].pixel(4, 4), colours[i] | 0xFF000000) << i;
    }
    EXPECT_EQ(qAlpha(read[3].pixel(0, 0)), 0) << "masked pixel";
    // The neighbour stays opaque: the mask clears a single pixel, and 24-bit colour brings no
    // alpha of its own.
    EXPECT_EQ(qAlpha(read[3].pixel(1, 0)), 255);
}

TEST(ImageListFile, DamagedFilesFailWithoutReadingPastTheirEnd) {
    const QByteArray good = kvl::writeImageListResource(sampleImages(3));
    QList<QImage> read;
    // Every shortened file fails (the sanitizers watch the reads).
    for (qsizetype n = 0; n < good.size(); ++n) {
        // The cuts go up to the last byte, so even a file lacking just one of the two closing
        // zeros must be refused.
        ASSERT_FALSE(kvl::readImageListResource(good.left(n), &read)) << "length " << n;
    }
    struct Damage {
        const char* what;
        qsizetype at;
        char byte;
    };
    // The sums add up the items before the target: 20 for the header, 4 for TPF0, then each short
    // string with its length byte, as 11 for TImageList. Sizes are little-endian, so 0x7F goes
    // into their highest byte, at 16 + 3 = 19 for the resource. The last three count from the
    // start of the image-list stream.
    const Damage damages[] = {
        {"signature", 20, 'X'},
        {"resource size too large", 19, '\x7F'},
        {"unknown value type of ColorDepth", 20 + 4 + 11 + 11 + 11, '\x63'},
        {"Bitmap length too large", 20 + 4 + 11 + 11 + 11 + 1 + 8 + 5 + 2 + 4 + 2 + 7 + 1 + 3,
         '\x7F'},
        {"image-list version", good.indexOf("IL") + 2, '\x07'},
        {"bitmap signature", good.indexOf("IL") + 28, 'X'},
        {"bitmap bit count", good.indexOf("IL") + 56, '\x03'},
    };
    for (const Damage& d : damages) {
        QByteArray bad = good;
        // Each case damages a fresh copy, so one wrong byte alone must cause the failure.
        bad[d.at] = d.byte;
        QString error;
        EXPECT_FALSE(kvl::readImageListResource(bad, &read, &error)) << d.what;
        EXPECT_FALSE(error.isEmpty()) << d.what;
    }
}

TEST(ImageListFile, FileWriteReplacesWholeOrLeavesTheOldFile) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("controls.dat"));
    ASSERT_EQ(kvl::writeImageListFile(path, sampleImages(9)), kvl::ImageListWriteResult::Written);
    QList<QImage> read;
    ASSERT_TRUE(kvl::readImageListFile(path, &read));
    expectSamePixels(sampleImages(9), read);

    // A folder that does not exist: nothing can be created.
    QString why;
    EXPECT_EQ(
        kvl::writeImageListFile(dir.filePath(QStringLiteral("missing/controls.dat")), {}, &why),
        kvl::ImageListWriteResult::CannotCreate);
    EXPECT_FALSE(why.isEmpty());

    // A target that cannot be replaced (a folder of that name): the write fails and leaves it.
    const QString blocked = dir.filePath(QStringLiteral("blocked.dat"));
    // The folder inside keeps the target from being empty, so it can be neither replaced by a file
    // nor removed as an empty folder.
    ASSERT_TRUE(QDir().mkpath(blocked + QStringLiteral("/inside")));
    EXPECT_NE(kvl::writeImageListFile(blocked, sampleImages(1)),
              kvl::ImageListWriteResult::Written);
    EXPECT_TRUE(QFileInfo(blocked + QStringLiteral("/inside")).isDir());
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("controls.dat")})
        << "no temporary file is left behind";

    EXPECT_FALSE(kvl::readImageListFile(dir.filePath(QStringLiteral("none.dat")), &read));
}
