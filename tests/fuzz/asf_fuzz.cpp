// ASF header objects: content description, extended content description, file properties.
#include "player/tags/Asffilestags.h"
#include "tests/fuzz/FuzzInput.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzInput in(data, size);
    kvl::ASFfile asf;
    asf.readAsf(in.device);
    if (asf.Duration < 0) __builtin_trap();
    return 0;
}
