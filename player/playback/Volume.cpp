/*
 * Turns button presses, timer ticks and directly set levels into one stored volume level and
 * passes it to whatever is playing. The state lives in widget tags: ToolButton21 holds the level,
 * ToolButton20 the direction (1 is up) and Timer3 the ticks since a button went down. SetVolume
 * takes one step from these and SetVolumeLevel stores a given level; both then call ApplyVolume,
 * which alone talks to the engines, the label and the hint. The direction must therefore be set
 * before SetVolume runs.
 */
#include "player/playback/Volume.h"

#include <QAction>
#include <QApplication>
#include <QEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QScreen>
#include <QTimer>
#include <QToolBar>

#include "platform/audio/AudioEngine.h"
#include "platform/audio/OutputDevices.h"
#include "player/core/Options.h"
#include "player/playback/StartPlayback.h"
#include "player/playback/VideoBridge.h"
#include "player/playback/VolumePopup.h"
#include "player/shell/Kelvoplayer.h"

namespace kvl {

int steppedLevel(int level, bool up, int step, int maximum) {
    // Only the bound in the direction of travel is applied: 98 up by 5 with a maximum of 100 gives
    // 100, and 3 down by 5 gives 0.
    return up ? std::min(level + step, maximum) : std::max(level - step, 0);
}

int playerVolumeFor(int level, int sensitivity) {
    const int maximum = 100 * sensitivity;
    // Level 75 at sensitivity 1 gives (75 - 100) * 50 = -1250, or -12.5 dB; level 150 at
    // sensitivity 2 gives (150 - 200) * 25, the same. The division is between integers, and
    // sensitivity must not be zero. Level 0 is handled apart because the formula alone would stop
    // at -5000.
    return level != 0 ? (level - maximum) * (50 / sensitivity) : -10000;
}

QString volumeText(int level, int sensitivity) {
    return QString::number(static_cast<double>(level) / sensitivity, 'f', 2) + QLatin1Char('%');
}

namespace {

class VolumeButtonFilter : public QObject {
public:
    // The form is the parent and so deletes the filter.
    VolumeButtonFilter(TForm1* form, bool up) : QObject(form), form_(form), up_(up) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        switch (event->type()) {
            case QEvent::MouseButtonPress:
                form_->VolumeButtonMouseDown(
                    up_, static_cast<QMouseEvent*>(event)->button() == Qt::RightButton);
                break;
            case QEvent::MouseButtonRelease:
            // Leaving the button also ends the repeat, as a release does.
            case QEvent::Leave:
                form_->VolumeButtonMouseUp();
                break;
            case QEvent::Enter:
                if (options().popupVolume() && Form20) Form20->showAt(form_, false);
                break;
            default:
                break;
        }
        // The event is passed on, so the tool button still sees the press and release and can
        // produce its click.
        return QObject::eventFilter(watched, event);
    }

private:
    TForm1* form_;
    bool up_;
};

}  // namespace

void installVolumeButtonFilters(TForm1* form) {
    for (auto [action, up] :
         {std::pair{form->ToolButton21, true}, std::pair{form->ToolButton20, false}}) {
        // An action that is not in this toolbar has no widget and gets no filter.
        if (QWidget* button = form->ToolBar2->widgetForAction(action)) {
            button->installEventFilter(new VolumeButtonFilter(form, up));
        }
    }
}

}  // namespace kvl

namespace {

void replaceHintWindow(TForm1* form) {
    delete form->HintWindow;
    form->HintWindow = new QLabel(nullptr, Qt::ToolTip);
    QFont font = form->HintWindow->font();
    font.setPointSize(12);
    form->HintWindow->setFont(font);
}

int sensitivity() {
    // The lower bound keeps playerVolumeFor from dividing by zero; the upper one keeps its factor
    // at 5 or more.
    return std::clamp(kvl::options().volumeSensitivity(), 1, 10);
}

}  // namespace

void TForm1::SetVolume() {
    const kvl::Options& settings = kvl::options();
    const int maximum = 100 * sensitivity();
    setTag(ToolButton21, kvl::steppedLevel(volumeLevel(), tagOf(ToolButton20) == 1,
                                           std::clamp(settings.volumeStep(), 1, 10), maximum));
    ApplyVolume();
}

void TForm1::SetVolumeLevel(int level) {
    setTag(ToolButton21, std::clamp(level, 0, 100 * sensitivity()));
    ApplyVolume();
}

void TForm1::ApplyVolume() {
    const kvl::Options& settings = kvl::options();
    const int sens = sensitivity();
    const int maximum = 100 * sens;
    const int level = volumeLevel();
    PlayerVolume = level;
    // A level outside the range, such as 150 after the sensitivity has dropped to 1, reaches
    // neither engine, label nor hint.
    if (level < 0 || level > maximum) return;
    PlayerVolume = kvl::playerVolumeFor(level, sens);
    const float scalar = static_cast<float>(level) / static_cast<float>(maximum);
    if (settings.systemVolume()) {
        // The item plays at full volume; the desktop's default output takes the level.
        if (Player) {
            // Zero hundredths of a decibel means no attenuation. Without this, the item's own
            // volume and the desktop's would both lower the sound.
            kvl::video::setVolume(this, 0);
        } else if (AudioStream != 0) {
            kvl::audio::ChannelSetAttribute(AudioStream, kvl::audio::ATTRIB_VOL, 1.0f);
        }
        kvl::audio::setDefaultSinkVolume(scalar);
    } else if (Player) {
        kvl::video::setVolume(this, PlayerVolume);
    } else if (AudioStream != 0) {
        // The audio channel takes a linear share, 0.75 for level 75 of 100, whereas the video
        // engine takes decibels.
        kvl::audio::ChannelSetAttribute(AudioStream, kvl::audio::ATTRIB_VOL, scalar);
    }
    VolumeText = kvl::volumeText(level, sens);
    Label5->setText(VolumeText);
    // The hint replaces the label when that is switched off. It needs a HintWindow, which the
    // button handlers create beforehand; ApplyVolume makes none itself.
    if (!ShowVolume1->isChecked() && settings.showHints() && HintWindow) {
        HintWindow->setText(VolumeText);
        HintWindow->adjustSize();
        const QRect screen = QGuiApplication::primaryScreen()
                                 ? QGuiApplication::primaryScreen()->geometry()
                                 : QRect();
        const bool videoWindow = Fullscreen1 && tagOf(Fullscreen1) != 0;
        const QPoint at = videoWindow ? QPoint(screen.width() / 2 - 30, screen.height() / 2)
                                      : QPoint(x() + width() / 2 - 30, y() + height() / 2);
        HintWindow->move(at);
        HintWindow->show();
        // The restart gives the hint its full time again after each change, so it stays up during
        // a held button.
        Timer8->stop();
        Timer8->start();
    }
}

void TForm1::ToolButton21Click() {
    replaceHintWindow(this);
    setTag(ToolButton20, 1);
    SetVolume();
}

void TForm1::ToolButton20Click() {
    replaceHintWindow(this);
    setTag(ToolButton20, 0);
    SetVolume();
}

// The press itself changes no level: it records the direction and starts the repeat timer, and a
// short click gets its single step from the click handler.
void TForm1::VolumeButtonMouseDown(bool up, bool rightButton) {
    replaceHintWindow(this);
    Timer4->stop();
    setTag(ToolButton20, up ? 1 : 0);
    Timer3->start();
    setTag(ToolButton6, 0);
    kvl::setButtonImage(ToolButton6, 5);
    if (rightButton && Form20) Form20->showAt(this, true);
}

void TForm1::VolumeButtonMouseUp() {
    Timer3->stop();
    // The count goes back to zero so that the next press waits through the full delay again.
    setTag(Timer3, 0);
    if (kvl::options().scrollTitles()) Timer4->start();
}

void TForm1::Timer3Timer() {
    setTag(Timer3, tagOf(Timer3) + 1);
    // The first five ticks are ignored, so that a short click does not also repeat; from the sixth
    // on, each tick is a step.
    if (tagOf(Timer3) > 5) SetVolume();
}

void TForm1::Timer8Timer() {
    delete HintWindow;
    // ApplyVolume and replaceHintWindow test or delete this pointer, so it must not keep the old
    // address.
    HintWindow = nullptr;
    Timer8->stop();
}

void TForm1::ShowVolume1Click() {
    Label5->setVisible(ShowVolume1->isChecked());
}
