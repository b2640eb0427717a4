/* A shared object with start-up code and no plug-in entry point. */
#define PLUGIN_NAME "noentry"
#include "PluginLog.h"

__attribute__((visibility("default"))) int somethingElse(void) {
    return 1;
}
