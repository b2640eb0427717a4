/*
 * Stateless rules for the tray, captions and info bar: results depend on the arguments alone, so
 * callers keep the elapsed time and the caption reached so far.
 */
#include "player/core/TrayAndPopupBehaviour.h"

namespace kvl::popups {

TrayAction trayAction(int index) {
    if (index < 0 || index > static_cast<int>(TrayAction::MuteUnmute)) return TrayAction::Disable;
    return static_cast<TrayAction>(index);
}

bool balloonExpired(int elapsedMs, int delayMs) {
    return elapsedMs >= delayMs;
}

QString menuCaption(const QString& caption) {
    QString text = caption;
    return text.replace(QLatin1Char('&'), QStringLiteral("&&"));
}

// Feed each result back in to scroll: at text width 200, a 249-pixel window turns "abc" into
// "bca", while 250 leaves it.
QString rotatedCaption(const QString& caption, int windowWidth, int textWidth) {
    if (caption.isEmpty() || windowWidth >= textWidth + 50) return caption;
    return caption.mid(1) + caption.left(1);
}

std::optional<int> infoBarHideInterval(int delayMs) {
    if (delayMs <= 0) return std::nullopt;
    return delayMs;
}

}  // namespace kvl::popups
