// Fuzzes the image-list reader: any file, image-list stream or bitmap must read or fail without a
// crash or a read past its end, and images that were read must write and read back.
#include <QByteArrayView>
#include <QImage>
#include <QList>
#include <cstddef>
#include <cstdint>

#include "platform/imagelist/ImageListFile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArrayView bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    QList<QImage> images;
    QString error;
    if (kvl::readImageListResource(bytes, &images, &error)) {
        QList<QImage> back;
        if (!kvl::readImageListResource(kvl::writeImageListResource(images), &back) ||
            back.size() != images.size()) {
            __builtin_trap();
        }
    }
    QList<QImage> cells;
    kvl::readImageListStream(bytes, &cells);
    // The cell size of the older layout comes from the first byte, as a file's list would give it.
    const int side = size > 0 ? 1 + data[0] % 32 : 16;
    cells.clear();
    kvl::readImageListBitmap(bytes, side, side, &cells);
    qsizetype used = 0;
    const QImage bitmap = kvl::readBitmapFile(bytes, &used);
    if (!bitmap.isNull() && (used <= 0 || used > bytes.size())) __builtin_trap();
    return 0;
}
