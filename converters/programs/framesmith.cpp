// framesmith, the video converter.
#include "converters/ConverterStartup.h"

int main(int argc, char** argv) {
    return kvl::converter::runConverter(kvl::converter::ConverterKind::Video, argc, argv);
}
