#pragma once
// The 23 property rows the file-information windows show (the player's and the converters'): the
// caption, the MediaInfo stream and the parameter of each. Rows 0 to 9 describe the first audio
// stream, 10 to 22 the first video stream. Row 0 is the file's size, which each window formats;
// row 8 is followed by one space and the stream's "Format_Profile".
#include <array>

namespace kvl {

// MediaInfo's stream kinds, by their numbers.
enum class PropertyStream { General = 0, Video = 1, Audio = 2 };

struct FilePropertyRow {
    const char* caption;
    PropertyStream stream;
    const char* parameter;
};

inline constexpr int FilePropertyRowCount = 23;
inline constexpr int AudioDurationPropertyRow = 1;
inline constexpr int FirstVideoPropertyRow = 10;
inline constexpr int AudioFormatPropertyRow = 8;
inline constexpr int AspectRatioPropertyRow = 16;

inline constexpr std::array<FilePropertyRow, FilePropertyRowCount> kFilePropertyRows = {{
    {"File size", PropertyStream::General, "FileSize"},
    {"Duration", PropertyStream::Audio, "Duration/String3"},
    {"Bitrate", PropertyStream::Audio, "BitRate/String"},
    {"Sample rate", PropertyStream::Audio, "SamplingRate"},
    {"Bit depth", PropertyStream::Audio, "BitDepth/String"},
    {"Channels", PropertyStream::Audio, "Channel(s)/String"},
    {"Stream Size", PropertyStream::Audio, "StreamSize/String"},
    {"Codec", PropertyStream::Audio, "Codec"},
    {"Format", PropertyStream::Audio, "Format"},
    {"BitRate Mode", PropertyStream::Audio, "BitRate_Mode/String"},
    {"Format", PropertyStream::Video, "Format"},
    {"Codec", PropertyStream::Video, "Codec"},
    {"BitRate", PropertyStream::Video, "BitRate/String"},
    {"Width", PropertyStream::Video, "Width/String"},
    {"Height", PropertyStream::Video, "Height/String"},
    {"Duration", PropertyStream::Video, "Duration/String3"},
    {"Aspect Ratio", PropertyStream::Video, "AspectRatio/String"},
    {"Frame Rate", PropertyStream::Video, "FrameRate/String"},
    {"Codec/Info", PropertyStream::Video, "Codec/Info"},
    {"Format Profile", PropertyStream::Video, "Format_Profile"},
    {"Frame Count", PropertyStream::Video, "FrameCount"},
    {"Encoded Library", PropertyStream::Video, "Encoded_Library"},
    {"Stream Size", PropertyStream::Video, "StreamSize/String"},
}};

}  // namespace kvl
