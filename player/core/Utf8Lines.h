#pragma once
// Walking the lines of UTF-8 text in place, without making a string of any line. Lines end at
// CR LF, LF or a lone CR; a line end at the very end makes no empty last line.
#include <QtGlobal>

namespace kvl {

// Calls line(index, begin, end) for every line.
template <typename Line>
void forEachUtf8Line(const char* p, const char* end, Line line) {
    for (qsizetype n = 0; p < end; ++n) {
        const char* stop = p;
        while (stop < end && *stop != '\n' && *stop != '\r') ++stop;
        line(n, p, stop);
        p = stop;
        if (p < end) p += (*p == '\r' && p + 1 < end && p[1] == '\n') ? 2 : 1;
    }
}

}  // namespace kvl
