#include "player/playback/PlaybackSettings.h"

#include <QCheckBox>
#include <QDir>

#include "platform/core/Paths.h"
#include "player/settings/Settings.h"

namespace kvl {
namespace {

std::function<PlaybackSettings()>& source() {
    static std::function<PlaybackSettings()> s;
    return s;
}

bool checked(const QCheckBox* box, bool fallback) {
    return box ? box->isChecked() : fallback;
}

PlaybackSettings fromSettingsWindow() {
    PlaybackSettings s;
    s.logoPath = QDir(executableFolder()).filePath(QStringLiteral("logo.png"));
    if (!Form3) return s;
    s.useEngine = checked(Form3->UseBASS, s.useEngine);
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
