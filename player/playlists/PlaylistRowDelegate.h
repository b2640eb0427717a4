#pragma once
// Paints the cells of the playlist view. A playlist shows tens of rows of twelve columns at once
// and repaints them whenever the playing mark moves, so each cell is painted directly: the
// style's item panel (selection, the playing row's colour, grid lines from the view's style
// sheet), then the one text the column shows, cut with "..." when it does not fit. The model is
// asked for the cell's text once, and for nothing the cell does not show. The one cell with the
// playing mark is left to the standard painting.
//
// Laying a text out is what painting a cell costs most, and the same texts fill many cells
// (artists, albums, years, bit rates), so laid-out texts and their cut forms are kept for the
// font in use; a bounded number of them, dropped as a whole when the font changes or the store is
// full.
#include <QFont>
#include <QHash>
#include <QStaticText>
#include <QStyledItemDelegate>
#include <utility>

class PlaylistRowDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    explicit PlaylistRowDelegate(QObject* parent = nullptr);

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;

private:
    struct LaidOut {
        QStaticText text;
        int width = 0;
    };
    const LaidOut& laidOut(const QString& text, const QStyleOptionViewItem& option) const;
    // The text as it fits into width pixels.
    const LaidOut& fitted(const QString& text, int width, const QStyleOptionViewItem& option) const;
    void useFont(const QFont& font) const;

    mutable QFont font_;
    mutable QHash<QString, LaidOut> laidOut_;
    mutable QHash<std::pair<QString, int>, QString> cut_;
};
