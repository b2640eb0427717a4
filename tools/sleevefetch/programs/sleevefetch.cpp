// sleevefetch, the cover-art downloader.
#include "platform/core/FileReplacement.h"
#include "tools/sleevefetch/SleevefetchStartup.h"

int main(int argc, char** argv) {
    // Called first, so that it precedes any file written by runSleevefetch.
    kvl::failWritesPastFileSizeLimit();
    return sleevefetch::runSleevefetch(argc, argv);
}
