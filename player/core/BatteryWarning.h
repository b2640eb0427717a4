#pragma once
// What one tick of the battery monitor does, from the charge, the threshold and the settings.
// The warning comes below the threshold plus 5 points, the stop of a video item below the
// threshold; both comparisons are strict, and 255 (no battery) does nothing. On mains power the
// battery is not draining, so no video is stopped (the warning still says how low it is).
#include <QString>

namespace kvl::battery {

inline constexpr int kNoBattery = 255;
inline constexpr int kWarningMargin = 5;
inline constexpr int kMinThreshold = 3;
inline constexpr int kMaxThreshold = 25;  // its warning level is the slider's end, 30

struct TickInput {
    int percent = kNoBattery;
    bool acOnline = false;
    int threshold = kMinThreshold;
    bool warningOn = false;
    bool videoOpen = false;
};

struct TickActions {
    bool warn = false;
    bool stop = false;
};

constexpr TickActions tick(const TickInput& in) {
    if (in.percent == kNoBattery) return {};
    return {in.warningOn && in.percent < in.threshold + kWarningMargin,
            in.videoOpen && !in.acOnline && in.percent < in.threshold};
}

// The threshold the slider keeps: a position whose warning level would reach the slider's end
// goes back to 25.
constexpr int keptThreshold(int position) {
    return position + kWarningMargin >= 30 ? kMaxThreshold : position;
}

inline QString warningText(int threshold) {
    return QStringLiteral("The battery capacity is less than %1 percent")
        .arg(threshold + kWarningMargin);
}

inline QString percentText(int value) {
    return QString::number(value) + QStringLiteral(" %");
}

}  // namespace kvl::battery
