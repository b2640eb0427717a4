#pragma once
// The folder-scan window (`TForm7`): shows the folder being entered and the number of entries
// added, offers "Abort", and runs the scan (FolderScanner) into the current playlist of the main
// window. It owns the scan's MediaInfo handle, which the file-information window borrows.
//
// Callers show the window before a scan and close it after (the CUE loader scans without it). A
// scan started while another runs (from the search dialog, Add Folder or a drop, while the first
// lets the event loop run) is refused. Hiding the window tells the main window (hidden), which
// then counts the playlist's entries again. "Include subfolders" and "Search new files" come from
// the search dialog through setScanChoices whenever they change there, and hold for every scan,
// wherever it was started.
#include <QWidget>

#include "player/core/Playlist.h"
#include "player/playlists/FolderScan.h"

class QLabel;
class QLineEdit;
class QPushButton;

namespace kvl {
class MediaInfo;
}

namespace kvl {
class PlayerContext;
}

class TForm7 : public QWidget {
    Q_OBJECT
public:
    explicit TForm7(kvl::PlayerContext& context, QWidget* parent = nullptr);
    ~TForm7() override;

    QLineEdit* Edit1 = nullptr;      // the folder being entered
    QLabel* Label1 = nullptr;        // number of entries added
    QPushButton* Button1 = nullptr;  // "Abort"

    QString CurrentPath;
    QString CurrentExtension;
    int LastBitrate = 0;
    bool AbortRequested = false;
    int FoundCount = 0;
    kvl::MediaInfo* MediaInfoHandle = nullptr;

    // Scans folder (mode -1 all, 1 video, 2 audio, 3 custom list) into the current playlist,
    // with the search dialog's choices last set and the duplicate setting and file masks of the
    // options store.
    void ScanFolder(const QString& folder, int mode, qint64 minimumSize, const QString& customList);
    bool scanRunning() const { return scanning_; }
    // Shows the window for a scan about to start, its count cleared.
    void showForScan();
    // The search dialog's "Include subfolders" and "Search new files"; until it sets them,
    // subfolders are included and every file is added.
    void setScanChoices(bool includeSubfolders, bool newFilesOnly);
    // How often a scan lets the event loop run (tests use 0: after every entry).
    int KeepAliveMs = kvl::FolderScanner::kKeepAliveMs;

    // Appends one entry to the current playlist as the main window's AppendTrack does, then
    // counts it (nothing without a current playlist).
    void AddTrack(const QString& title, const QString& artist, const QString& album,
                  const QString& track, const QString& year, qint64 seconds, const QString& genre,
                  int bitrate, const QString& fileName, const QString& path,
                  const QString& extension);
    static QString FormatDuration(qint64 seconds) { return kvl::FormatDuration(seconds); }

    // "Abort": the scan stops after the entry in hand; the window closes at once.
    void Button1Click();
    void FormShow();
    void FormHide();

    // The scan's settings as the search dialog and the options store hold them now.
    kvl::ScanOptions currentOptions(int mode, qint64 minimumSize, const QString& customList);

signals:
    void hidden();

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    bool scanning_ = false;
    bool includeSubfolders_ = true;
    bool newFilesOnly_ = false;

private:
    kvl::PlayerContext& ctx_;
};
