/*
 * Calls failWritesPastFileSizeLimit before runPlayer, whose result becomes the exit code.
 */
#include "platform/core/FileReplacement.h"
#include "player/shell/Startup.h"

int main(int argc, char** argv) {
    kvl::failWritesPastFileSizeLimit();
    return kvl::runPlayer(argc, argv);
}
