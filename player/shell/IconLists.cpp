#include "player/shell/IconLists.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QIconEngine>
#include <QPainter>
#include <QPixmap>
#include <QPointer>
#include <QProxyStyle>

#include "platform/core/Paths.h"
#include "platform/imagelist/ImageListFile.h"

namespace kvl {

namespace {

constexpr std::array<QStyle::StandardPixmap, 9> kBuiltInControls = {
    QStyle::SP_MediaSkipBackward, QStyle::SP_MediaPlay,        QStyle::SP_MediaPause,
    QStyle::SP_MediaStop,         QStyle::SP_MediaSkipForward, QStyle::SP_MediaVolume,
    QStyle::SP_MediaVolumeMuted,  QStyle::SP_ArrowUp,          QStyle::SP_ArrowDown,
};

constexpr std::array<QStyle::StandardPixmap, 22> kBuiltInToolbar = {
    QStyle::SP_FileIcon,                          // New Playlist
    QStyle::SP_TrashIcon,                         // Delete Playlist
    QStyle::SP_FileDialogInfoView,                // Rename Playlist
    QStyle::SP_DialogOpenButton,                  // Open Files(s)
    QStyle::SP_FileDialogNewFolder,               // Add Files
    QStyle::SP_DirIcon,                           // Add Folder
    QStyle::SP_MediaVolume,                       // Equalizer
    QStyle::SP_BrowserReload,                     // Timer
    QStyle::SP_DesktopIcon,                       // Snapshot
    QStyle::SP_FileDialogListView,                // Queue
    QStyle::SP_FileDialogContentsView,            // Advanced Search
    QStyle::SP_FileDialogDetailedView,            // Playlist Editor
    QStyle::SP_TitleBarMinButton,                 // Hide to tray
    QStyle::SP_ArrowRight,                        // Switcher
    QStyle::SP_DirLinkIcon,                       // Bookmarks
    QStyle::SP_DialogYesButton,                   // Organize Favorites
    QStyle::SP_BrowserReload,                     // Rescan Tags
    QStyle::SP_MediaSeekForward,                  // Repeat A-B
    QStyle::SP_ToolBarHorizontalExtensionButton,  // Randomize
    QStyle::SP_ComputerIcon,                      // Image Adjustment
    QStyle::SP_DriveCDIcon,                       // Audio Converter
    QStyle::SP_DriveDVDIcon,                      // Video Converter
};

// A style's standard icon that is asked of the style only when it is first drawn. The shipped
// image-list files replace every built-in icon, and the style reads several icon files for each
// one it makes, a noticeable part of the start; so a built-in icon costs nothing until it shows.
class StandardIconEngine : public QIconEngine {
public:
    StandardIconEngine(const QStyle* style, QStyle::StandardPixmap pixmap)
        : style_(style), pixmap_(pixmap) {}
    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode,
               QIcon::State state) override {
        icon().paint(painter, rect, Qt::AlignCenter, mode, state);
    }
    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
        return icon().pixmap(size, mode, state);
    }
    QSize actualSize(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
        return icon().actualSize(size, mode, state);
    }
    QList<QSize> availableSizes(QIcon::Mode mode, QIcon::State state) override {
        return icon().availableSizes(mode, state);
    }
    QIconEngine* clone() const override { return new StandardIconEngine(style_, pixmap_); }
    QString key() const override { return QStringLiteral("kvl-standard"); }
    bool isNull() override { return false; }

private:
    const QIcon& icon() {
        if (!made_) {
            const QStyle* style = style_ ? style_.data() : QApplication::style();
            icon_ = style ? style->standardIcon(pixmap_) : QIcon();
            made_ = true;
        }
        return icon_;
    }
    QPointer<const QStyle> style_;
    QStyle::StandardPixmap pixmap_;
    QIcon icon_;
    bool made_ = false;
};

// The application's style, but its standard icons are drawn only when first shown: the tray icon,
// the toolbars' extension buttons and the windows' buttons would otherwise read their icon files at
// start, and reading the first icon file loads every image-format plug-in (and the libraries they
// need).
class DeferredIconStyle : public QProxyStyle {
public:
    QIcon standardIcon(StandardPixmap pixmap, const QStyleOption*, const QWidget*) const override {
        return QIcon(new StandardIconEngine(baseStyle(), pixmap));
    }
};

template <size_t N>
QList<QIcon> standardIcons(const QStyle* style,
                           const std::array<QStyle::StandardPixmap, N>& pixmaps) {
    QList<QIcon> icons;
    for (QStyle::StandardPixmap p : pixmaps) icons.append(QIcon(new StandardIconEngine(style, p)));
    return icons;
}

QString besideExecutable(const char* name) {
    return executableFolder() + QLatin1Char('/') + QLatin1String(name);
}

}  // namespace

QStyle* deferredIconStyle() {
    return new DeferredIconStyle;
}

QStringList controlIconFiles() {
    return {dataFile(QStringLiteral("controls.dat")), besideExecutable("controls.dat")};
}

QStringList toolbarIconFiles() {
    return {besideExecutable("toolbar.dat")};
}

QList<QIcon> builtInControlIcons(const QStyle* style) {
    return standardIcons(style, kBuiltInControls);
}
QList<QIcon> builtInToolbarIcons(const QStyle* style) {
    return standardIcons(style, kBuiltInToolbar);
}

QList<QIcon> loadIconList(const QStringList& candidates, const QList<QIcon>& builtIn) {
    QList<QImage> images;
    for (const QString& path : candidates) {
        if (readImageListFile(path, &images)) break;
        images.clear();
    }
    QList<QIcon> icons = builtIn;
    for (qsizetype i = 0; i < images.size(); ++i) {
        const QIcon icon(QPixmap::fromImage(images[i]));
        if (i < icons.size()) {
            icons[i] = icon;
        } else {
            icons.append(icon);
        }
    }
    return icons;
}

void assignButtonIcons(const QObject* root, std::span<const ButtonImage> buttons,
                       const QList<QIcon>& icons) {
    for (const ButtonImage& b : buttons) {
        if (b.image >= icons.size()) continue;
        const QString name = QLatin1String(b.button);
        if (auto* action = root->findChild<QAction*>(name)) {
            action->setIcon(icons[b.image]);
        } else if (auto* button = root->findChild<QAbstractButton*>(name)) {
            button->setIcon(icons[b.image]);
        }
    }
}

void setButtonImage(QAction* button, int image, const QList<QIcon>& icons) {
    if (!button) return;
    button->setProperty("ImageIndex", image);
    if (image >= 0 && image < icons.size()) button->setIcon(icons[image]);
}

}  // namespace kvl
