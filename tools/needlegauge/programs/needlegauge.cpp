// needlegauge, the needle level meter.
#include "tools/needlegauge/Needlegauge.h"

#include "platform/core/FileReplacement.h"

int main(int argc, char** argv) {
    kvl::failWritesPastFileSizeLimit();
    return needlegauge::runNeedlegauge(argc, argv);
}
