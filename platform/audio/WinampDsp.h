/* Modules of Winamp-style DSP plug-ins: the records such a shared object exports through its entry
 * point "winampDSPGetHeader2", declared here in our own words. A module changes 16-bit interleaved
 * samples in place and returns the number of frames it gives back. */
#ifndef KVL_WINAMP_DSP_H
#define KVL_WINAMP_DSP_H

#ifdef __cplusplus
extern "C" {
#endif

typedef struct KvlDspModule {
    char* description;
    void* hwndParent;   /* the window the module may own; set by the host */
    void* hDllInstance; /* the shared object's handle; set by the host */
    void (*Config)(struct KvlDspModule* self);
    int (*Init)(struct KvlDspModule* self);
    int (*ModifySamples)(struct KvlDspModule* self, short* samples, int numsamples, int bps,
                         int nch, int srate);
    void (*Quit)(struct KvlDspModule* self);
    void* userData;
} KvlDspModule;

typedef struct KvlDspHeader {
    int version; /* 0x20 */
    char* description;
    KvlDspModule* (*getModule)(int index); /* NULL past the last module */
} KvlDspHeader;

typedef KvlDspHeader* (*KvlDspGetHeader)(void);

#define KVL_DSP_ENTRY_POINT "winampDSPGetHeader2"
#define KVL_DSP_HEADER_VERSION 0x20

#ifdef __cplusplus
}
#endif

#endif
