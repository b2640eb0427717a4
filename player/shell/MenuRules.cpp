#include "player/shell/MenuRules.h"

namespace kvl::menus {

MenuEnabling menuEnabling(const MenuState& s) {
    MenuEnabling e;
    const bool tabs = s.tabCount > 0;
    e.addFiles = e.addFolder = tabs;
    // "Jump to" steps through the playing list of a video-engine item only.
    e.jumpTo = s.videoOpen && s.playingEntries > 0;
    e.savePlaylist = e.renamePlaylist = tabs;
    if (s.tabCount >= 2) {
        e.nextPlaylist = s.currentTab != s.tabCount - 1;
        e.previousPlaylist = s.currentTab != 0;
    }
    e.emptyAreaAddFiles = e.emptyAreaAddFolder = e.emptyAreaDeletePlaylist = tabs;
    e.paste = s.clipboardHoldsLines;
    e.videoFileInfo = s.videoOpen;
    e.videoFullscreen = s.videoOpen && (s.videoState == 1 || s.videoState == 2);
    return e;
}

ControlPanelLayout controlPanelLayout(int w) {
    // Integer division as the window arithmetic does it: the buttons stand round the middle.
    return {w / 2 - 126, w - 87, w - 62, w - 14};
}

bool canResize(int newWidth, int newHeight, bool bordered) {
    return !bordered || (newHeight > kMinimumHeight - 1 && newWidth >= kMinimumWidth);
}

FileInfoTarget fileInfoTarget(const FileInfoState& s) {
    if (s.videoOpen && s.videoMode) return {s.currentFile, -1};
    if (s.selectedRow >= 0) return {s.selectedPath, s.selectedRow};
    return {s.videoOpen ? s.currentFile : QString(), -1};
}

std::optional<QString> ejectTarget(const QString& caption) {
    const qsizetype colon = caption.indexOf(QLatin1Char(':'));
    if (colon >= 1) {
        const QChar drive = caption.at(colon - 1);
        if (drive.isLetter()) return QString(drive) + QLatin1Char(':');
    }
    // A caption naming a mount point ("Eject /media/cdrom") names that folder.
    const qsizetype slash = caption.indexOf(QLatin1Char('/'));
    if (slash >= 0) return caption.mid(slash).trimmed();
    return std::nullopt;
}

}  // namespace kvl::menus
