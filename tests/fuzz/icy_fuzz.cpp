// A stream's reply body, ICY headers and metadata as the radio shows them. The first byte chooses
// how the body is coded (chunked or not, a metadata interval); the bytes up to the first zero are
// then the body, those up to the next zero the header lines (one a line, as the server sent them),
// those up to the next zero a metadata block, and the rest Ogg comments separated by zeros. The
// body decoder never gives more sound than it was given; the station lines shown are header lines
// of their kind; a title comes from a block exactly when it holds the title marker.
#include <algorithm>

#include "platform/audio/NetHttp.h"
#include "tests/fuzz/FuzzInput.h"
#include "tools/klvRadio/RadioText.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const FuzzInput in(data, size);
    if (in.bytes.isEmpty()) return 0;
    const unsigned char mode = static_cast<unsigned char>(in.bytes[0]);
    const QList<QByteArray> parts = in.bytes.mid(1).split('\0');

    const QByteArray body = parts.value(0);
    kvl::audio::HttpBodyDecoder decoder((mode & 1) != 0, (mode & 2) ? body.size() / 2 : -1,
                                        (mode >> 2) % 17);
    QByteArray sound;
    // Handed over in pieces of a size the input chooses, as a connection delivers them.
    const qsizetype piece = 1 + (mode >> 4);
    for (qsizetype at = 0; at < body.size(); at += piece) {
        if (!decoder.feed(body.constData() + at, std::min(piece, body.size() - at), &sound)) break;
    }
    if (sound.size() > body.size()) __builtin_trap();

    QList<QByteArray> headers;
    for (const QByteArray& line : parts.value(1).split('\n')) {
        if (!line.isEmpty()) headers.append(line);
    }
    const klvRadio::HeaderLines shown = klvRadio::headerLines(headers);
    if (shown.name && !shown.name->startsWith(QStringLiteral("icy-name:"), Qt::CaseInsensitive))
        __builtin_trap();
    if (shown.url && !shown.url->startsWith(QStringLiteral("icy-url:"), Qt::CaseInsensitive))
        __builtin_trap();

    const QByteArray metadata = parts.value(2);
    const std::optional<QString> title = klvRadio::titleFromMetadata(metadata);
    if (title.has_value() != metadata.contains("StreamTitle='")) __builtin_trap();
    if (title && title->size() > metadata.size()) __builtin_trap();

    klvRadio::titleFromOggComments(parts.mid(3));
    return 0;
}
