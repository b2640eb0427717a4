// klvRadio, the internet radio.
#include "platform/core/FileReplacement.h"
#include "tools/klvRadio/RadioStartup.h"

// The write-limit call goes first because runRadio returns only when the program is over.
int main(int argc, char** argv) {
    kvl::failWritesPastFileSizeLimit();
    return klvRadio::runRadio(argc, argv);
}
