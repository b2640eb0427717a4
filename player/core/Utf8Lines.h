#pragma once
// Walking the lines of UTF-8 text in place, without making a string of any line. Lines end at
// CR LF, LF or a lone CR; a line end at the very end makes no empty last line.
#include <QtGlobal>
#include <cstdint>
#include <cstring>

namespace kvl {

// The first CR or LF at or after p, or end. ascii is cleared when a byte passed over has its top
// bit set (a line of plain ASCII needs no check of its UTF-8). Eight bytes are looked at a time.
inline const char* findLineEnd(const char* p, const char* end, bool* ascii) {
    constexpr std::uint64_t ones = 0x0101010101010101ull;
    constexpr std::uint64_t highs = 0x8080808080808080ull;
    std::uint64_t seen = 0;
    while (end - p >= 8) {
        std::uint64_t word;
        std::memcpy(&word, p, 8);
        const std::uint64_t lf = word ^ (ones * '\n');
        const std::uint64_t cr = word ^ (ones * '\r');
        // The lowest byte marked is the first CR or LF (marks above it may be false).
        const std::uint64_t marks = (((lf - ones) & ~lf) | ((cr - ones) & ~cr)) & highs;
        if (marks != 0) {
            const int bytes = __builtin_ctzll(marks) / 8;
            if (bytes > 0) seen |= word & (~0ull >> (64 - 8 * bytes));
            if (seen & highs) *ascii = false;
            return p + bytes;
        }
        seen |= word;
        p += 8;
    }
    if (seen & highs) *ascii = false;
    for (; p < end && *p != '\n' && *p != '\r'; ++p) {
        if (static_cast<unsigned char>(*p) >= 0x80) *ascii = false;
    }
    return p;
}

// Calls line(index, begin, end) for every line.
template <typename Line>
void forEachUtf8Line(const char* p, const char* end, Line line) {
    for (qsizetype n = 0; p < end; ++n) {
        bool ascii = true;
        const char* stop = findLineEnd(p, end, &ascii);
        line(n, p, stop);
        p = stop;
        if (p < end) p += (*p == '\r' && p + 1 < end && p[1] == '\n') ? 2 : 1;
    }
}

}  // namespace kvl
