// The main window's image lists: which file wins, the silent fall-back to the built-in icons, and
// the icons on the buttons.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QTemporaryDir>
#include <QToolBar>
#include <QToolButton>
#include <memory>

#include "platform/core/Paths.h"
#include "platform/imagelist/ImageListFile.h"
#include "player/shell/IconLists.h"
#include "tests/support/TestSupport.h"

namespace {

// Fills the whole image with one opaque colour (qRgb sets alpha to 255), so a single sampled pixel
// is enough to tell which image an icon came from.
QImage filled(QRgb colour) {
    QImage image(16, 16, QImage::Format_ARGB32);
    image.fill(colour);
    return image;
}

// Renders the icon at 16x16, the size filled() makes, so no scaling blends the colour before the
// middle pixel is read.
QRgb centre(const QIcon& icon) {
    return icon.pixmap(16, 16).toImage().pixel(8, 8);
}

// Icon i carries its index in the blue channel: icon 0 is (1, 2, 3) and icon 8 is (1, 2, 11). Blue
// stays within a byte for up to 253 icons.
QList<QIcon> builtIn(int count) {
    QList<QIcon> icons;
    for (int i = 0; i < count; ++i)
        icons.append(QIcon(QPixmap::fromImage(filled(qRgb(1, 2, 3 + i)))));
    return icons;
}

}  // namespace

TEST(IconLists, ControlIconsAreLookedForInTheDataFolderFirst) {
    const QStringList files = kvl::controlIconFiles();
    // Stops here on a wrong count, because the lines below index both entries. The order matters:
    // the earlier path takes precedence when loaded.
    ASSERT_EQ(files.size(), 2);
    EXPECT_EQ(files[0], kvl::dataFile(QStringLiteral("controls.dat")));
    EXPECT_EQ(files[1], kvl::executableFolder() + QStringLiteral("/controls.dat"));
    EXPECT_EQ(kvl::toolbarIconFiles(),
              QStringList{kvl::executableFolder() + QStringLiteral("/toolbar.dat")});
}

TEST(IconLists, FirstReadableFileWinsAndBuiltInIconsFillTheRest) {
    QTemporaryDir dir;
    const QString missing = dir.filePath(QStringLiteral("missing.dat"));
    const QString broken = dir.filePath(QStringLiteral("broken.dat"));
    const QString one = dir.filePath(QStringLiteral("one.dat"));
    const QString nine = dir.filePath(QStringLiteral("nine.dat"));
    // A real list with its last 40 bytes cut off: the file exists and opens but ends too soon, a
    // different failure from a missing file.
    QByteArray damaged = kvl::writeImageListResource({filled(qRgb(9, 9, 9))});
    damaged.chop(40);
    kvltest::writeFile(broken, damaged);
    ASSERT_EQ(kvl::writeImageListFile(one, {filled(qRgb(200, 0, 0))}),
              kvl::ImageListWriteResult::Written);
    QList<QImage> images;
    // Image i is green 20 * i, so image 0 is black and image 8 is (0, 160, 0), colours that
    // neither one.dat nor the built-in icons use.
    for (int i = 0; i < 9; ++i) images.append(filled(qRgb(0, 20 * i, 0)));
    ASSERT_EQ(kvl::writeImageListFile(nine, images), kvl::ImageListWriteResult::Written);

    // Two samples settle each case: icon 0 shows which source won, icon 8 whether that source
    // reached the end of the list or the built-in icons took over.
    struct Case {
        const char* what;
        QStringList candidates;
        QRgb first;  // centre of icon 0
        QRgb last;   // centre of icon 8
    };
    // In the third case one.dat holds a single image, so icon 0 is its red and icon 8 is built in,
    // blue 3 + 8 = 11. Green 160 there would mean that nine.dat had filled the gap; lists from two
    // files are not mixed.
    const Case cases[] = {
        {"the first file", {nine, one}, qRgb(0, 0, 0), qRgb(0, 160, 0)},
        {"missing and damaged files are passed over",
         {missing, broken, nine},
         qRgb(0, 0, 0),
         qRgb(0, 160, 0)},
        {"a short file, the rest built in", {one, nine}, qRgb(200, 0, 0), qRgb(1, 2, 11)},
        {"no file at all", {missing, broken}, qRgb(1, 2, 3), qRgb(1, 2, 11)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QList<QIcon> icons = kvl::loadIconList(c.candidates, builtIn(9));
        ASSERT_EQ(icons.size(), 9);
        EXPECT_EQ(centre(icons[0]), c.first);
        EXPECT_EQ(centre(icons[8]), c.last);
    }
}

TEST(IconLists, ButtonsGetTheirImages) {
    QToolBar bar;
    // One target is an action of the bar and the other a plain child button, so both kinds must be
    // found by object name.
    QAction* previous = bar.addAction(QStringLiteral("Previous"));
    previous->setObjectName(QStringLiteral("ToolButton1"));
    auto* newPlaylist = new QToolButton(&bar);
    newPlaylist->setObjectName(QStringLiteral("ToolButton7"));
    const QList<QIcon> icons = builtIn(22);
    kvl::assignButtonIcons(&bar, kvl::kControlButtonImages, icons);
    kvl::assignButtonIcons(&bar, kvl::kPlaylistButtonImages, icons);
    // Checked after both tables have been applied, so the second call must also leave the first
    // one's icon in place. Each button is expected to show image 0.
    EXPECT_EQ(centre(previous->icon()), qRgb(1, 2, 3));
    EXPECT_EQ(centre(newPlaylist->icon()), qRgb(1, 2, 3));
}

TEST(IconLists, ShippedFilesCoverEveryButton) {
    QList<QImage> controls;
    QList<QImage> toolbar;
    ASSERT_TRUE(
        kvl::readImageListFile(kvltest::binDir() + QStringLiteral("/controls.dat"), &controls));
    ASSERT_TRUE(
        kvl::readImageListFile(kvltest::binDir() + QStringLiteral("/toolbar.dat"), &toolbar));
    EXPECT_EQ(controls.size(),
              static_cast<qsizetype>(kvl::builtInControlIcons(qApp->style()).size()));
    EXPECT_EQ(toolbar.size(),
              static_cast<qsizetype>(kvl::builtInToolbarIcons(qApp->style()).size()));
    // Image numbers count from zero, so each must be strictly below the size of its list.
    for (const kvl::ButtonImage& b : kvl::kPlaylistButtonImages)
        EXPECT_LT(b.image, toolbar.size()) << b.button;
    for (const kvl::ButtonImage& b : kvl::kControlButtonImages)
        EXPECT_LT(b.image, controls.size()) << b.button;
    for (const QImage& image : controls + toolbar) {
        EXPECT_EQ(image.size(), QSize(16, 16));
        // Samples the bottom left corner, which must be fully transparent.
        EXPECT_EQ(qAlpha(image.pixel(0, 15)), 0) << "icons are drawn on a clear background";
    }
}

// The built-in icons are drawn by the style when first shown, and then look as the style's own.
TEST(IconLists, BuiltInIconsDrawTheStylesIcons) {
    const QList<QIcon> icons = kvl::builtInControlIcons(qApp->style());
    ASSERT_EQ(icons.size(), 9);
    EXPECT_FALSE(icons[1].isNull());
    // QIcon has no comparison of its own, so both icons are rendered at the same size and their
    // pixels compared.
    EXPECT_EQ(icons[1].pixmap(16, 16).toImage(),
              qApp->style()->standardIcon(QStyle::SP_MediaPlay).pixmap(16, 16).toImage());
}

// The player's style hands out its standard icons undrawn; drawn, they are the style's own.
TEST(IconLists, DeferredStyleDrawsTheExtensionIconAsItsBase) {
    // The style comes back as a raw pointer that the test takes over and deletes.
    const std::unique_ptr<QStyle> deferred(kvl::deferredIconStyle());
    const QStyle::StandardPixmap ext = QStyle::SP_ToolBarHorizontalExtensionButton;
    // Asking for the pixmap is what forces the deferred icon to be drawn.
    EXPECT_EQ(deferred->standardIcon(ext).pixmap(16, 16).toImage(),
              qApp->style()->standardIcon(ext).pixmap(16, 16).toImage());
    EXPECT_EQ(deferred->standardIcon(QStyle::SP_MediaPlay).pixmap(16, 16).toImage(),
              qApp->style()->standardIcon(QStyle::SP_MediaPlay).pixmap(16, 16).toImage());
}
