/*
 * Turns picked picture files into 16 x 16 ARGB images, collects them in order and writes them out
 * as one image-list file. A pick decodes the file once for the icon and once for the preview, both
 * through the same capped read; the icon then passes a size check and is fitted to its slot before
 * it enters images_. The array enabled_ steers the order: a successful pick for slot n enables
 * button n + 1, and a successful save puts both members back to the state of a new list. Failures
 * travel as text in the outcome structs.
 */
#include "tools/glyphbench/ControlIcons.h"

#include <QBuffer>
#include <QDir>
#include <QFileInfo>
#include <QImageReader>
#include <QPainter>

#include "platform/core/RegularFile.h"
#include "platform/imagelist/ImageListFile.h"

namespace glyphbench {

namespace {

// Only a regular file is read, and only up to the cap (platform/core/RegularFile.h).
QImage readPicture(const QString& fileName, const QByteArray& format) {
    QByteArray bytes;
    if (!kvl::readRegularFile(fileName, &bytes, kvl::kPictureReadCap)) return {};
    // The buffer works on bytes in place, so bytes must be declared before it and outlive the
    // reader.
    QBuffer buffer(&bytes);
    QImageReader reader(&buffer, format);
    // The format passed in, which comes from the extension, picks the decoder, not the file's
    // content.
    reader.setDecideFormatFromContent(false);
    return reader.read();
}

// A 32-bit picture of exactly one slot; larger pictures are scaled down to fit it.
QImage toSlotImage(const QImage& bitmap) {
    QImage image = bitmap.convertToFormat(QImage::Format_ARGB32);
    if (image.size() == QSize(kIconSize, kIconSize)) return image;
    // For example, 64 x 32 becomes 16 x 8 and is drawn at (0, 4), leaving four clear rows above
    // and below.
    const QImage scaled =
        image.scaled(kIconSize, kIconSize, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    QImage slot(kIconSize, kIconSize, QImage::Format_ARGB32);
    slot.fill(Qt::transparent);
    QPainter painter(&slot);
    // Source mode copies the scaled pixels together with their alpha instead of blending them into
    // the slot.
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    painter.drawImage((kIconSize - scaled.width()) / 2, (kIconSize - scaled.height()) / 2, scaled);
    painter.end();
    return slot;
}

}  // namespace

QImage LoadIconBitmap(const QString& fileName, QString* error) {
    const QString extension = QFileInfo(fileName).suffix().toLower();
    if (extension == QLatin1String("png")) {
        QImage image = readPicture(fileName, "png");
        if (image.isNull())
            *error = QStringLiteral("The PNG picture \"%1\" cannot be read.").arg(fileName);
        return image;
    }
    if (extension == QLatin1String("bmp")) {
        QImage image = readPicture(fileName, "bmp");
        if (image.isNull())
            *error = QStringLiteral("The bitmap \"%1\" cannot be read.").arg(fileName);
        return image;
    }
    // No message is set here, so pick() goes on: another readable picture type still gets its
    // preview, then fails the size check in putImage() because a null image is 0 x 0.
    return {};
}

QImage loadPreviewPicture(const QString& fileName, QString* error) {
    const QByteArray extension = QFileInfo(fileName).suffix().toLower().toUtf8();
    if (extension.isEmpty() || !QImageReader::supportedImageFormats().contains(extension)) {
        *error = QStringLiteral("Unknown picture file extension (.%1)")
                     .arg(QString::fromUtf8(extension));
        return {};
    }
    QImage image = readPicture(fileName, extension);
    if (image.isNull()) *error = QStringLiteral("The picture \"%1\" cannot be read.").arg(fileName);
    return image;
}

PickOutcome ControlIconList::pick(int slot, const QString& fileName) {
    PickOutcome outcome;
    const QImage bitmap = LoadIconBitmap(fileName, &outcome.error);
    // The message, not the image, decides whether to go on. This return comes before the clear, so
    // an unreadable PNG picked for slot 0 leaves the list as it was.
    if (!outcome.error.isEmpty()) return outcome;
    if (slot == 0) images_.clear();  // "Previous" starts a new sequence
    outcome.preview = loadPreviewPicture(fileName, &outcome.error);
    if (!outcome.error.isEmpty()) return outcome;
    if (!putImage(slot, bitmap, &outcome.error)) return outcome;
    // Slot 8 sets index 9, the Save button, which is why enabled_ holds one entry more than there
    // are slots.
    enabled_[static_cast<size_t>(slot) + 1] = true;
    return outcome;
}

bool ControlIconList::putImage(int slot, const QImage& bitmap, QString* error) {
    // Both sides must reach 16: 64 x 12 is refused, while 64 x 32 is accepted and shrunk.
    if (bitmap.width() < kIconSize || bitmap.height() < kIconSize) {
        *error = QString::fromLatin1(kInvalidImageSize);
        return false;
    }
    const QImage image = toSlotImage(bitmap);
    if (images_.size() > slot) {
        // A picture that could not be converted (out of memory) is refused like a failed replace.
        if (image.isNull()) {
            *error = QString::fromLatin1(kReplaceFailed);
            return false;
        }
        images_[slot] = image;
    } else {
        if (image.isNull()) {
            *error = QString::fromLatin1(kInvalidImageSize);
            return false;
        }
        // Lands at index slot only when the list holds exactly slot images; a button still enabled
        // from an earlier sequence appends at the current end.
        images_.append(image);
    }
    return true;
}

SaveOutcome ControlIconList::save(const QString& folder) {
    const QString path = QDir(folder).filePath(QString::fromLatin1(kControlsFile));
    QString why;
    switch (kvl::writeImageListFile(path, images_, &why)) {
        case kvl::ImageListWriteResult::Written:
            break;
        case kvl::ImageListWriteResult::CannotCreate:
            return {false, QStringLiteral("Cannot create file \"%1\". %2").arg(path, why)};
        case kvl::ImageListWriteResult::CannotWrite:
            return {false, QString::fromLatin1(kvl::kImageListWriteError)};
    }
    // Both failure cases have returned by now, so the images are dropped only once they are on
    // disk.
    images_.clear();
    enabled_.fill(false);
    enabled_[0] = true;
    return {true, {}};
}

}  // namespace glyphbench
