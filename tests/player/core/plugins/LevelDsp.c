/* An effect plug-in that sets every sample to a quarter of full scale, so that what is played
 * shows it. */
#define PLUGIN_NAME "level"
#include <stddef.h>

#include "PluginLog.h"
#include "platform/audio/WinampDsp.h"

static void config(KvlDspModule* self) {
    (void)self;
    pluginLog("config");
}

static int init(KvlDspModule* self) {
    (void)self;
    pluginLog("init");
    return 0;
}

static int modify(KvlDspModule* self, short* samples, int frames, int bps, int nch, int srate) {
    (void)self;
    (void)bps;
    (void)srate;
    for (int i = 0; i < frames * nch; ++i) samples[i] = 8192;
    return frames;
}

static void quit(KvlDspModule* self) {
    (void)self;
    pluginLog("quit");
}

static KvlDspModule module = {"Quarter level", NULL, NULL, config, init, modify, quit, NULL};

static KvlDspModule* getModule(int index) {
    return index == 0 ? &module : NULL;
}

static KvlDspHeader header = {KVL_DSP_HEADER_VERSION, "Quarter level plug-in", getModule};

__attribute__((visibility("default"))) KvlDspHeader* winampDSPGetHeader2(void) {
    return &header;
}
