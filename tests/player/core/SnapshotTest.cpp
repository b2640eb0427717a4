/*
 * Checks the steps that turn a frame into a picture file, each on its own: building a name,
 * stripping path parts from an entry name, choosing the folder, adding the extension, finding a
 * free path and writing the image. The naming tests only compare text, while the later ones write
 * into a temporary folder that goes away with the test. One small generated frame serves as the
 * picture, and BMP output is checked both byte by byte and by loading it back.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "player/core/Snapshot.h"

namespace snap = kvl::snapshot;

namespace {

// Builds the value from the highest byte down, so bytes 54, 0, 0, 0 give 54. The quint8 cast
// matters because char may be signed: a byte of 0x80 or more would otherwise spread its sign over
// the upper bits.
quint32 le32(const QByteArray& b, int at) {
    quint32 v = 0;
    for (int i = 3; i >= 0; --i) v = (v << 8) | quint8(b[at + i]);
    return v;
}

// A 5 x 3 frame (odd width, so BMP rows need padding) with a distinct colour in each pixel.
QImage testFrame() {
    QImage img(5, 3, QImage::Format_RGB888);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 5; ++x) img.setPixelColor(x, y, QColor(x * 50, y * 100, 200 - x * 20));
    return img;
}

}  // namespace

TEST(Snapshot, NamesFollowThePattern) {
    const QDateTime when(QDate(2014, 3, 7), QTime(9, 5, 30));
    // Day, month and time parts carry no leading zeros: 7 March 2014, 09:05:30 becomes
    // 7_3_2014_9_5_30.
    EXPECT_EQ(snap::baseName(0, when, 12, "clip.avi", 0), "7_3_2014_9_5_30_12");
    EXPECT_EQ(snap::baseName(1, when, -1, "clip.avi", 0), "clip.avi_-1");
    EXPECT_EQ(snap::baseName(2, when, 3, "clip.avi", 123456789), "7_3_2014_9_5_30_123456789");
    // A pattern number outside the known ones gives an empty name.
    EXPECT_EQ(snap::baseName(7, when, 3, "clip.avi", 0), "");
}

TEST(Snapshot, EntryNamesCannotLeaveTheFolder) {
    const struct {
        const char* entry;
        const char* safe;
    } cases[] = {{"clip.avi", "clip.avi"},
                 {"http://host/a/../../etc/passwd", "passwd"},
                 {"..", ""},
                 {"a\\..\\b?.mkv", "b_.mkv"},
                 {"x:y*z", "x_y_z"},
                 {"", ""}};
    // Both kinds of slash separate folders and only the last part survives, so a\..\b?.mkv is cut
    // to b?.mkv before the question mark becomes an underscore.
    for (const auto& c : cases) EXPECT_EQ(snap::safeName(c.entry), c.safe) << c.entry;
}

TEST(Snapshot, FolderFallsBackForEmptyOrForeignSettings) {
    const QString fallback = "/home/u/Pictures/KelvoMediaPlayer";
    EXPECT_EQ(snap::folder("/data/shots/", fallback), "/data/shots");
    EXPECT_EQ(snap::folder("", fallback), fallback);
    EXPECT_EQ(snap::folder("C:\\Pictures", fallback), fallback);
    EXPECT_EQ(snap::folder("relative/dir", fallback), fallback);
}

TEST(Snapshot, ExtensionAddedOnlyWhenMissing) {
    EXPECT_EQ(snap::withExtension("shot", "jpg"), "shot.jpg");
    EXPECT_EQ(snap::withExtension("shot.jpg", "jpg"), "shot.jpg");
    EXPECT_EQ(snap::withExtension("shot.JPG", "jpg"), "shot.JPG");
    // A different extension counts as part of the name, so the wanted one is added after it.
    EXPECT_EQ(snap::withExtension("shot.png", "jpg"), "shot.png.jpg");
}

TEST(Snapshot, EarlierFilesAreNotOverwritten) {
    QTemporaryDir dir;
    const QString first = snap::freePath(dir.path(), "a.bmp");
    EXPECT_EQ(first, dir.filePath("a.bmp"));
    // The file must exist before the next freePath call, which moves on to _1 only when the plain
    // name is taken.
    ASSERT_TRUE(snap::write(testFrame(), first));
    const QString second = snap::freePath(dir.path(), "a.bmp");
    EXPECT_EQ(second, dir.filePath("a_1.bmp"));
    ASSERT_TRUE(snap::write(testFrame(), second));
    EXPECT_EQ(snap::freePath(dir.path(), "a.bmp"), dir.filePath("a_2.bmp"));
}

TEST(Snapshot, BmpHeaderAndPixels) {
    const QImage frame = testFrame();
    const QByteArray b = snap::bmpFile(frame);
    ASSERT_GE(b.size(), 54);
    EXPECT_EQ(b.left(2), "BM");
    EXPECT_EQ(le32(b, 2), quint32(b.size()));
    EXPECT_EQ(le32(b, 10), 54u);
    EXPECT_EQ(b.size(), 54 + 16 * 3);  // rows of 15 bytes padded to 16
    QImage back;
    ASSERT_TRUE(back.loadFromData(b, "BMP"));
    EXPECT_EQ(back.convertToFormat(QImage::Format_RGB888), frame);
}

TEST(Snapshot, WritesEachTypeReadableBack) {
    QTemporaryDir dir;
    const QImage frame = testFrame().scaled(64, 48);
    for (const char* name : {"f.bmp", "f.png", "f.jpg"}) {
        SCOPED_TRACE(name);
        const QString path = dir.filePath(name);
        ASSERT_TRUE(snap::write(frame, path));
        QImage back(path);
        ASSERT_EQ(back.size(), frame.size());
        // JPEG is lossy: compare one pixel loosely; the others must match exactly.
        const QColor want = frame.pixelColor(10, 10), got = back.pixelColor(10, 10);
        const int tolerance = QString(name).endsWith("jpg") ? 40 : 0;
        EXPECT_LE(std::abs(want.red() - got.red()), tolerance);
        EXPECT_LE(std::abs(want.blue() - got.blue()), tolerance);
    }
    QString error;
    EXPECT_FALSE(snap::write(QImage(), dir.filePath("none.bmp"), &error));
    // The folder is not created on the way: writing into one that does not exist fails.
    EXPECT_FALSE(snap::write(frame, dir.filePath("missing/x.png"), &error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_FALSE(QFile::exists(dir.filePath("none.bmp")));
}
