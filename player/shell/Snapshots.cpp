// "Snapshot" and the video panel's "Snapshot ": the frame on screen saved as a picture file.
//
// The file is named after the playing playlist's current entry (the frame comes from what plays,
// whichever tab is shown). Taking the frame does not change the play state: a paused video stays
// paused.
#include <QDir>

#include "platform/dialogs/MessageBox.h"
#include "player/core/Options.h"
#include "player/core/OptionsFile.h"
#include "player/core/Playercore.h"
#include "player/core/PlaylistTabs.h"
#include "player/core/Snapshot.h"
#include "player/core/Transport.h"
#include "player/shell/GeneralMessages.h"
#include "player/shell/Kelvoplayer.h"
#include "player/shell/VideoArea.h"

namespace snap = kvl::snapshot;

namespace kvl::shell {

// Does nothing unless a video player exists. With no playlists it leaves a message, if there is a
// message window, and takes no picture.
void VideoArea::Snapshot1Click() {
    if (!transport().player()) return;
    if (ctx_.tabs().isEmpty()) {
        if (windows_.messages()) windows_.messages()->addLine(QStringLiteral("Add to playlist."));
        return;
    }
    Screenshot2Click();
}

void VideoArea::Screenshot2Click() {
    Playercore* player = transport().player();
    if (!player) return;
    // The frame is taken before any dialog opens, so the picture shows the moment of the command
    // and not the moment the dialog closed.
    const QImage frame = player->CurrentImage();
    const kvl::Options& o = options();

    // With no playing playlist the index stays -1 and the name empty. An index outside the list is
    // still passed on, but without a name.
    int index = -1;
    QString fileName;
    if (const kvl::Playlist* playing = ctx_.tabs().playing()) {
        index = playing->currentIndex();
        if (index >= 0 && index < playing->count())
            fileName = snap::safeName(playing->entry(index).FileName);
    }
    const QString base = snap::baseName(o.snapshotNameFormat(), QDateTime::currentDateTime(), index,
                                        fileName, player->GetPosition());

    QString folder = snap::folder(
        o.snapshotFolder(),
        kvl::OptionsFile::defaultValue(kvl::optiontable::rowOf(kvl::OptionId::snapshotFolder)));
    // Without an entry name there is no subfolder, and the picture goes into the main folder.
    if (o.snapshotSubfolders() && !fileName.isEmpty()) folder = QDir(folder).filePath(fileName);
    // An empty frame ends the command silently, before a dialog is shown or a folder created.
    if (frame.isNull()) return;

    QString path;
    const int type = o.snapshotType();
    // Here the user picks the path, so the folder and base name worked out above are not used.
    // Cancelling writes nothing; the second filter gives png, any other jpg.
    if (type == int(snap::Type::Ask)) {
        if (!SnapshotDialog.execute(&form_)) return;
        path = snap::withExtension(SnapshotDialog.FileName, SnapshotDialog.FilterIndex == 2
                                                                ? QStringLiteral("png")
                                                                : QStringLiteral("jpg"));
    } else {
        static const char* const kExtensions[] = {"jpg", "png", "bmp"};
        // The clamp keeps a stray setting inside the table: 7 gives bmp, -1 gives jpg.
        const QString ext = QLatin1String(kExtensions[std::clamp(type, 0, 2)]);
        // mkpath also makes missing parent folders and succeeds if the folder is already there.
        if (!QDir().mkpath(folder)) {
            kvl::showMessageBox(&form_, QStringLiteral("Cannot create the folder ") + folder,
                                QStringLiteral("Snapshot"), kvl::MB_ICONERROR);
            return;
        }
        // The extension is added first, so freePath works with the complete file name.
        path = snap::freePath(folder, snap::withExtension(base, ext));
    }
    QString error;
    if (!snap::write(frame, path, &error))
        kvl::showMessageBox(&form_,
                            QStringLiteral("Cannot write ") + path + QStringLiteral(": ") + error,
                            QStringLiteral("Snapshot"), kvl::MB_ICONERROR);
}

}  // namespace kvl::shell
