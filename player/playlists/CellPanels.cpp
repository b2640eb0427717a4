/*
 * The style paints a panel once into a transparent image, which is then copied for later cells
 * with the same look. draw builds the key with lookOf, searches the hash, renders on a miss and
 * copies the result. Cells that cannot be keyed go straight to the style.
 */
#include "player/playlists/CellPanels.h"

#include <QImage>
#include <QPainter>
#include <QWidget>

namespace kvl {

namespace {
// Far more than the looks of one screen; the store starts afresh when it is full.
constexpr qsizetype kKeptPictures = 1024;

// True when each pixel is fully transparent. Reading a line as QRgb needs a format of 32 bits per
// pixel, such as draw creates.
bool isBlank(const QImage& image) {
    for (int y = 0; y < image.height(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            if (qAlpha(line[x]) != 0) return false;
        }
    }
    return true;
}
}  // namespace

size_t qHash(const CellPanels::Look& l, size_t seed) {
    return qHashMulti(seed, int(l.element), l.width, l.height, l.state, l.features, l.position,
                      l.colourGroup, l.direction, l.decorationSelected, l.palette, l.background,
                      l.backgroundStyle, l.pixelRatio, l.style);
}

bool CellPanels::lookOf(QStyle::PrimitiveElement element, const QStyleOptionViewItem& option,
                        const QStyle* style, qreal pixelRatio, Look* look) {
    const QBrush& brush = option.backgroundBrush;
    if (brush.style() != Qt::NoBrush && brush.style() != Qt::SolidPattern) return false;
    look->element = element;
    look->width = option.rect.width();
    look->height = option.rect.height();
    look->state = int(option.state);
    look->features = int(option.features);
    look->position = int(option.viewItemPosition);
    look->colourGroup = int(option.palette.currentColorGroup());
    look->direction = int(option.direction);
    look->decorationSelected = option.showDecorationSelected;
    look->palette = option.palette.cacheKey();
    // No brush and a fully transparent black both give 0 here; backgroundStyle keeps the two
    // apart.
    look->background = brush.style() == Qt::NoBrush ? 0 : brush.color().rgba();
    look->backgroundStyle = int(brush.style());
    look->pixelRatio = pixelRatio;
    look->style = style;
    return true;
}

void CellPanels::draw(QStyle::PrimitiveElement element, const QStyleOptionViewItem& option,
                      QPainter* painter, const QWidget* widget) {
    QStyle* style = widget ? widget->style() : nullptr;
    if (!style || option.rect.isEmpty()) {
        if (style) style->drawPrimitive(element, &option, painter, widget);
        return;
    }
    const qreal ratio = painter->device() ? painter->device()->devicePixelRatioF() : 1.0;
    Look look;
    // Under a transformation other than a move, a picture would not give the same pixels.
    if (!lookOf(element, option, style, ratio, &look) ||
        painter->transform().type() > QTransform::TxTranslate) {
        style->drawPrimitive(element, &option, painter, widget);
        return;
    }
    auto it = pictures_.constFind(look);
    if (it == pictures_.constEnd()) {
        if (pictures_.size() >= kKeptPictures) pictures_.clear();
        // The image is sized in device pixels: a cell of 100 by 20 at ratio 2 gets 200 by 40,
        // while the style still paints in 100 by 20.
        QImage image(option.rect.size() * ratio, QImage::Format_ARGB32_Premultiplied);
        image.setDevicePixelRatio(ratio);
        image.fill(Qt::transparent);
        {
            // The painter ends with this block, before the image is read. The copied option moves
            // the cell to the origin, and drawPixmap later puts the picture at the real place, so
            // one picture serves cells at different positions.
            QPainter p(&image);
            QStyleOptionViewItem at(option);
            at.rect.moveTopLeft(QPoint(0, 0));
            style->drawPrimitive(element, &at, &p, widget);
        }
        Picture picture;
        // Blank looks are kept too, without a pixmap, so the style is not asked for them again.
        picture.empty = isBlank(image);
        if (!picture.empty) picture.pixmap = QPixmap::fromImage(image);
        it = pictures_.insert(look, picture);
    }
    if (!it->empty) painter->drawPixmap(option.rect.topLeft(), it->pixmap);
}

}  // namespace kvl
