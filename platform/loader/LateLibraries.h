#pragma once
// The checks that the code calls before the first function of a library opened late (see
// LateLibrary.h): each opens its group's files and says, when one cannot be opened, which one and
// why, in a message for the user. Each can be called from any thread, as often as wanted: the files
// stay open once opened.
#include <QString>

namespace kvl::late {

bool gstreamerLoaded(QString* message = nullptr);  // the video engine: GStreamer's libraries
bool dvdLoaded(QString* message = nullptr);        // libdvdnav and libdvdread
bool blurayLoaded(QString* message = nullptr);     // libbluray
bool cdioLoaded(QString* message = nullptr);       // libcdio
bool ffmpegLoaded(QString* message = nullptr);     // the audio engine's FFmpeg libraries

}  // namespace kvl::late
