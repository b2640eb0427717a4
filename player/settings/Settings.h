#pragma once
// The settings window (`TForm3`): its controls hold the player's settings at run time and
// options.ini keeps them between runs. Until its pages are built it carries the settings and
// run-time state that the rest of the player reads, with their defaults.
#include <QStringList>
#include <QWidget>

class QCheckBox;

class TForm3 : public QWidget {
    Q_OBJECT
public:
    explicit TForm3(QWidget* parent = nullptr);

    // "Remember the play position " ([Video] Resume).
    QCheckBox* CheckBox23 = nullptr;
    // "Autosave playlists" ([Playlist] Autosave), mirrored into TForm1::AutosavePlaylists.
    QCheckBox* CheckBox47 = nullptr;
    // "Enable" ([Audio] UseBASS): audio files play through the audio engine.
    QCheckBox* UseBASS = nullptr;

    QStringList Messages;   // the 20 localised message strings
    QString CurrentFile;    // the path now playing
    qint64 PlayedTimeMs = 0;
};

extern TForm3* Form3;
