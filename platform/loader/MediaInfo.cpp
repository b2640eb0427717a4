/*
 * Reads media files through a table of C functions looked up in the MediaInfo library. Each method
 * passes the reader's handle to one entry of that table; api() fills the table at its first use,
 * and handle() creates the library's object at the reader's first call. The table is shared by all
 * readers, the handle belongs to one.
 */
#include "platform/loader/MediaInfo.h"

#include "platform/loader/LateLibrary.h"

namespace kvl {

namespace {

// The C interface of the library (its own MediaInfoDLL.h declares the same functions as pointer
// types): a handle, wide text, streams and kinds of information as the enumerations' values.
using Text = const wchar_t*;
struct CInterface {
    void* (*create)();
    void (*destroy)(void*);
    size_t (*open)(void*, Text);
    size_t (*bufferInit)(void*, unsigned long long, unsigned long long);
    size_t (*bufferContinue)(void*, unsigned char*, size_t);
    unsigned long long (*bufferGoToGet)(void*);
    size_t (*bufferFinalize)(void*);
    void (*close)(void*);
    Text (*get)(void*, int, size_t, Text, int, int);
    Text (*option)(void*, Text, Text);
};

const CInterface& api() {
    // All ten functions are looked up together, so a library lacking one of them ends the process
    // at the first use of any method. Other threads wait until the table is complete.
    static const CInterface c = [] {
        void* library = late::openLibrary(KVL_MEDIAINFO_SONAME);
        CInterface i;
        i.create = late::function<void*()>(library, "MediaInfo_New");
        i.destroy = late::function<void(void*)>(library, "MediaInfo_Delete");
        i.open = late::function<size_t(void*, Text)>(library, "MediaInfo_Open");
        i.bufferInit = late::function<size_t(void*, unsigned long long, unsigned long long)>(
            library, "MediaInfo_Open_Buffer_Init");
        i.bufferContinue = late::function<size_t(void*, unsigned char*, size_t)>(
            library, "MediaInfo_Open_Buffer_Continue");
        i.bufferGoToGet = late::function<unsigned long long(void*)>(
            library, "MediaInfo_Open_Buffer_Continue_GoTo_Get");
        i.bufferFinalize = late::function<size_t(void*)>(library, "MediaInfo_Open_Buffer_Finalize");
        i.close = late::function<void(void*)>(library, "MediaInfo_Close");
        i.get = late::function<Text(void*, int, size_t, Text, int, int)>(library, "MediaInfo_Get");
        i.option = late::function<Text(void*, Text, Text)>(library, "MediaInfo_Option");
        return i;
    }();
    return c;
}

// The text returned by the library remains the library's, so callers get a copy. Null becomes an
// empty string, because a string cannot be constructed from a null pointer.
MediaInfoLib::String copied(Text text) {
    return text ? MediaInfoLib::String(text) : MediaInfoLib::String();
}

}  // namespace

MediaInfo::MediaInfo() = default;

MediaInfo::~MediaInfo() {
    // A reader that was never used has no handle, and destroying it does not open the library.
    if (handle_) api().destroy(handle_);
}

void* MediaInfo::handle() {
    // Nothing locks this, so two threads must not make the first call on the same reader at once.
    if (!handle_) handle_ = api().create();
    return handle_;
}

size_t MediaInfo::Open(const MediaInfoLib::String& file) {
    return api().open(handle(), file.c_str());
}

size_t MediaInfo::Open_Buffer_Init(ZenLib::int64u fileSize, ZenLib::int64u fileOffset) {
    return api().bufferInit(handle(), fileSize, fileOffset);
}

size_t MediaInfo::Open_Buffer_Continue(const ZenLib::int8u* buffer, size_t size) {
    // The library reads the buffer only; its C interface is declared without const.
    return api().bufferContinue(handle(), const_cast<ZenLib::int8u*>(buffer), size);
}

// Asked between pieces of a buffered read: the result is the file offset to continue from, or all
// bits set when no jump is wanted. After a jump, Open_Buffer_Init is called again with the new
// offset.
ZenLib::int64u MediaInfo::Open_Buffer_Continue_GoTo_Get() {
    return api().bufferGoToGet(handle());
}

size_t MediaInfo::Open_Buffer_Finalize() {
    return api().bufferFinalize(handle());
}

void MediaInfo::Close() {
    // The handle is kept, so the same reader can open another file.
    api().close(handle());
}

MediaInfoLib::String MediaInfo::Get(MediaInfoLib::stream_t stream, size_t streamNumber,
                                    const MediaInfoLib::String& parameter,
                                    MediaInfoLib::info_t kindOfInfo,
                                    MediaInfoLib::info_t kindOfSearch) {
    return copied(
        api().get(handle(), stream, streamNumber, parameter.c_str(), kindOfInfo, kindOfSearch));
}

MediaInfoLib::String MediaInfo::Option(const MediaInfoLib::String& option,
                                       const MediaInfoLib::String& value) {
    return copied(api().option(handle(), option.c_str(), value.c_str()));
}

}  // namespace kvl
