#pragma once
// Image-list files (`controls.dat`, `toolbar.dat`): a streamed image list inside a
// component-resource file, read and written by our own code in place of the Windows class library
// and the common controls' image-list stream functions.
//
// A file is laid out as follows (all integers little-endian):
//  - resource header: 0xFF and the 16-bit type 10 (raw data), the name "TIMAGELIST" ending in a
//    zero byte, the memory flags 0x1030, the 32-bit size of what follows;
//  - object stream: "TPF0", the short strings "TImageList" and "ImageList1", the properties
//    ColorDepth (identifier "cd32Bit"), Left and Top (8-bit 24) and, when there are images, Bitmap
//    (binary: the image-list stream), then a zero ending the properties and a zero ending the
//    (empty) list of owned components;
//  - image-list stream: a 28-byte header ("IL", version, count, places allocated, growth step,
//    width, height, background colour, flags, four overlay indexes), then the image bitmap and,
//    when flag bit 0 is set, the mask bitmap, each stored as a bitmap file.
//
// Choices made here, where the common controls would have decided:
//  - version 0x0101; places allocated = the number of images; growth step 4; background colour
//    0xFFFFFFFF (none); overlay indexes all -1;
//  - flags 0x0021: a mask follows (bit 0) and the colour depth is 32 bits (0x20);
//  - the images are laid out four to a row, left to right and top to bottom, in a bitmap four
//    cells wide and as many rows high as needed (at least one);
//  - the image bitmap is 32 bits per pixel, uncompressed, bottom-up, each pixel B G R A with its
//    alpha kept as it is (not premultiplied);
//  - the mask is 1 bit per pixel with the palette black, white; a set bit (white) marks a pixel
//    whose alpha is 0.
//
// The reader accepts what this writer writes and the older layout (the byte size of the image
// bitmap and the number of images, then both bitmaps, cut row by row into cells of the list's
// width and height). Bitmaps of 1, 4, 8, 16, 24 and 32 bits per pixel without compression are
// read; a 32-bit bitmap whose alpha bytes are all 0 counts as opaque. Where a mask is present, a
// pixel its mask marks is transparent. Every length and count is checked against the bytes that
// are there, so a damaged file fails to read and never reads past its end.
#include <QByteArray>
#include <QByteArrayView>
#include <QImage>
#include <QList>
#include <QString>

namespace kvl {

// The class library's messages for image-list streams.
inline constexpr const char* kImageListReadError = "Failed to read ImageList data from stream";
inline constexpr const char* kImageListWriteError = "Failed to write ImageList data to stream";

// --- The image-list stream (the value of the Bitmap property) ---

// Writes the images (each drawn into a cell of width x height, ARGB32 kept with its alpha).
QByteArray writeImageListStream(const QList<QImage>& images, int width = 16, int height = 16);

// Reads a stream beginning with the 28-byte "IL" header. False when it is not one or is damaged.
bool readImageListStream(QByteArrayView data, QList<QImage>* images);

// Reads the value of the Bitmap property the way the image list takes it: the "IL" stream when
// the data begins with "IL" and its first two 32-bit values differ (with one retry that takes the
// colour depth from the image bitmap when the flags byte is exactly 1), otherwise the older layout
// cut into cells of width x height.
bool readImageListBitmap(QByteArrayView data, int width, int height, QList<QImage>* images);

// Reads one bitmap file (14-byte file header, information header, optional palette, pixels) at
// the start of data; *used receives the bytes it took. A null image when it cannot be read.
QImage readBitmapFile(QByteArrayView data, qsizetype* used = nullptr);

// --- The component-resource file ---

// The whole file for an image list of 16 x 16 images.
QByteArray writeImageListResource(const QList<QImage>& images);

// Reads a whole file's bytes into images. On failure returns false and puts a reason in *error.
bool readImageListResource(QByteArrayView bytes, QList<QImage>* images, QString* error = nullptr);

// Reads the file at path; false when it is missing or cannot be read.
bool readImageListFile(const QString& path, QList<QImage>* images, QString* error = nullptr);

enum class ImageListWriteResult {
    Written,
    CannotCreate,  // the file (or its temporary file) could not be created
    CannotWrite,   // the data could not be written or could not replace the old file
};

// Writes the file whole to a temporary file that then replaces the old one, so a failed write
// leaves the previous file as it was. *systemError receives the system's reason on failure.
ImageListWriteResult writeImageListFile(const QString& path, const QList<QImage>& images,
                                        QString* systemError = nullptr);

}  // namespace kvl
