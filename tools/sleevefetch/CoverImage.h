#pragma once
// Reading a downloaded cover: only a whole, readable JPEG picture is taken. libjpeg reads it with
// an error handler of our own (the library's default ends the process), and the picture's size is
// checked in its header before any pixel is decoded, so a few kilobytes that declare gigapixels
// are refused rather than allocated.
#include <QByteArray>
#include <QImage>
#include <optional>

namespace sleevefetch {

// Larger pictures are refused (about 192 MB of pixels at 3 bytes each).
inline constexpr qint64 kMaxCoverPixels = 64LL * 1024 * 1024;

// The decoded picture; nullopt for anything that is not a readable JPEG within the limit.
std::optional<QImage> decodeJpeg(const QByteArray& bytes, qint64 maxPixels = kMaxCoverPixels);

}  // namespace sleevefetch
