#pragma once
// The folder-scan progress window (`TForm7`). An empty window until its own work fills it.
#include <QWidget>

namespace MediaInfoLib {
class MediaInfo;
}

class TForm7 : public QWidget {
    Q_OBJECT
public:
    explicit TForm7(QWidget* parent = nullptr);
    ~TForm7() override;

    // The one MediaInfo object of the run: made with this window at start-up, freed with it at
    // exit. Adding files and the file-information window borrow it on the user-interface thread.
    MediaInfoLib::MediaInfo* MediaInfoHandle = nullptr;

    // Scans folder and its subfolders, depth first in name order, and adds their files to the
    // current playlist. Until the scan with its own readers and file masks is built, each file
    // goes through TForm1::AddFileToPlaylist; playlist files and sheets in the folder are left
    // out, so a sheet that leads to a scan of its own folder is not read again.
    void ScanFolder(const QString& folder, int mode, qint64 minimumSize, const QString& customList);
};

extern TForm7* Form7;
