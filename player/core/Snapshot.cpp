/*
 * Builds the name and path of a picture file and encodes a frame into it. The naming functions
 * only work on strings, except freePath, which asks the disk which names are taken; the extension
 * should be on the name by then, since the number goes in front of it. write picks the encoder
 * from the path's extension and builds the whole file in memory before writeFileAtomic runs, so a
 * failed encoding leaves the target untouched.
 */
#include "Snapshot.h"

#include <QBuffer>
#include <QDir>
#include <QFileInfo>
#include <cstdio>
// jpeglib.h needs size_t and FILE declared before it.
#include <jpeglib.h>

#include "platform/core/TextFile.h"

namespace kvl::snapshot {

QString baseName(int pattern, const QDateTime& when, int index, const QString& fileName,
                 qint64 position) {
    const QDate d = when.date();
    const QTime t = when.time();
    const QString stamp = QStringLiteral("%1_%2_%3_%4_%5_%6")
                              .arg(d.day())
                              .arg(d.month())
                              .arg(d.year())
                              .arg(t.hour())
                              .arg(t.minute())
                              .arg(t.second());
    switch (static_cast<Pattern>(pattern)) {
        case Pattern::DateTimeIndex:
            return stamp + QLatin1Char('_') + QString::number(index);
        case Pattern::FileNameIndex:
            return fileName + QLatin1Char('_') + QString::number(index);
        case Pattern::DateTimePosition:
            return stamp + QLatin1Char('_') + QString::number(position);
    }
    return {};
}

QString safeName(const QString& entryFileName) {
    QString name = entryFileName;
    // lastIndexOf gives -1 for an absent separator, so the larger result is the last separator of
    // either kind, or -1 for none: "a/b\c?.mp3" is cut to "c?.mp3" and ends as "c_.mp3".
    const qsizetype cut =
        std::max(name.lastIndexOf(QLatin1Char('/')), name.lastIndexOf(QLatin1Char('\\')));
    if (cut >= 0) name = name.mid(cut + 1);
    for (QChar& c : name)
        if (c.unicode() < 32 || QStringLiteral("<>:\"|?*").contains(c)) c = QLatin1Char('_');
    name = name.trimmed();
    if (name == QLatin1String(".") || name == QLatin1String("..")) return {};
    return name;
}

QString folder(const QString& setting, const QString& fallback) {
    const QString s = setting.trimmed();
    // Where a backslash is an ordinary character, isAbsolutePath accepts a path such as /home\x,
    // so backslashes are ruled out separately.
    if (s.isEmpty() || s.contains(QLatin1Char('\\')) || !QDir::isAbsolutePath(s)) return fallback;
    return QDir::cleanPath(s);
}

QString withExtension(const QString& name, const QString& extension) {
    const QString dotted = QLatin1Char('.') + extension;
    return name.endsWith(dotted, Qt::CaseInsensitive) ? name : name + dotted;
}

QString freePath(const QString& folder, const QString& name) {
    const QDir dir(folder);
    QString path = dir.filePath(name);
    if (!QFileInfo::exists(path)) return path;
    // completeBaseName stops at the last dot, so a taken "a.b.png" is tried as "a.b_1.png", then
    // "a.b_2.png".
    const QFileInfo info(name);
    const QString stem = info.completeBaseName();
    const QString suffix = info.suffix().isEmpty() ? QString() : QLatin1Char('.') + info.suffix();
    for (int n = 1;; ++n) {
        path = dir.filePath(stem + QLatin1Char('_') + QString::number(n) + suffix);
        if (!QFileInfo::exists(path)) return path;
    }
}

namespace {

void put16(QByteArray& b, int at, quint16 v) {
    b[at] = char(v & 0xFF);
    b[at + 1] = char(v >> 8);
}
void put32(QByteArray& b, int at, quint32 v) {
    for (int i = 0; i < 4; ++i) b[at + i] = char((v >> (8 * i)) & 0xFF);
}

QByteArray jpegFile(const QImage& rgb) {
    jpeg_compress_struct cinfo{};
    jpeg_error_mgr jerr{};
    cinfo.err = jpeg_std_error(&jerr);
    jpeg_create_compress(&cinfo);
    unsigned char* out = nullptr;
    unsigned long size = 0;
    // With out null, libjpeg allocates the buffer itself and may replace it as the data grows. out
    // and size are final only after jpeg_finish_compress, and jpeg_destroy_compress does not
    // release the buffer, hence the free below.
    jpeg_mem_dest(&cinfo, &out, &size);
    cinfo.image_width = JDIMENSION(rgb.width());
    cinfo.image_height = JDIMENSION(rgb.height());
    cinfo.input_components = 3;
    cinfo.in_color_space = JCS_RGB;
    // The defaults depend on in_color_space, so that has to be set first.
    jpeg_set_defaults(&cinfo);
    jpeg_start_compress(&cinfo, TRUE);
    while (cinfo.next_scanline < cinfo.image_height) {
        JSAMPROW row = const_cast<JSAMPROW>(rgb.constScanLine(int(cinfo.next_scanline)));
        jpeg_write_scanlines(&cinfo, &row, 1);
    }
    jpeg_finish_compress(&cinfo);
    QByteArray bytes(reinterpret_cast<const char*>(out), qsizetype(size));
    jpeg_destroy_compress(&cinfo);
    free(out);
    return bytes;
}

}  // namespace

QByteArray bmpFile(const QImage& frame) {
    const QImage rgb = frame.convertToFormat(QImage::Format_RGB888);
    const int w = rgb.width(), h = rgb.height();
    // Rounds the row up to a multiple of four: 5 pixels take 15 bytes, and (15 + 3) & ~3 gives 16.
    const int stride = (w * 3 + 3) & ~3;
    const quint32 pixels = quint32(stride) * quint32(h);
    QByteArray b(54, '\0');
    b[0] = 'B';
    b[1] = 'M';
    put32(b, 2, 54 + pixels);
    put32(b, 10, 54);
    put32(b, 14, 40);
    put32(b, 18, quint32(w));
    put32(b, 22, quint32(h));
    put16(b, 26, 1);
    put16(b, 28, 24);
    put32(b, 34, pixels);
    put32(b, 38, 2835);  // 72 dpi
    put32(b, 42, 2835);
    b.reserve(54 + qsizetype(pixels));
    // The inner loop overwrites only the first w * 3 bytes, so the padding stays zero although the
    // row is reused.
    QByteArray row(stride, '\0');
    for (int y = h - 1; y >= 0; --y) {
        const uchar* src = rgb.constScanLine(y);
        for (int x = 0; x < w; ++x) {  // BMP keeps blue, green, red
            row[x * 3] = char(src[x * 3 + 2]);
            row[x * 3 + 1] = char(src[x * 3 + 1]);
            row[x * 3 + 2] = char(src[x * 3]);
        }
        b += row;
    }
    return b;
}

bool write(const QImage& frame, const QString& path, QString* error) {
    if (frame.isNull()) {
        if (error) *error = QStringLiteral("There is no picture to save.");
        return false;
    }
    const QString ext = QFileInfo(path).suffix().toLower();
    QByteArray bytes;
    if (ext == QLatin1String("bmp")) {
        bytes = bmpFile(frame);
    } else if (ext == QLatin1String("jpg") || ext == QLatin1String("jpeg")) {
        bytes = jpegFile(frame.convertToFormat(QImage::Format_RGB888));
    } else {
        // Any other extension, or none, also lands here and gets PNG data.
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        // A failed save may leave bytes behind; clearing them lets the empty check below report
        // the failure.
        if (!frame.save(&buffer, "PNG")) bytes.clear();
    }
    if (bytes.isEmpty()) {
        if (error) *error = QStringLiteral("The picture could not be encoded.");
        return false;
    }
    return writeFileAtomic(path, bytes, error);
}

}  // namespace kvl::snapshot
