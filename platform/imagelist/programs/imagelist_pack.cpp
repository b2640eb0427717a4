// Build-time tool: renders SVG icons at 16 x 16 and writes them, in the order given, as an
// image-list file (controls.dat, toolbar.dat).
//   imagelist_pack <output.dat> <icon.svg>...
#include <QCoreApplication>
#include <QImage>
#include <QPainter>
#include <QSvgRenderer>
#include <cstdio>

#include "platform/imagelist/ImageListFile.h"

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    // args[0] is the program itself, so three entries mean an output path and at least one icon.
    if (args.size() < 3) {
        std::fprintf(stderr, "usage: imagelist_pack <output.dat> <icon.svg>...\n");
        return 2;
    }
    QList<QImage> images;
    for (qsizetype i = 2; i < args.size(); ++i) {
        QSvgRenderer renderer(args[i]);
        // Any unreadable icon ends the run before the output is touched, so an existing file keeps
        // its old images.
        if (!renderer.isValid()) {
            std::fprintf(stderr, "imagelist_pack: cannot read %s\n", qPrintable(args[i]));
            return 1;
        }
        QImage image(16, 16, QImage::Format_ARGB32_Premultiplied);
        // A new QImage holds undefined pixels, and the icon covers only part of them.
        image.fill(Qt::transparent);
        QPainter painter(&image);
        renderer.render(&painter);
        painter.end();
        // Painting used premultiplied colour, but the file stores straight alpha, so the pixels
        // are converted back here.
        images.append(image.convertToFormat(QImage::Format_ARGB32));
    }
    QString why;
    if (kvl::writeImageListFile(args[1], images, &why) != kvl::ImageListWriteResult::Written) {
        std::fprintf(stderr, "imagelist_pack: cannot write %s: %s\n", qPrintable(args[1]),
                     qPrintable(why));
        return 1;
    }
    return 0;
}
