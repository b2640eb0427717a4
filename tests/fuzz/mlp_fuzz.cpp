// The MLP major-sync header.
#include <QByteArrayView>

#include "player/tags/Mlp.h"

// Input of any length, even none, must give zero or more; a negative bitrate traps.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const int kbits = kvl::mlpBitrateFromHeader(
        QByteArrayView(reinterpret_cast<const char*>(data), qsizetype(size)));
    if (kbits < 0) __builtin_trap();
    return 0;
}
