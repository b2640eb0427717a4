#pragma once
// Resuming the last item at start-up: the record the main window writes when it closes
// ([Video] Resume and the section [PlaybackPos]: File, Time in whole seconds, Pl and PlPos, the
// playing playlist and its entry), read back and played from where it stopped.
//
// The position is sought through the engine that opened the item (seconds on an audio channel,
// 100-ns units on the video engine), whatever "Enable" of the audio engine says now, so a video
// resumes at its time as an audio file does. A record that no longer fits (a file that is gone, a
// playlist or entry past the end) opens nothing it should not and indexes nothing out of range;
// a Time edited by hand (far past the end, negative, not a number) is read as storedSeconds()
// reads it.
#include <QString>
#include <optional>

namespace kvl {

class IniFile;
class PlaylistTabs;
class Transport;

struct ResumeRecord {
    QString file;
    qint64 seconds = 0;
    int playlist = -1;
    int entry = -1;
};

// The record, when [Video] Resume is on and [PlaybackPos] holds at least one key.
std::optional<ResumeRecord> readResumeRecord(const IniFile& ini);

// Starts the record's item and seeks it; when the playlist and entry lie within the tabs, they
// become the playing ones. False when the item did not start (nothing else changes then).
bool resumePlayback(Transport& transport, PlaylistTabs& tabs, const ResumeRecord& record);

}  // namespace kvl
