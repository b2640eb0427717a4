#pragma once
// The file types the main window's open-files dialog offers first: "All Supported Types", "Audio
// files" and "Video files". Their masks are the settings' mask lists as they were when options.ini
// was read, and again each time the settings window's "Add" button of a list confirms it; a list
// typed without "Add" reaches the scans and the players at once, but not the dialog.
#include <QString>

namespace kvl {

class OpenFileTypes {
public:
    void setVideoMasks(const QString& masks) { video_ = masks; }
    void setAudioMasks(const QString& masks) { audio_ = masks; }
    const QString& videoMasks() const { return video_; }
    const QString& audioMasks() const { return audio_; }
    // The dialog's filter, "name|masks" pairs joined by "|"; the first type holds both lists.
    QString filter() const;

private:
    QString video_ = QStringLiteral("*.avi; *.mkv");
    QString audio_ = QStringLiteral("*.mp3; *.flac");
};

}  // namespace kvl
