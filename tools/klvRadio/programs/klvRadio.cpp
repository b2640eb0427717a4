// klvRadio, the internet radio.
#include "tools/klvRadio/RadioStartup.h"

int main(int argc, char** argv) {
    return klvRadio::runRadio(argc, argv);
}
