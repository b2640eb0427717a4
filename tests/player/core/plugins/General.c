/* A general-purpose plug-in that records its init, config and quit. Built also with
 * RECORD_VERSION set to another version, and with NO_FUNCTIONS (no description, no functions). */
#define PLUGIN_NAME "general"
#include <stddef.h>

#include "PluginLog.h"
#include "platform/loader/WinampGeneral.h"

#ifndef RECORD_VERSION
#define RECORD_VERSION KVL_GENERAL_PLUGIN_VERSION
#endif

#ifdef NO_FUNCTIONS
static KvlGeneralPlugin plugin = {RECORD_VERSION, NULL, NULL, NULL, NULL, NULL, NULL};
#else
static int init(void) {
    pluginLog("init");
    return 0;
}
static void config(void) {
    pluginLog("config");
}
static void quit(void) {
    pluginLog("quit");
}
static KvlGeneralPlugin plugin = {RECORD_VERSION, "Recorder", init, config, quit, NULL, NULL};
#endif

__attribute__((visibility("default"))) KvlGeneralPlugin* winampGetGeneralPurposePlugin(void) {
    return &plugin;
}
