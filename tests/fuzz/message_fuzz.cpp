// Fuzzes the window-message frame reader: the first two bytes choose where the rest is cut into
// three chunks, as they may arrive on a connection. Collected chunk by chunk, the request must be
// what decoding the same bytes at once gives, and a complete one must encode to those bytes.
#include <QByteArray>
#include <QByteArrayView>
#include <cstddef>
#include <cstdint>

#include "platform/messaging/WindowMessages.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 2) return 0;
    const QByteArray bytes(reinterpret_cast<const char*>(data) + 2, qsizetype(size - 2));
    const qsizetype first = std::min<qsizetype>(data[0], bytes.size());
    const qsizetype second = std::min<qsizetype>(first + data[1] * 8, bytes.size());
    kvl::RequestReader reader;
    reader.append(QByteArrayView(bytes).first(first));
    reader.append(QByteArrayView(bytes).sliced(first, second - first));
    const kvl::RequestReader::State state = reader.append(QByteArrayView(bytes).sliced(second));
    const std::optional<kvl::WindowMessage> whole = kvl::decodeRequest(bytes);
    const std::optional<kvl::WindowMessage> collected = reader.message();
    if ((state == kvl::RequestReader::State::Complete) != whole.has_value()) __builtin_trap();
    if (whole) {
        if (!collected || collected->message != whole->message ||
            collected->wParam != whole->wParam || collected->lParam != whole->lParam ||
            collected->dataWord != whole->dataWord || collected->data != whole->data ||
            kvl::encodeRequest(*whole) != bytes) {
            __builtin_trap();
        }
    } else if (collected) {
        __builtin_trap();
    }
    return 0;
}
