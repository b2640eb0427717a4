/* What the test plug-ins do is appended, one word a line, to the file named by the environment
 * variable KVL_TEST_PLUGIN_LOG, so that a test (or a player process it started) can read it. */
#ifndef KVL_TEST_PLUGIN_LOG_H
#define KVL_TEST_PLUGIN_LOG_H

#include <stdio.h>
#include <stdlib.h>

static void pluginLog(const char* word) {
    const char* path = getenv("KVL_TEST_PLUGIN_LOG");
    if (!path) return;
    FILE* f = fopen(path, "a");
    if (!f) return;
    fprintf(f, "%s %s\n", PLUGIN_NAME, word);
    fclose(f);
}

/* Runs when the library is opened, before any entry point is looked up. */
__attribute__((constructor)) static void pluginLoaded(void) {
    pluginLog("loaded");
}

#endif
