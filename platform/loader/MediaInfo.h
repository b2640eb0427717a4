#pragma once
// MediaInfo's file reader, reached through the library's C interface and opened at the first use
// (see LateLibrary.h): the library brings some twenty further shared objects (its network and TLS
// stack among them) that a start does not need. The methods keep the names, arguments and results
// of MediaInfoLib::MediaInfo's, so the code that reads with it reads as before.
#include <MediaInfo/MediaInfo_Const.h>

#include <cstddef>

namespace kvl {

class MediaInfo {
public:
    MediaInfo();
    ~MediaInfo();
    MediaInfo(const MediaInfo&) = delete;
    MediaInfo& operator=(const MediaInfo&) = delete;

    size_t Open(const MediaInfoLib::String& file);
    size_t Open_Buffer_Init(ZenLib::int64u fileSize, ZenLib::int64u fileOffset);
    size_t Open_Buffer_Continue(const ZenLib::int8u* buffer, size_t size);
    ZenLib::int64u Open_Buffer_Continue_GoTo_Get();
    size_t Open_Buffer_Finalize();
    void Close();
    MediaInfoLib::String Get(MediaInfoLib::stream_t stream, size_t streamNumber,
                             const MediaInfoLib::String& parameter,
                             MediaInfoLib::info_t kindOfInfo = MediaInfoLib::Info_Text,
                             MediaInfoLib::info_t kindOfSearch = MediaInfoLib::Info_Name);
    MediaInfoLib::String Option(const MediaInfoLib::String& option,
                                const MediaInfoLib::String& value = MediaInfoLib::String());

private:
    void* handle();  // made at the first call, so that a reader made early costs nothing
    void* handle_ = nullptr;
};

}  // namespace kvl
