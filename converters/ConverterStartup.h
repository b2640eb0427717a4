#pragma once
// Start-up of a converter program: one converter of either kind at a time (a shared instance
// lock), started only with the argument "-start" (the player's way of starting it). Anything else
// ends at once with exit code 0 and shows no window.
#include "converters/ConverterKind.h"

namespace kvl::converter {

int runConverter(ConverterKind kind, int argc, char** argv);

}  // namespace kvl::converter
