// Loading SubRip subtitles and showing the current cue in the subtitle window.
#include <QLabel>

#include "platform/core/TextFile.h"
#include "platform/dialogs/MainWindow.h"
#include "platform/dialogs/MessageBox.h"
#include "player/core/Options.h"
#include "player/core/Transport.h"
#include "player/playback/FullscreenWindow.h"
#include "player/playback/SubtitleWindow.h"
#include "player/shell/Kelvoplayer.h"
#include "player/shell/VideoArea.h"

namespace kvl::shell {

void VideoArea::setupSubtitles() {
    OpenDialog2.DefaultExt = QStringLiteral("srt");
    // Every tick of the clock and every change of the offset choose the cue again. The position
    // is taken in milliseconds, so items of both engines give whole seconds alike.
    connect(&transport(), &Transport::positionChanged, this, &VideoArea::showSubtitleAt);
    connect(&options(), &kvl::Options::changed, this, [this](kvl::OptionId id) {
        if (id == kvl::OptionId::subtitleOffset) showSubtitleAt();
    });
}

namespace {

// The subtitles stay above the full-screen window while it shows, else above the main window.
void followFullscreen(const Windows& windows, QWidget* form) {
    TForm6* subtitles = windows.subtitles();
    if (!subtitles) return;
    TForm8* fullscreen = windows.fullscreen();
    subtitles->setOwner(fullscreen && fullscreen->isVisible() ? static_cast<QWidget*>(fullscreen)
                                                              : form);
}

}  // namespace

void VideoArea::showSubtitleAt() {
    if (!SubtitlesLoaded || !windows_.subtitles() || !ShowSubtitles2 ||
        !ShowSubtitles2->isChecked())
        return;
    if (windows_.subtitles()->isVisible()) followFullscreen(windows_, &form_);
    if (SubtitleCues.isEmpty()) return;
    const qint64 ms = transport().positionMs();
    const qint64 second = ms < 0 ? 0 : ms / 1000;
    const int i = kvl::subtitleCueAt(SubtitleCues, second, options().subtitleOffset());
    windows_.subtitles()->showCue(i < 0 ? QString() : SubtitleCues[i].text);
}

void VideoArea::LoadSubtitles3Click() {
    if (!OpenDialog2.execute(&form_)) return;
    QList<kvl::SubtitleCue> cues;
    switch (kvl::loadSubRipFile(OpenDialog2.FileName, cues)) {
        case kvl::SubRipLoad::Loaded:
            break;
        case kvl::SubRipLoad::Unreadable:
            return;
        case kvl::SubRipLoad::TooLarge:
            // The subtitles loaded before stay.
            kvl::showMessageBox(&form_,
                                kvl::tooLargeText(QStringLiteral("subtitle file"),
                                                  OpenDialog2.FileName, kvl::kMaxSubRipBytes),
                                QString(), kvl::MB_OK | kvl::MB_ICONERROR);
            return;
    }
    SubtitleCues = cues;
    SubtitlesLoaded = true;
    showSubtitleAt();
    if (ShowSubtitles2 && ShowSubtitles2->isChecked()) ShowSubtitles2Click();
}

void VideoArea::ShowSubtitles2Click() {
    if (!windows_.subtitles() || !ShowSubtitles2) return;
    if (!ShowSubtitles2->isChecked()) {
        windows_.subtitles()->hide();
        return;
    }
    // Centred on the main window the first time it shows.
    if (!SubtitleWindowPlaced) {
        kvl::centreOn(windows_.subtitles(), &form_);
        SubtitleWindowPlaced = true;
    }
    followFullscreen(windows_, &form_);
    windows_.subtitles()->show();
    windows_.subtitles()->raise();
}

}  // namespace kvl::shell
