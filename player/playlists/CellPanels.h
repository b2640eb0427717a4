#pragma once
// What the style paints under the cells of the playlist view (the selection's colour, the playing
// row's colour, alternate rows, grid lines of a style sheet), painted once for each look of a cell
// and kept as a picture. A view of tens of rows and thirteen columns shows a handful of looks, and
// a style sheet's style works out its rules anew for every cell it paints, so a repaint copies
// pictures instead. A look is everything of the cell's option that a style reads for a panel: its
// size, state, features, place in the row, palette and background. The pictures are dropped as a
// whole when the style, the palette or the font changes (clear()), or when there are too many.
#include <QHash>
#include <QPixmap>
#include <QStyle>
#include <QStyleOptionViewItem>

namespace kvl {

class CellPanels {
public:
    struct Look {
        QStyle::PrimitiveElement element = QStyle::PE_PanelItemViewItem;
        int width = 0, height = 0;
        int state = 0, features = 0, position = 0, colourGroup = 0, direction = 0;
        bool decorationSelected = false;
        qint64 palette = 0;
        QRgb background = 0;
        int backgroundStyle = 0;
        qreal pixelRatio = 1;
        const QStyle* style = nullptr;
        bool operator==(const Look& other) const = default;
    };
    // The look of option for element, or false when it cannot be kept (a gradient or a texture
    // as the background).
    static bool lookOf(QStyle::PrimitiveElement element, const QStyleOptionViewItem& option,
                       const QStyle* style, qreal pixelRatio, Look* look);

    // Paints element for option as style paints it on widget.
    void draw(QStyle::PrimitiveElement element, const QStyleOptionViewItem& option,
              QPainter* painter, const QWidget* widget);
    void clear() { pictures_.clear(); }

private:
    struct Picture {
        QPixmap pixmap;
        bool empty = true;  // the style paints nothing for this look
    };
    QHash<Look, Picture> pictures_;
};

size_t qHash(const CellPanels::Look& look, size_t seed = 0);

}  // namespace kvl
