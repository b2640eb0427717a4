// needlegauge, the needle level meter.
#include "tools/needlegauge/Needlegauge.h"

int main(int argc, char** argv) {
    return needlegauge::runNeedlegauge(argc, argv);
}
