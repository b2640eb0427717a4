#pragma once
// The rules of the tray icon, the tray popups, the mini player and the info bar that do not need a
// window: what a tray click runs, when the balloon ends, how the mini player's caption rotates and
// where a click on its seek bar seeks, and how the info bar fades in.
#include <QString>
#include <optional>

namespace kvl::popups {

// The actions a tray-icon button can run, in the order of the settings' lists.
enum class TrayAction {
    Disable,
    PlayPause,
    FileProperties,
    Restore,
    VolumeControl,
    NextTrack,
    ShowTrackInfo,
    PreviousTrack,
    MuteUnmute,
};
// The action at a list index; an index outside the list does nothing.
TrayAction trayAction(int index);

// The balloon ends once `elapsedMs` has reached the delay (a delay that is not a whole number of
// seconds ends at the tick after it).
bool balloonExpired(int elapsedMs, int delayMs);

// A tab or favorite caption as a menu item's text: "&" shown as itself, not as a mnemonic.
QString menuCaption(const QString& caption);

// The mini player's scrolling caption after one step: the first character moves to the end while
// the window is narrower than the text plus 50 pixels; otherwise it stays.
QString rotatedCaption(const QString& caption, int windowWidth, int textWidth);

// The info bar's hide delay as a timer interval; nothing for 0, which means "never hide".
std::optional<int> infoBarHideInterval(int delayMs);

// The info bar's fade: the alpha at show, the alpha after one step from `opacity`, and whether the
// fade stops there for the final opacity `target`.
constexpr int kInfoBarStartAlpha = 10;
constexpr int kInfoBarFadeStep = 5;
inline bool fadeDone(int alpha, int target) {
    return alpha >= target;
}

}  // namespace kvl::popups
