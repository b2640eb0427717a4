#pragma once
// The main window's File commands: playing a file without a playlist, opening files into a new
// playlist, adding files and a folder to the shown one, "File Info" (the file-information window
// for the selected entry or what plays), the entry's folder in the file manager, and ejecting a
// drive. Made on the player's context and the window's command registry (New Playlist and Play
// run by name); the window hands in itself (the owner of the dialogs), its folder picker and the
// playlist view's selection and services.
#include <QObject>
#include <QStringList>

#include "platform/dialogs/FileDialog.h"
#include "player/shell/MenuLinks.h"

class QAction;
class QWidget;

namespace kvl {
class PlayerContext;
namespace menus {
class Commands;
}
}  // namespace kvl

namespace kvl::shell {

class FileCommands : public QObject {
    Q_OBJECT
public:
    // `folderPicker` is the window's folder dialog, which keeps the last choice.
    FileCommands(PlayerContext& context, QWidget& window, menus::Commands& commands,
                 FileDialog& folderPicker, PlaylistViewLink view);

    // The open dialog of the File menu's files.
    FileDialog OpenDialog1{FileDialog::Open};

    void PlayFile5Click();
    void OpenFiles1Click();
    void AddFiles4Click();
    void AddandPlay3Click();
    void AddFolder3Click();
    void Search2Click();
    void FileInfo3Click();
    void FileInfo2Click();
    void Opencontainerfolder1Click();
    // The folder tree's eject items: the drive is named in the item's caption ("E:" or a mount).
    void Eject1Click(QAction* item);
    // The open dialog for media files, owned by `owner` (the main window's choice when none), for
    // several files or one; the chosen files (none when cancelled).
    QStringList askMediaFiles(QWidget* owner, bool several = true);
    // The file-information window takes the path and the entry's index (-1: no entry of the
    // current playlist) and shows.
    void showFileInformation(const QString& path, int entryIndex);

private:
    void addFileTo(const QString& path, Playlist* target);

    PlayerContext& ctx_;
    QWidget& window_;
    menus::Commands& commands_;
    FileDialog& folderPicker_;
    PlaylistViewLink view_;
    QAction* VideoMode1 = nullptr;  // "View" > "Video Mode"
};

}  // namespace kvl::shell
