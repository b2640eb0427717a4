// The disc readers' functions (libdvdnav and libdvdread for DVD folders and images, libbluray for
// a Blu-ray folder's titles, libcdio for audio CDs and the eject fallback), forwarded to the
// libraries opened at the first call (see LateLibrary.h). Only a disc needs them.
#include <cdio/cdio.h>
#include <dvdnav/dvdnav.h>
#include <dvdread/dvd_reader.h>
#include <libbluray/bluray.h>

#include "platform/loader/LateLibraries.h"
#include "platform/loader/LateLibrary.h"

namespace {

// The list ends in nullptr because openAll is handed no count, so a new name goes before that last
// entry. Both libraries are listed since the DVD calls below are split between them: the dvdnav_
// functions go to libdvdnav, while DVDOpen, DVDDiscID and DVDClose go to libdvdread. The functions
// below pass the same macros to openLibrary; if the two places named different files, dvdLoaded
// would answer for a library the calls do not use.
constexpr const char* kDvdFiles[] = {KVL_DVDNAV_SONAME, KVL_DVDREAD_SONAME, nullptr};
// The bd_ functions forwarded below come from this library alone, so the DVD and CD libraries have
// no part in the Blu-ray answer.
constexpr const char* kBlurayFiles[] = {KVL_BLURAY_SONAME, nullptr};
// Kept apart from the other lists so that audio CDs and ejecting depend on libcdio only.
constexpr const char* kCdioFiles[] = {KVL_CDIO_SONAME, nullptr};

// A static inside a function is initialised once, on the first call, and C++ makes other threads
// that arrive meanwhile wait for it. The value openLibrary returned then is kept for the rest of
// the run, so later calls do not try again. The KVL_FORWARD lines below name this function as
// their first argument; renaming it means changing them too.
void* libdvdnav() {
    static void* const library = kvl::late::openLibrary(KVL_DVDNAV_SONAME);
    return library;
}
// Has a static of its own, initialised independently of the one in libdvdnav() and in either
// order, so DVDOpen can be called without any dvdnav_ call before it.
void* libdvdread() {
    static void* const library = kvl::late::openLibrary(KVL_DVDREAD_SONAME);
    return library;
}
// The static waits until control first reaches it; at namespace scope it would open the library at
// every program start, disc or no disc.
void* libbluray() {
    static void* const library = kvl::late::openLibrary(KVL_BLURAY_SONAME);
    return library;
}
void* libcdio() {
    static void* const library = kvl::late::openLibrary(KVL_CDIO_SONAME);
    return library;
}

}  // namespace

// The qualified name puts the body in the scope of kvl::late, which is why openAll needs no prefix
// here while the functions above write kvl::late::openLibrary. The result is openAll's own, and
// message is passed on as it came.
bool kvl::late::dvdLoaded(QString* message) {
    return openAll(kDvdFiles, message);
}
bool kvl::late::blurayLoaded(QString* message) {
    return openAll(kBlurayFiles, message);
}
// The eject fallback calls cdio_eject_media_drive, so it depends on this answer and not on
// dvdLoaded or blurayLoaded.
bool kvl::late::cdioLoaded(QString* message) {
    return openAll(kCdioFiles, message);
}

// libdvdnav
KVL_FORWARD(libdvdnav, dvdnav_status_t, dvdnav_audio_language_select, (dvdnav_t * a, char* b),
            (a, b))
KVL_FORWARD(libdvdnav, dvdnav_status_t, dvdnav_button_activate, (dvdnav_t * a, pci_t* b), (a, b))
KVL_FORWARD(libdvdnav, dvdnav_status_t, dvdnav_close, (dvdnav_t * a), (a))
KVL_FORWARD(libdvdnav, dvdnav_status_t, dvdnav_current_title_info,
            (dvdnav_t * a, int32_t* b, int32_t* c), (a, b, c))
KVL_FORWARD(libdvdnav, uint32_t, dvdnav_describe_title_chapters,
            (dvdnav_t * a, int32_t b, uint64_t** c, uint64_t* d), (a, b, c, d))
KVL_FORWARD(libdvdnav, pci_t*, dvdnav_get_current_nav_pci, (dvdnav_t * a), (a))
KVL_FORWARD(libdvdnav, int64_t, dvdnav_get_current_time, (dvdnav_t * a), (a))
KVL_FORWARD(libdvdnav, dvdnav_status_t, dvdnav_get_next_block,
            (dvdnav_t * a, uint8_t* b, int32_t* c, int32_t* d), (a, b, c, d))
KVL_FORWARD(libdvdnav, int8_t, dvdnav_is_domain_vts, (dvdnav_t * a), (a))
KVL_FORWARD(libdvdnav, dvdnav_status_t, dvdnav_menu_call, (dvdnav_t * a, DVDMenuID_t b), (a, b))
KVL_FORWARD(libdvdnav, dvdnav_status_t, dvdnav_menu_language_select, (dvdnav_t * a, char* b),
            (a, b))
KVL_FORWARD(libdvdnav, dvdnav_status_t, dvdnav_mouse_activate,
            (dvdnav_t * a, pci_t* b, int32_t c, int32_t d), (a, b, c, d))
KVL_FORWARD(libdvdnav, dvdnav_status_t, dvdnav_mouse_select,
            (dvdnav_t * a, pci_t* b, int32_t c, int32_t d), (a, b, c, d))
KVL_FORWARD(libdvdnav, dvdnav_status_t, dvdnav_next_pg_search, (dvdnav_t * a), (a))
KVL_FORWARD(libdvdnav, dvdnav_status_t, dvdnav_open, (dvdnav_t * *a, const char* b), (a, b))
KVL_FORWARD(libdvdnav, dvdnav_status_t, dvdnav_part_play, (dvdnav_t * a, int32_t b, int32_t c),
            (a, b, c))
KVL_FORWARD(libdvdnav, dvdnav_status_t, dvdnav_prev_pg_search, (dvdnav_t * a), (a))
KVL_FORWARD(libdvdnav, dvdnav_status_t, dvdnav_set_PGC_positioning_flag, (dvdnav_t * a, int32_t b),
            (a, b))
KVL_FORWARD(libdvdnav, dvdnav_status_t, dvdnav_set_readahead_flag, (dvdnav_t * a, int32_t b),
            (a, b))
KVL_FORWARD(libdvdnav, dvdnav_status_t, dvdnav_spu_language_select, (dvdnav_t * a, char* b), (a, b))
KVL_FORWARD(libdvdnav, dvdnav_status_t, dvdnav_still_skip, (dvdnav_t * a), (a))
KVL_FORWARD(libdvdnav, dvdnav_status_t, dvdnav_time_search, (dvdnav_t * a, uint64_t b), (a, b))
KVL_FORWARD(libdvdnav, dvdnav_status_t, dvdnav_wait_skip, (dvdnav_t * a), (a))

// libdvdread
KVL_FORWARD(libdvdread, void, DVDClose, (dvd_reader_t * a), (a))
KVL_FORWARD(libdvdread, int, DVDDiscID, (dvd_reader_t * a, unsigned char* b), (a, b))
KVL_FORWARD(libdvdread, dvd_reader_t*, DVDOpen, (const char* a), (a))

// libbluray
KVL_FORWARD(libbluray, void, bd_close, (BLURAY * a), (a))
KVL_FORWARD(libbluray, void, bd_free_title_info, (BLURAY_TITLE_INFO * a), (a))
KVL_FORWARD(libbluray, int, bd_get_main_title, (BLURAY * a), (a))
KVL_FORWARD(libbluray, BLURAY_TITLE_INFO*, bd_get_title_info,
            (BLURAY * a, uint32_t b, unsigned int c), (a, b, c))
KVL_FORWARD(libbluray, uint32_t, bd_get_titles, (BLURAY * a, uint8_t b, uint32_t c), (a, b, c))
KVL_FORWARD(libbluray, BLURAY*, bd_open, (const char* a, const char* b), (a, b))

// libcdio
KVL_FORWARD(libcdio, void, cdio_destroy, (CdIo_t * a), (a))
KVL_FORWARD(libcdio, driver_return_code_t, cdio_eject_media_drive, (const char* a), (a))
KVL_FORWARD(libcdio, void, cdio_free_device_list, (char** a), (a))
KVL_FORWARD(libcdio, char**, cdio_get_devices, (driver_id_t a), (a))
KVL_FORWARD(libcdio, track_t, cdio_get_first_track_num, (const CdIo_t* a), (a))
KVL_FORWARD(libcdio, track_t, cdio_get_num_tracks, (const CdIo_t* a), (a))
KVL_FORWARD(libcdio, track_format_t, cdio_get_track_format, (const CdIo_t* a, track_t b), (a, b))
KVL_FORWARD(libcdio, unsigned int, cdio_get_track_sec_count, (const CdIo_t* a, track_t b), (a, b))
KVL_FORWARD(libcdio, CdIo_t*, cdio_open, (const char* a, driver_id_t b), (a, b))
