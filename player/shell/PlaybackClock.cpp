// What the main window shows of the playback clock (the time label), and the choices of the
// "Miscellaneous" menu that the clock applies at the end of an item ("Demo Mode", "After
// Playback"), handed to the transport as they change.
#include <QAction>
#include <QLabel>

#include "player/core/PlaybackArithmetic.h"
#include "player/core/Transport.h"
#include "player/shell/Kelvoplayer.h"

void TForm1::showClockText(const QString& text) {
    // The time label belongs to the seek bar, once that is built.
    if (auto* label = findChild<QLabel*>(QStringLiteral("Label1"))) label->setText(text);
}

void TForm1::sendDemoSeconds() {
    int seconds = 0;
    for (size_t k = 0; k < DemoModeItems.size(); ++k) {
        if (DemoModeItems[k] && DemoModeItems[k]->isChecked()) {
            seconds = kvl::kDemoSeconds[k];
            break;
        }
    }
    transport().setDemoSeconds(seconds);
}

void TForm1::sendAfterPlayback() {
    for (size_t k = 0; k < AfterPlaybackItems.size(); ++k) {
        if (AfterPlaybackItems[k] && AfterPlaybackItems[k]->isChecked()) {
            transport().setAfterPlayback(static_cast<kvl::Transport::AfterPlayback>(k));
            return;
        }
    }
}
