/* General-purpose plug-ins: the record such a shared object gives back from its entry point
 * "winampGetGeneralPurposePlugin", declared here in our own words. The record belongs to the
 * plug-in; the host reads the description and the three functions, and writes the parent window
 * and the module before it calls init. Any function may be NULL: the host then skips that call. */
#ifndef KVL_WINAMP_GENERAL_H
#define KVL_WINAMP_GENERAL_H

#ifdef __cplusplus
extern "C" {
#endif

typedef struct KvlGeneralPlugin {
    int version; /* KVL_GENERAL_PLUGIN_VERSION; a record of another version is refused */
    char* description;
    int (*init)(void);
    void (*config)(void);
    void (*quit)(void);
    void* hwndParent;   /* the player's main window (its native window id); set by the host */
    void* hDllInstance; /* the shared object's handle from dlopen; set by the host */
} KvlGeneralPlugin;

typedef KvlGeneralPlugin* (*KvlGeneralGetPlugin)(void);

#define KVL_GENERAL_ENTRY_POINT "winampGetGeneralPurposePlugin"
#define KVL_GENERAL_PLUGIN_VERSION 0x10

#ifdef __cplusplus
}
#endif

#endif
