#pragma once
// The rules of opening an item: which extensions the audio engine plays, the flags of its streams,
// where effect plug-ins are looked up, and the times of a CUE-sheet track. The transport applies
// them when it opens an item.
#include <QString>
#include <QStringList>
#include <array>

#include "player/core/Options.h"

namespace kvl {

// The extensions the audio engine opens, in the order they are compared; the last is the empty
// extension of a path without any ".".
constexpr std::array<const char*, 32> kEngineFormats = {
    "aiff", "aif", "mp3",  "mp2", "mp1",  "ogg", "oga", "wav", "aac", "m4a", "m4b",
    "ac3",  "ape", "flac", "fla", "mpc",  "spx", "tta", "wma", "wv",  "cue", "dsf",
    "dff",  "mid", "midi", "cda", "opus", "ofr", "ofs", "rmi", "kar", ""};
constexpr int kNotAnEngineFormat = 33;

// The index of an extension (lower case, no dot) in kEngineFormats; 33 when it is not there.
int engineFormatIndex(const QString& extension);
// The flags of a new stream: 32-bit output and software mixing from the settings, decoding for
// the mixer-fed outputs.
quint32 engineStreamFlags(const Options& settings, bool mixerOutput);

// Whole seconds of a "minutes:seconds[:frames]" text (an INDEX time or a Duration); the fields are
// split on ":", so times of 100 minutes and more read right. 0 for an empty or malformed text.
int minutesSecondsText(const QString& text);
struct CueTrackTimes {
    int start = 0;
    int length = 0;
};
// Finds "TRACK <track>" in the sheet's lines and the INDEX 01 line after it (the search stops at
// the sheet's end: no INDEX 01 gives start 0). Length comes from the entry's Duration text.
CueTrackTimes cueTrackTimes(const QStringList& sheet, const QString& track,
                            const QString& duration);
// The folders that hold effect plug-ins ("VSTeffects"), beside the program first, then in the data
// folder; never the current folder.
QStringList effectFolders();
// The effect files of those folders (shared objects), in the order they are attached; loading
// one checks it (platform/loader/PluginLibrary.h).
QStringList effectFiles();

}  // namespace kvl
