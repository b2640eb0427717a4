// framesmith, the video converter.
#include "converters/ConverterStartup.h"
#include "platform/core/FileReplacement.h"

int main(int argc, char** argv) {
    kvl::failWritesPastFileSizeLimit();
    return kvl::converter::runConverter(kvl::converter::ConverterKind::Video, argc, argv);
}
