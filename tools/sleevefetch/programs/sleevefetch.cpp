// sleevefetch, the cover-art downloader.
#include "tools/sleevefetch/SleevefetchStartup.h"

int main(int argc, char** argv) {
    return sleevefetch::runSleevefetch(argc, argv);
}
