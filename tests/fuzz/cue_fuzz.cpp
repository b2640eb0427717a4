// CUE sheets: the track entries, the audio file named and the count of FILE lines. Every entry
// points at the sheet, and a length is "mm:ss" or "-".
#include <QRegularExpression>

#include "player/core/CueSheet.h"
#include "tests/fuzz/FuzzFile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const QRegularExpression length(QStringLiteral("^(\\d{2,}:\\d{2}|-)$"));
    const QString sheet = fuzzFile(data, size, "disc.cue");
    for (const bool normalize : {false, true}) {
        qint64 lastStart = -1;
        const std::vector<kvl::PlaylistEntry> entries =
            kvl::ParseCueSheet(sheet, &lastStart, normalize);
        for (const kvl::PlaylistEntry& e : entries) {
            if (e.Path != sheet) __builtin_trap();
            if (!e.Duration.isEmpty() && !length.match(e.Duration).hasMatch()) __builtin_trap();
        }
        (void)kvl::GetCueAudioFile(sheet, normalize);
    }
    const int files = kvl::countCueFileLines(sheet);
    if (files < 0 || files > 2) __builtin_trap();
    return 0;
}
