// A stream's ICY headers and metadata as the radio shows them. The bytes up to the first zero are
// the header text the stream reports, those up to the next zero a metadata block, and the rest Ogg
// comments separated by zeros. The header lines hold no line feed and no surrounding blanks; the
// station lines shown are header lines of their kind; a title comes from a block exactly when it
// holds the title marker.
#include "platform/audio/NetStream.h"
#include "tests/fuzz/FuzzInput.h"
#include "tools/klvRadio/RadioText.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const FuzzInput in(data, size);
    const QList<QByteArray> parts = in.bytes.split('\0');
    const QByteArray metadata = parts.value(1);

    const QList<QByteArray> headers = kvl::audio::icyHeaderLines(parts.value(0));
    for (const QByteArray& line : headers) {
        if (line.isEmpty() || line.contains('\n') || line != line.trimmed()) __builtin_trap();
    }
    const klvRadio::HeaderLines shown = klvRadio::headerLines(headers);
    if (shown.name && !shown.name->startsWith(QStringLiteral("icy-name:"), Qt::CaseInsensitive))
        __builtin_trap();
    if (shown.url && !shown.url->startsWith(QStringLiteral("icy-url:"), Qt::CaseInsensitive))
        __builtin_trap();

    const std::optional<QString> title = klvRadio::titleFromMetadata(metadata);
    if (title.has_value() != metadata.contains("StreamTitle='")) __builtin_trap();
    if (title && title->size() > metadata.size()) __builtin_trap();

    klvRadio::titleFromOggComments(parts.mid(2));
    return 0;
}
