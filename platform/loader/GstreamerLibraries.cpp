// GStreamer's functions the video engine calls, forwarded to the libraries opened at the first
// call (see LateLibrary.h). GStreamer and what it loads are some twenty shared objects that a start
// does not need; its set-up (gst_init, the registry) runs after the window is up.
//
// The variadic functions are forwarded through their va_list forms. GST_TYPE_FRACTION and
// GST_VALUE_HOLDS_STRUCTURE read data of the library; the engine calls gst_fraction_get_type and
// gst_structure_get_type instead.
#include <gst/app/gstappsink.h>
#include <gst/app/gstappsrc.h>
#include <gst/audio/audio.h>
#include <gst/audio/gstaudiofilter.h>
#include <gst/base/gstbasetransform.h>
#include <gst/gst.h>
#include <gst/video/navigation.h>
#include <gst/video/video.h>
#include <gst/video/videooverlay.h>

#include <cstdarg>

#include "platform/loader/LateLibraries.h"
#include "platform/loader/LateLibrary.h"

namespace {

// The null at the end is what stops openAll, which is given no count. The five names are those
// opened by the five functions below, and the two have to stay in step: a library used by a
// forwarder but absent from this list would not be covered by gstreamerLoaded, and its first call
// would end the process instead of giving a message. The order decides which file a message names:
// with the video and the app library both missing, it is the video one.
constexpr const char* kGstreamerFiles[] = {KVL_GSTREAMER_1_0_SONAME, KVL_GSTBASE_1_0_SONAME,
                                           KVL_GSTVIDEO_1_0_SONAME,  KVL_GSTAUDIO_1_0_SONAME,
                                           KVL_GSTAPP_1_0_SONAME,    nullptr};

// Handle for the core functions. After gstreamerLoaded has succeeded the file is already open, so
// this gives the same handle again and adds one reference. Nothing here closes a library, so
// addresses kept by the forwarders stay valid for the rest of the run.
void* gstreamer() {
    // Two one-time initialisations are nested on a first call: the forwarder's pointer waits for
    // this handle. Later forwarders of the same library find the handle ready and do only their
    // own symbol lookup.
    static void* const library = kvl::late::openLibrary(KVL_GSTREAMER_1_0_SONAME);
    return library;
}
// GstBase is itself linked against the GStreamer core, and the dynamic loader keeps one copy of a
// shared object for both. Types registered through one handle are therefore known to functions
// reached through the other, which a GstBaseTransform subclass depends on.
void* gstbase() {
    static void* const library = kvl::late::openLibrary(KVL_GSTBASE_1_0_SONAME);
    return library;
}
// The first argument of KVL_FORWARD has to name the library that holds the function. A lookup
// searches the given library and what it depends on, so gst_video_info_from_caps would not be
// found through gstreamer(), because the core does not depend on the video library, and its first
// call would end the process.
void* gstvideo() {
    static void* const library = kvl::late::openLibrary(KVL_GSTVIDEO_1_0_SONAME);
    return library;
}
// Used by two forwarders only, both for audio filter classes. A run that calls neither does not
// come through here, although gstreamerLoaded opens the file along with the others.
void* gstaudio() {
    static void* const library = kvl::late::openLibrary(KVL_GSTAUDIO_1_0_SONAME);
    return library;
}
// The headers' cast macros, such as GST_APP_SINK, can call the matching get_type function. A plain
// cast may therefore be the first use of this library, so the check has to come before casts as
// well as before visible calls.
void* gstapp() {
    static void* const library = kvl::late::openLibrary(KVL_GSTAPP_1_0_SONAME);
    return library;
}

}  // namespace

// Has to succeed before the first forwarder runs, gst_init included, because a forwarder has no
// way to report a missing file. It opens files only and does not initialise GStreamer. The result
// is not remembered: each call walks the list again, which for files already open merely raises
// the loader's count.
bool kvl::late::gstreamerLoaded(QString* message) {
    // The check goes through the same opener as the forwarders, so a file refused by setOpener is
    // refused here too. It looks up no functions: a library that opens but lacks one passes, and
    // the lack shows at that forwarder's first call.
    return openAll(kGstreamerFiles, message);
}

// libgstreamer
KVL_FORWARD(gstreamer, GstElement*, gst_bin_get_by_interface, (GstBin * a, GType b), (a, b))
KVL_FORWARD(gstreamer, GstElement*, gst_bin_get_by_name, (GstBin * a, const gchar* b), (a, b))
KVL_FORWARD(gstreamer, GType, gst_bin_get_type, (void), ())
KVL_FORWARD(gstreamer, GstIterator*, gst_bin_iterate_recurse, (GstBin * a), (a))
KVL_FORWARD(gstreamer, gboolean, gst_buffer_map, (GstBuffer * a, GstMapInfo* b, GstMapFlags c),
            (a, b, c))
KVL_FORWARD(gstreamer, GstBuffer*, gst_buffer_new_memdup, (gconstpointer a, gsize b), (a, b))
KVL_FORWARD(gstreamer, void, gst_buffer_unmap, (GstBuffer * a, GstMapInfo* b), (a, b))
KVL_FORWARD(gstreamer, void, gst_bus_set_sync_handler,
            (GstBus * a, GstBusSyncHandler b, gpointer c, GDestroyNotify d), (a, b, c, d))
KVL_FORWARD(gstreamer, GstCaps*, gst_caps_from_string, (const gchar* a), (a))
KVL_FORWARD(gstreamer, GstElement*, gst_device_create_element, (GstDevice * a, const gchar* b),
            (a, b))
KVL_FORWARD(gstreamer, gchar*, gst_device_get_display_name, (GstDevice * a), (a))
KVL_FORWARD(gstreamer, GType, gst_device_get_type, (void), ())
KVL_FORWARD(gstreamer, guint, gst_device_monitor_add_filter,
            (GstDeviceMonitor * a, const gchar* b, GstCaps* c), (a, b, c))
KVL_FORWARD(gstreamer, GList*, gst_device_monitor_get_devices, (GstDeviceMonitor * a), (a))
KVL_FORWARD(gstreamer, GstDeviceMonitor*, gst_device_monitor_new, (void), ())
KVL_FORWARD(gstreamer, void, gst_element_class_set_static_metadata,
            (GstElementClass * a, const gchar* b, const gchar* c, const gchar* d, const gchar* e),
            (a, b, c, d, e))
KVL_FORWARD(gstreamer, const gchar*, gst_element_factory_get_metadata,
            (GstElementFactory * a, const gchar* b), (a, b))
KVL_FORWARD(gstreamer, GType, gst_element_factory_get_type, (void), ())
KVL_FORWARD(gstreamer, GstElement*, gst_element_factory_make, (const gchar* a, const gchar* b),
            (a, b))
KVL_FORWARD(gstreamer, GstBus*, gst_element_get_bus, (GstElement * a), (a))
KVL_FORWARD(gstreamer, GstElementFactory*, gst_element_get_factory, (GstElement * a), (a))
KVL_FORWARD(gstreamer, GstStateChangeReturn, gst_element_get_state,
            (GstElement * a, GstState* b, GstState* c, GstClockTime d), (a, b, c, d))
KVL_FORWARD(gstreamer, GstPad*, gst_element_get_static_pad, (GstElement * a, const gchar* b),
            (a, b))
KVL_FORWARD(gstreamer, GType, gst_element_get_type, (void), ())
KVL_FORWARD(gstreamer, GstIterator*, gst_element_iterate_sink_pads, (GstElement * a), (a))
KVL_FORWARD(gstreamer, gboolean, gst_element_post_message, (GstElement * a, GstMessage* b), (a, b))
KVL_FORWARD(gstreamer, gboolean, gst_element_query_duration,
            (GstElement * a, GstFormat b, gint64* c), (a, b, c))
KVL_FORWARD(gstreamer, gboolean, gst_element_query_position,
            (GstElement * a, GstFormat b, gint64* c), (a, b, c))
KVL_FORWARD(gstreamer, gboolean, gst_element_register,
            (GstPlugin * a, const gchar* b, guint c, GType d), (a, b, c, d))
KVL_FORWARD(gstreamer, gboolean, gst_element_seek,
            (GstElement * a, gdouble b, GstFormat c, GstSeekFlags d, GstSeekType e, gint64 f,
             GstSeekType g, gint64 h),
            (a, b, c, d, e, f, g, h))
KVL_FORWARD(gstreamer, gboolean, gst_element_seek_simple,
            (GstElement * a, GstFormat b, GstSeekFlags c, gint64 d), (a, b, c, d))
KVL_FORWARD(gstreamer, gboolean, gst_element_send_event, (GstElement * a, GstEvent* b), (a, b))
KVL_FORWARD(gstreamer, gboolean, gst_element_set_locked_state, (GstElement * a, gboolean b), (a, b))
KVL_FORWARD(gstreamer, GstStateChangeReturn, gst_element_set_state, (GstElement * a, GstState b),
            (a, b))
KVL_FORWARD(gstreamer, const GstStructure*, gst_event_get_structure, (GstEvent * a), (a))
KVL_FORWARD(gstreamer, GstEvent*, gst_event_new_custom, (GstEventType a, GstStructure* b), (a, b))
KVL_FORWARD(gstreamer, void, gst_event_parse_tag, (GstEvent * a, GstTagList** b), (a, b))
KVL_FORWARD(gstreamer, void, gst_init, (int* a, char*** b), (a, b))
KVL_FORWARD(gstreamer, void, gst_iterator_free, (GstIterator * a), (a))
KVL_FORWARD(gstreamer, GstIteratorResult, gst_iterator_next, (GstIterator * a, GValue* b), (a, b))
KVL_FORWARD(gstreamer, void, gst_iterator_resync, (GstIterator * a), (a))
KVL_FORWARD(gstreamer, GstMessage*, gst_message_new_error,
            (GstObject * a, GError* b, const gchar* c), (a, b, c))
KVL_FORWARD(gstreamer, void, gst_message_parse_error, (GstMessage * a, GError** b, gchar** c),
            (a, b, c))
KVL_FORWARD(gstreamer, void, gst_message_parse_state_changed,
            (GstMessage * a, GstState* b, GstState* c, GstState* d), (a, b, c, d))
KVL_FORWARD(gstreamer, GstMiniObject*, gst_mini_object_ref, (GstMiniObject * a), (a))
KVL_FORWARD(gstreamer, void, gst_mini_object_unref, (GstMiniObject * a), (a))
KVL_FORWARD(gstreamer, gchar*, gst_object_get_name, (GstObject * a), (a))
KVL_FORWARD(gstreamer, GstObject*, gst_object_get_parent, (GstObject * a), (a))
KVL_FORWARD(gstreamer, GType, gst_object_get_type, (void), ())
KVL_FORWARD(gstreamer, gpointer, gst_object_ref, (gpointer a), (a))
KVL_FORWARD(gstreamer, gpointer, gst_object_ref_sink, (gpointer a), (a))
KVL_FORWARD(gstreamer, void, gst_object_unref, (gpointer a), (a))
KVL_FORWARD(gstreamer, gulong, gst_pad_add_probe,
            (GstPad * a, GstPadProbeType b, GstPadProbeCallback c, gpointer d, GDestroyNotify e),
            (a, b, c, d, e))
KVL_FORWARD(gstreamer, GstCaps*, gst_pad_get_current_caps, (GstPad * a), (a))
KVL_FORWARD(gstreamer, GType, gst_pad_get_type, (void), ())
KVL_FORWARD(gstreamer, void, gst_pad_sticky_events_foreach,
            (GstPad * a, GstPadStickyEventsForeachFunction b, gpointer c), (a, b, c))
KVL_FORWARD(gstreamer, GstElement*, gst_parse_bin_from_description,
            (const gchar* a, gboolean b, GError** c), (a, b, c))
KVL_FORWARD(gstreamer, guint, gst_plugin_feature_get_rank, (GstPluginFeature * a), (a))
KVL_FORWARD(gstreamer, GType, gst_plugin_feature_get_type, (void), ())
KVL_FORWARD(gstreamer, void, gst_plugin_feature_list_free, (GList * a), (a))
KVL_FORWARD(gstreamer, gboolean, gst_plugin_register_static,
            (gint a, gint b, const gchar* c, const gchar* d, GstPluginInitFunc e, const gchar* f,
             const gchar* g, const gchar* h, const gchar* i, const gchar* j),
            (a, b, c, d, e, f, g, h, i, j))
KVL_FORWARD(gstreamer, void, gst_query_parse_seeking,
            (GstQuery * a, GstFormat* b, gboolean* c, gint64* d, gint64* e), (a, b, c, d, e))
KVL_FORWARD(gstreamer, void, gst_query_set_seeking,
            (GstQuery * a, GstFormat b, gboolean c, gint64 d, gint64 e), (a, b, c, d, e))
KVL_FORWARD(gstreamer, void, gst_query_set_uri, (GstQuery * a, const gchar* b), (a, b))
KVL_FORWARD(gstreamer, GstRegistry*, gst_registry_get, (void), ())
KVL_FORWARD(gstreamer, GList*, gst_registry_get_feature_list, (GstRegistry * a, GType b), (a, b))
KVL_FORWARD(gstreamer, GstBuffer*, gst_sample_get_buffer, (GstSample * a), (a))
KVL_FORWARD(gstreamer, GstCaps*, gst_sample_get_caps, (GstSample * a), (a))
KVL_FORWARD(gstreamer, GstSample*, gst_sample_new,
            (GstBuffer * a, GstCaps* b, const GstSegment* c, GstStructure* d), (a, b, c, d))
KVL_FORWARD(gstreamer, GQuark, gst_stream_error_quark, (void), ())
KVL_FORWARD(gstreamer, gboolean, gst_structure_get_uint,
            (const GstStructure* a, const gchar* b, guint* c), (a, b, c))
KVL_FORWARD(gstreamer, const GValue*, gst_structure_get_value,
            (const GstStructure* a, const gchar* b), (a, b))
KVL_FORWARD(gstreamer, gboolean, gst_structure_has_name, (const GstStructure* a, const gchar* b),
            (a, b))
KVL_FORWARD(gstreamer, gint, gst_structure_n_fields, (const GstStructure* a), (a))
KVL_FORWARD(gstreamer, const gchar*, gst_structure_nth_field_name, (const GstStructure* a, guint b),
            (a, b))
KVL_FORWARD(gstreamer, GstTagScope, gst_tag_list_get_scope, (const GstTagList* a), (a))
KVL_FORWARD(gstreamer, gboolean, gst_tag_list_get_string,
            (const GstTagList* a, const gchar* b, gchar** c), (a, b, c))
KVL_FORWARD(gstreamer, GType, gst_uri_handler_get_type, (void), ())
KVL_FORWARD(gstreamer, gboolean, gst_uri_handler_set_uri,
            (GstURIHandler * a, const gchar* b, GError** c), (a, b, c))
KVL_FORWARD(gstreamer, const GstStructure*, gst_value_get_structure, (const GValue* a), (a))

// libgstbase
KVL_FORWARD(gstbase, GType, gst_base_transform_get_type, (void), ())
KVL_FORWARD(gstbase, void, gst_base_transform_set_in_place, (GstBaseTransform * a, gboolean b),
            (a, b))
KVL_FORWARD(gstbase, void, gst_base_transform_set_passthrough, (GstBaseTransform * a, gboolean b),
            (a, b))

// libgstvideo
KVL_FORWARD(gstvideo, GstNavigationEventType, gst_navigation_event_get_type, (GstEvent * a), (a))
KVL_FORWARD(gstvideo, gboolean, gst_navigation_event_parse_mouse_button_event,
            (GstEvent * a, gint* b, gdouble* c, gdouble* d), (a, b, c, d))
KVL_FORWARD(gstvideo, gboolean, gst_navigation_event_parse_mouse_move_event,
            (GstEvent * a, gdouble* b, gdouble* c), (a, b, c))
KVL_FORWARD(gstvideo, GstSample*, gst_video_convert_sample,
            (GstSample * a, const GstCaps* b, GstClockTime c, GError** d), (a, b, c, d))
KVL_FORWARD(gstvideo, gboolean, gst_video_frame_map,
            (GstVideoFrame * a, const GstVideoInfo* b, GstBuffer* c, GstMapFlags d), (a, b, c, d))
KVL_FORWARD(gstvideo, void, gst_video_frame_unmap, (GstVideoFrame * a), (a))
KVL_FORWARD(gstvideo, gboolean, gst_video_info_from_caps, (GstVideoInfo * a, const GstCaps* b),
            (a, b))
KVL_FORWARD(gstvideo, void, gst_video_overlay_expose, (GstVideoOverlay * a), (a))
KVL_FORWARD(gstvideo, GType, gst_video_overlay_get_type, (void), ())
KVL_FORWARD(gstvideo, void, gst_video_overlay_set_window_handle, (GstVideoOverlay * a, guintptr b),
            (a, b))

// libgstaudio
KVL_FORWARD(gstaudio, void, gst_audio_filter_class_add_pad_templates,
            (GstAudioFilterClass * a, GstCaps* b), (a, b))
KVL_FORWARD(gstaudio, GType, gst_audio_filter_get_type, (void), ())

// libgstapp
KVL_FORWARD(gstapp, GType, gst_app_sink_get_type, (void), ())
KVL_FORWARD(gstapp, GstSample*, gst_app_sink_try_pull_preroll, (GstAppSink * a, GstClockTime b),
            (a, b))
KVL_FORWARD(gstapp, GstFlowReturn, gst_app_src_end_of_stream, (GstAppSrc * a), (a))
KVL_FORWARD(gstapp, GType, gst_app_src_get_type, (void), ())
KVL_FORWARD(gstapp, GstFlowReturn, gst_app_src_push_buffer, (GstAppSrc * a, GstBuffer* b), (a, b))
KVL_FORWARD(gstapp, void, gst_app_src_set_caps, (GstAppSrc * a, const GstCaps* b), (a, b))

// libgstreamer, for the variadic ones and the types below
KVL_FORWARD(gstreamer, GstCaps*, gst_caps_new_empty, (void), ())
KVL_FORWARD(gstreamer, void, gst_caps_append_structure, (GstCaps * caps, GstStructure* structure),
            (caps, structure))
KVL_FORWARD(gstreamer, GstStructure*, gst_structure_new_valist,
            (const gchar* name, const gchar* firstfield, va_list varargs),
            (name, firstfield, varargs))
KVL_FORWARD(gstreamer, void, gst_structure_set_valist,
            (GstStructure * structure, const gchar* fieldname, va_list varargs),
            (structure, fieldname, varargs))
KVL_FORWARD(gstreamer, GType, gst_fraction_get_type, (void), ())
KVL_FORWARD(gstreamer, GType, gst_structure_get_type, (void), ())

// The variadic ones, as GStreamer itself makes them.
extern "C" GstCaps* gst_caps_new_simple(const char* media_type, const char* fieldname, ...) {
    // KVL_FORWARD needs a fixed list of argument names, and C++ has no way to hand "..." on as it
    // stands, so the arguments are gathered in a va_list. For gst_caps_new_simple("audio/x-raw",
    // "rate", G_TYPE_INT, 48000, NULL) the result is caps with one structure, "audio/x-raw", whose
    // field rate is 48000.
    va_list varargs;
    // Reading starts after the last named parameter. In the example above, fieldname holds "rate"
    // and varargs begins at G_TYPE_INT, which is why the first field name is passed separately.
    // The caller has to end the list with NULL, since the reading goes on from field to field
    // until it meets a null name.
    va_start(varargs, fieldname);
    GstStructure* structure = gst_structure_new_valist(media_type, fieldname, varargs);
    // The callee has consumed the list, so varargs may not be read again here; it can only be
    // ended, and that has to happen in the function that started it.
    va_end(varargs);
    // New caps have a single reference and are therefore writable, which appending a structure
    // requires.
    GstCaps* caps = gst_caps_new_empty();
    // The caps take ownership of the structure, so it must not be freed or used on its own after
    // this.
    gst_caps_append_structure(caps, structure);
    // The caller receives the one reference and has to release it; the headers' gst_caps_unref
    // does so through gst_mini_object_unref, which is forwarded above.
    return caps;
}

// C linkage makes this the very symbol that the header declares. Variadic arguments are not
// converted to the type named before them, so the caller has to pass the exact width: a
// G_TYPE_INT64 field needs a gint64, and a plain 5 would be passed as an int.
extern "C" GstStructure* gst_structure_new(const gchar* name, const gchar* firstfield, ...) {
    va_list varargs;
    // With a null firstfield nothing is read from varargs, and the structure has a name but no
    // fields.
    va_start(varargs, firstfield);
    GstStructure* structure = gst_structure_new_valist(name, firstfield, varargs);
    va_end(varargs);
    // The structure belongs to the caller until it is handed to a function that takes it over,
    // such as gst_event_new_custom or gst_caps_append_structure.
    return structure;
}

// Changes the structure in place and leaves fields that are not named as they were. On a structure
// with width 320, setting width to 640 and height to 480 replaces the first and adds the second.
// The structure has to be one the caller may modify, not one borrowed as const from an event or
// from caps.
extern "C" void gst_structure_set(GstStructure* structure, const gchar* fieldname, ...) {
    va_list varargs;
    va_start(varargs, fieldname);
    // The forwarder's own one-time lookup happens inside this call, so the wrapper keeps no state
    // and can be the first GStreamer function that a thread calls.
    gst_structure_set_valist(structure, fieldname, varargs);
    va_end(varargs);
}
