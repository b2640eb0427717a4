#pragma once
// The presets file of a converter (framesmith.ini, conv.ini in the data folder):
//   [parameters]  "0", "1", ... = the preset texts in list order
//   [index]       ind = the selected preset, -1 for none
// A value that the INI rules would change on reading (blanks at either end, or a text in double
// quotes) is written inside one more pair of quotes, so every preset reads back as it was saved.
#include <QString>
#include <QStringList>

namespace kvl::converter {

struct ConverterPresets {
    QStringList items;
    int selected = -1;  // -1: nothing selected
};

// Reads keys "0" to "n-1" (n = the number of keys in [parameters]; a missing key gives an empty
// item), then any further numbered keys in number order, so no preset of the file is lost.
// A selected index outside the list becomes -1. A missing file gives no presets.
ConverterPresets loadPresets(const QString& path);
// Creates the data folder (and its Playlistsdata folder) when missing; false when the file could
// not be written.
bool savePresets(const QString& path, const ConverterPresets& presets);

}  // namespace kvl::converter
