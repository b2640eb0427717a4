#pragma once
// Paints the cells of the playlist view. A playlist shows tens of rows of twelve columns at once
// and repaints them whenever the playing mark moves, so each cell is painted directly: the
// style's item panel (selection, the playing row's colour, grid lines from the view's style
// sheet), then the one text the column shows, cut with "..." when it does not fit. The one cell
// with the playing mark is left to the standard painting.
//
// What the style works out for a cell depends only on the cell's look (size, state, palette,
// background), and a screen of rows shows a handful of looks: the panel is painted from a picture
// made once per look, and the place of the text within the cell is kept per look too (see
// CellPanels). Over the playlist view's own model the texts are taken from the playlist's entries
// as they are stored, without making a string for each cell; laid-out texts and their cut forms are
// kept for the font in use, a bounded number of them, dropped as a whole when the font, the style
// or the palette changes or the store is full.
#include <QFont>
#include <QHash>
#include <QPointer>
#include <QRect>
#include <QStaticText>
#include <QStyledItemDelegate>
#include <string>
#include <string_view>
#include <unordered_map>

#include "player/playlists/CellPanels.h"

class PlaylistRowDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    explicit PlaylistRowDelegate(QObject* parent = nullptr);

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;
    // Forgets every picture and text kept: the view's style, palette or font changed.
    void forgetLooks() const;

protected:
    // The view this delegate paints for tells it of style, palette and font changes; its events
    // go on to the view untouched.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct LaidOut {
        QStaticText text;
    };
    // A text as it fits into a width: the key of the store of laid-out texts.
    struct FittedKey {
        std::string text;
        int width = 0;
        bool operator==(const FittedKey& o) const { return width == o.width && text == o.text; }
    };
    struct FittedKeyView {
        std::string_view text;
        int width = 0;
    };
    struct FittedHash {
        using is_transparent = void;
        size_t operator()(const FittedKey& k) const { return hash(k.text, k.width); }
        size_t operator()(const FittedKeyView& k) const { return hash(k.text, k.width); }
        static size_t hash(std::string_view text, int width) {
            return std::hash<std::string_view>()(text) ^ (size_t(width) * 0x9E3779B97F4A7C15ull);
        }
    };
    struct FittedEqual {
        using is_transparent = void;
        template <class A, class B>
        bool operator()(const A& a, const B& b) const {
            return a.width == b.width && std::string_view(a.text) == std::string_view(b.text);
        }
    };

    // The cell's text as UTF-8 into text_; false when the cell shows none.
    bool cellText(const QModelIndex& index) const;
    // The text of text_ laid out as it fits into width pixels.
    const LaidOut& fitted(int width, const QStyleOptionViewItem& option) const;
    // Where the style puts the text of a cell of this look, relative to the cell.
    QRect textPlace(const QStyleOptionViewItem& option, const QStyle* style,
                    const QWidget* widget) const;
    void useFont(const QFont& font) const;
    void watch(const QWidget* widget) const;

    mutable QFont font_;
    mutable std::unordered_map<FittedKey, LaidOut, FittedHash, FittedEqual> fitted_;
    mutable std::string text_;
    mutable kvl::CellPanels panels_;
    mutable QHash<kvl::CellPanels::Look, QRect> textPlaces_;
    mutable QPointer<QWidget> watched_;
};
