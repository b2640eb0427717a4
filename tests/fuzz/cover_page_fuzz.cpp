// The cover downloader's result page: the scan for picture addresses ends on any page, each step
// moves on, and every address is an http address whose last four characters are its extension.
#include "tests/fuzz/FuzzInput.h"
#include "tools/sleevefetch/CoverRules.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const FuzzInput in(data, size);
    const QString page = sleevefetch::resultPageText(in.bytes);
    qsizetype from = 0;
    while (const std::optional<sleevefetch::CoverAddress> found =
               sleevefetch::nextCoverAddress(page, from)) {
        if (found->next <= from || found->next > page.size()) __builtin_trap();
        if (!found->url.startsWith(QLatin1String("http://")) ||
            found->extension != found->url.right(4).toLower())
            __builtin_trap();
        from = found->next;
    }
    return 0;
}
