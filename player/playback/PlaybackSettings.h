#pragma once
// The settings the audio path reads, gathered in one place. They live in the settings window's
// controls (`Form3`); playbackSettings() reads them there each time, so a change in the window
// applies to the next call. Tests put their own values in through setPlaybackSettingsSource().
#include <QString>
#include <functional>

namespace kvl {

struct PlaybackSettings {
    bool useEngine = true;        // UseBASS "Enable"
    int outputDevice = 0;         // ComboBox12, the selected output entry (-1 none)
    bool floatOutput = false;     // CheckBox79 "Use 32 bit output"
    bool softwareMixing = false;  // SWM "Software mixing"
    bool dsdOverPcm = false;      // CheckBox97 "DSD bitstream in DoP format"
    bool effects = false;         // CheckBox81 "VST"
    bool dsp = false;             // CheckBox85 "DSP"
    int volumeSensitivity = 1;    // UpDown1
    int volumeStep = 1;           // UpDown7
    bool systemVolume = false;    // CheckBox38 "System volume mode"
    bool showHint = true;         // CheckBox7 "Show hint"
    bool popupVolume = false;     // CheckBox57 volume popup on hover
    bool skipFailed = false;      // CheckBox70 "Play the next item when failed to play"
    bool mlpLength = false;       // CheckBox95 "Determine track length of mlp files"
    bool videoEqualizer = true;   // CheckBox5 "Equalizer" of the video path
    QString infoBarFormat = QStringLiteral("a% :: T% :: A%");  // Edit3
    QString trayFormat = QStringLiteral("a% - T%");            // Edit2
    bool statusBarTitle = true;         // CheckBox64 "Display currently playing track in statusbar"
    bool showInfoBar = false;           // CheckBox19 "Show info bar"
    bool infoBarNotFullscreen = false;  // CheckBox53 "Don't show in fullscreen mode"
    bool fullscreenTopBar = false;      // CheckBox26 "Fullscreen topbar"
    bool balloon = false;               // CheckBox8 "Show Balloon hint"
    bool scrollTitles = false;          // CheckBox25 marquee
    bool showCover = false;             // CheckBox44 "Show album cover art"
    bool coverOnSelect = false;         // CheckBox46 "Show cover when an item is selected"
    QString logoPath;                   // Edit17, the logo picture
    QString codecPage;                  // the address "Download codecs" opens
};

PlaybackSettings playbackSettings();
// Replaces where the settings come from (nullptr: the settings window again).
void setPlaybackSettingsSource(std::function<PlaybackSettings()> source);

}  // namespace kvl
