#pragma once
// The volume level's arithmetic and the volume buttons' mouse handling. The level is an integer
// from 0 to 100 × the volume sensitivity, kept in the Tag of TForm1::ToolButton21.
#include <QString>

class TForm1;

namespace kvl {

// One step from level in the direction, clamped to 0..maximum.
int steppedLevel(int level, bool up, int step, int maximum);
// The video engine's volume for a level: hundredths of a decibel, -10000 for silence.
int playerVolumeFor(int level, int sensitivity);
// "75.00%" for level 75 at sensitivity 1 (and for 150 at sensitivity 2).
QString volumeText(int level, int sensitivity);
// Mouse presses, releases, entering and leaving on the two volume buttons.
void installVolumeButtonFilters(TForm1* form);

}  // namespace kvl
