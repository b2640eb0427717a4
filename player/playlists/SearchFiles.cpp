#include "player/playlists/SearchFiles.h"

#include <MediaInfo/MediaInfo.h>

#include <QCoreApplication>
#include <QDir>

#include "platform/core/Paths.h"
#include "player/shell/Kelvoplayer.h"

TForm7* Form7 = nullptr;

TForm7::TForm7(QWidget* parent) : QWidget(parent, Qt::Window) {
    setObjectName(QStringLiteral("Form7"));
    MediaInfoHandle = new MediaInfoLib::MediaInfo;
}

TForm7::~TForm7() {
    delete MediaInfoHandle;
}

void TForm7::ScanFolder(const QString& folder, int mode, qint64 minimumSize,
                        const QString& customList) {
    if (!Form1 || mode != -1) return;
    const QDir dir(folder);
    const QStringList names =
        kvl::sortedNames(dir.entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden));
    for (const QString& name : names) {
        const QFileInfo info(dir.filePath(name));
        if (info.isDir() && !info.isSymLink()) {
            ScanFolder(info.filePath(), mode, minimumSize, customList);
            continue;
        }
        static const QStringList kLists = {QStringLiteral("kvl"), QStringLiteral("m3u"),
                                           QStringLiteral("m3u8"), QStringLiteral("pls"),
                                           QStringLiteral("cue")};
        if (!info.isFile() || kLists.contains(kvl::GetFileExtension(name))) continue;
        Form1->AddFileToPlaylist(info.filePath());
        QCoreApplication::processEvents();
    }
}
