// Fuzzes the text decoder with default detection: any bytes decode without a crash, what is
// detected matches the bytes, and lines written back (as UTF-8, or as the bytes a line was read
// from) read back as the same lines.
#include <QByteArray>
#include <QStringList>
#include <cstddef>
#include <cstdint>

#include "platform/core/TextFile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    kvl::TextEncoding detected = kvl::TextEncoding::Utf8;
    kvl::TextsAsRead asRead;
    const QString text = kvl::decodeText(bytes, &detected, &asRead);
    switch (detected) {
        case kvl::TextEncoding::Utf8:
            if (!kvl::isValidUtf8(bytes) || text.toUtf8() != bytes) __builtin_trap();
            break;
        case kvl::TextEncoding::Windows1252:
            if (kvl::isValidUtf8(bytes) || text.size() > bytes.size()) __builtin_trap();
            break;
        default:
            break;
    }
    const QStringList lines = kvl::splitLines(text);
    for (const QString& line : lines) {
        if (line.contains(QLatin1Char('\r')) || line.contains(QLatin1Char('\n'))) __builtin_trap();
    }
    // A lone surrogate (from UTF-16) has no UTF-8 form; everything else comes back as it was.
    if (text.isValidUtf16()) {
        const QByteArray written = kvl::encodeLines(lines, true, "\n");
        if (kvl::splitLines(kvl::decodeText(written)) != lines) __builtin_trap();
        const QByteArray asWasRead = kvl::encodeLines(lines, true, "\n", &asRead);
        if (kvl::splitLines(kvl::decodeText(asWasRead)) != lines) __builtin_trap();
    }
    return 0;
}
