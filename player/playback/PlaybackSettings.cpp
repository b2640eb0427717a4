/*
 * Collects the playback options into one struct. playbackSettings() asks the function installed
 * through setPlaybackSettingsSource() if there is one, and otherwise copies the state of the
 * settings window's controls. Nothing is cached, and the caller holds a snapshot that later
 * changes in the window do not touch. Reading widgets ties the default path to the GUI thread.
 */
#include "player/playback/PlaybackSettings.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QSpinBox>

#include "platform/core/Paths.h"
#include "player/settings/Settings.h"

namespace kvl {
namespace {

std::function<PlaybackSettings()>& source() {
    static std::function<PlaybackSettings()> s;
    return s;
}

// A missing control leaves the value alone, so the default from the struct stands; the overloads
// below do the same.
void read(const QCheckBox* box, bool& value) {
    if (box) value = box->isChecked();
}
void read(const QSpinBox* box, int& value) {
    if (box) value = box->value();
}
void read(const QLineEdit* edit, QString& value) {
    if (edit) value = edit->text();
}

PlaybackSettings fromSettingsWindow() {
    PlaybackSettings s;
    // Stays only while the window or its Edit17 is missing; otherwise the text of Edit17 replaces
    // it below.
    s.logoPath = QDir(executableFolder()).filePath(QStringLiteral("logo.png"));
    const TForm3* f = Form3;
    if (!f) return s;
    read(f->UseBASS, s.useEngine);
    if (f->ComboBox12) s.outputDevice = f->ComboBox12->currentIndex();
    read(f->CheckBox79, s.floatOutput);
    read(f->SWM, s.softwareMixing);
    read(f->CheckBox97, s.dsdOverPcm);
    read(f->CheckBox81, s.effects);
    read(f->CheckBox85, s.dsp);
    read(f->UpDown1, s.volumeSensitivity);
    read(f->UpDown7, s.volumeStep);
    read(f->CheckBox38, s.systemVolume);
    read(f->CheckBox7, s.showHint);
    read(f->CheckBox57, s.popupVolume);
    read(f->CheckBox70, s.skipFailed);
    read(f->CheckBox95, s.mlpLength);
    read(f->CheckBox5, s.videoEqualizer);
    read(f->Edit3, s.infoBarFormat);
    read(f->Edit2, s.trayFormat);
    read(f->CheckBox64, s.statusBarTitle);
    read(f->CheckBox19, s.showInfoBar);
    read(f->CheckBox53, s.infoBarNotFullscreen);
    read(f->CheckBox26, s.fullscreenTopBar);
    read(f->CheckBox8, s.balloon);
    read(f->CheckBox25, s.scrollTitles);
    read(f->CheckBox44, s.showCover);
    read(f->CheckBox46, s.coverOnSelect);
    read(f->Edit17, s.logoPath);
    return s;
}

}  // namespace

PlaybackSettings playbackSettings() {
    return source() ? source()() : fromSettingsWindow();
}

void setPlaybackSettingsSource(std::function<PlaybackSettings()> s) {
    source() = std::move(s);
}

}  // namespace kvl
