// tonesmith, the audio converter.
#include "converters/ConverterStartup.h"
#include "platform/core/FileReplacement.h"

int main(int argc, char** argv) {
    kvl::failWritesPastFileSizeLimit();
    return kvl::converter::runConverter(kvl::converter::ConverterKind::Audio, argc, argv);
}
