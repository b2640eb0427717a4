// SubRip files: any bytes decode and parse into cues that end after they start and whose text is
// one line, and the cue chosen at a cue's own start, at either end of the offset's range, is that
// cue or an earlier one.
#include "player/core/SubRip.h"
#include "tests/fuzz/FuzzInput.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const FuzzInput in(data, size);
    const QList<kvl::SubtitleCue> cues = kvl::parseSubRip(kvl::decodeSubtitleText(in.bytes));
    for (qsizetype i = 0; i < cues.size(); ++i) {
        const kvl::SubtitleCue& cue = cues[i];
        if (cue.start < 0 || cue.start >= cue.end) __builtin_trap();
        if (cue.text.contains(QLatin1Char('\n')) || cue.text.contains(QLatin1Char('\r')))
            __builtin_trap();
        for (const int offset : {-1800, 1800}) {
            const int shown = kvl::subtitleCueAt(cues, qint64(cue.start) + offset, offset);
            if (shown < 0 || shown > i) __builtin_trap();
        }
    }
    return 0;
}
