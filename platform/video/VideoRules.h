#pragma once
// Plain rules of the video presentation, kept apart from GStreamer so that they can be tested as
// tables: fitting the picture into its host, the aspect-ratio rectangle of the full-screen window,
// the conversions of the volume and picture-adjustment units the player keeps, and the names the
// stream menus list the audio and subtitle streams by.
#include <QRect>
#include <QSize>
#include <QString>
#include <QStringList>
#include <optional>

namespace kvl::video {

// Places a picture of the given display size inside a host of the given size. The picture keeps
// its proportions, leaves a one-pixel border on each side of the fitted dimension, grows by
// -shrink pixels in the fitted dimension (the other follows) and is centred, then moved left by
// offsetX and up by offsetY. Halves truncate towards zero. No rectangle when the video or the
// host has no size (the picture stays where it was).
std::optional<QRect> fitVideo(QSize video, QSize host, int shrink, int offsetX, int offsetY);

// The aspect-ratio choices of the "Aspect Ratio" menu, in menu order.
enum class Aspect { Source, Display, Tv4x3, Hdtv16x9, WideScreen, CinemaScope };

// The destination rectangle inside a client area for an aspect-ratio choice. The source aspect
// (or any choice outside full screen) letterboxes the picture's own display size; the other
// choices stretch a picture of the video's height to the chosen width-to-height ratio
// ("Display" takes the screen's), scaled to fit and centred. Empty when the video has no size.
QRect aspectRectangle(Aspect aspect, bool fullscreen, QSize client, QSize video, QSize screen);

// The width-to-height ratio of a choice; 0 for Source.
float aspectRatio(Aspect aspect, QSize screen);

// Volume in hundredths of a decibel (-10000 silent .. 0 full) as a linear factor 0 .. 1.
double linearVolume(long hundredthsDb);

// Balance -10000 (left) .. 10000 (right) as a panorama -1 .. 1.
double panorama(long balance);

// A picture-adjustment percentage (0 .. 100) on a property's range: 0 % is the minimum, 50 % the
// property's neutral value and 100 % the maximum, linear on each side of the middle.
double pictureValue(int percent, double minimum, double neutral, double maximum);

// The name a stream is listed by, from its own tags: its title, else its language (the name the
// tags give, else the name of its ISO 639 code, else the code as it stands), else `fallback`.
QString streamName(const QString& title, const QString& languageName, const QString& languageCode,
                   const QString& fallback);

// The names of the streams of one kind, told apart where they would be equal: each name that
// occurs more than once is followed by its count among the equal ones, from 1 in list order
// ("English (1)", "English (2)").
QStringList numberEqualNames(const QStringList& names);

// Times: the player counts 100-nanosecond units, GStreamer nanoseconds.
constexpr qint64 kUnitsPerSecond = 10000000;
constexpr qint64 toUnits(qint64 nanoseconds) {
    return nanoseconds / 100;
}
constexpr qint64 toNanoseconds(qint64 units) {
    return units * 100;
}

}  // namespace kvl::video
