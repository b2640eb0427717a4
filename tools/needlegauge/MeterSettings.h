#pragma once
// needlegauge's settings, loaded at start and written at exit: needlegauge.ini in the data folder,
// section [needlegauge3], the keys xpos, ypos, width, topmost and device. A missing file or key
// keeps its default.
#include <QString>
#include <climits>

namespace needlegauge {

inline constexpr int kSystemChoosesPosition = INT_MIN;  // xpos 0x80000000
inline constexpr int kBaseWidth = 760;
inline constexpr int kBaseHeight = 240;

struct MeterSettings {
    int xpos = kSystemChoosesPosition;
    int ypos = 0;
    int width = kBaseWidth;  // client width; the height follows from it
    bool topmost = false;
    QString device;  // the chosen endpoint; empty for the default playback device
};

QString settingsPath();
MeterSettings LoadSettings(const QString& path = settingsPath());
bool SaveSettings(const MeterSettings& settings, const QString& path = settingsPath());

// The client height for a width: trunc(width x 240 / 760).
int meterHeightForWidth(int width);

}  // namespace needlegauge
