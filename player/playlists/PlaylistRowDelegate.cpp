#include "player/playlists/PlaylistRowDelegate.h"

#include <QApplication>
#include <QPainter>

namespace {
// Enough for the texts of several screens of rows; the store starts afresh when it is full.
constexpr qsizetype kKeptTexts = 8192;
}  // namespace

PlaylistRowDelegate::PlaylistRowDelegate(QObject* parent) : QStyledItemDelegate(parent) {}

void PlaylistRowDelegate::useFont(const QFont& font) const {
    if (font == font_ && laidOut_.size() < kKeptTexts && cut_.size() < kKeptTexts) return;
    font_ = font;
    laidOut_.clear();
    cut_.clear();
}

const PlaylistRowDelegate::LaidOut& PlaylistRowDelegate::laidOut(
    const QString& text, const QStyleOptionViewItem& option) const {
    auto it = laidOut_.find(text);
    if (it != laidOut_.end()) return *it;
    // One line, as plain text: line breaks inside a field show as blanks.
    QString line = text;
    line.replace(QLatin1Char('\n'), QLatin1Char(' ')).replace(QLatin1Char('\r'), QLatin1Char(' '));
    LaidOut l;
    l.text.setText(line);
    l.text.setTextFormat(Qt::PlainText);
    l.text.setPerformanceHint(QStaticText::AggressiveCaching);
    l.text.prepare(QTransform(), option.font);
    l.width = option.fontMetrics.horizontalAdvance(line);
    return *laidOut_.insert(text, std::move(l));
}

const PlaylistRowDelegate::LaidOut& PlaylistRowDelegate::fitted(
    const QString& text, int width, const QStyleOptionViewItem& option) const {
    const LaidOut& whole = laidOut(text, option);
    if (whole.width <= width) return whole;
    const std::pair<QString, int> key(text, width);
    auto it = cut_.find(key);
    if (it == cut_.end()) {
        it = cut_.insert(key,
                         option.fontMetrics.elidedText(whole.text.text(), Qt::ElideRight, width));
    }
    return laidOut(*it, option);
}

void PlaylistRowDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                                const QModelIndex& index) const {
    // The one cell with the playing mark is painted the standard way.
    if (index.column() == 0 && index.data(Qt::DecorationRole).isValid()) {
        QStyledItemDelegate::paint(painter, option, index);
        return;
    }
    QStyleOptionViewItem opt(option);
    opt.index = index;
    const QVariant background = index.data(Qt::BackgroundRole);
    if (background.isValid()) opt.backgroundBrush = qvariant_cast<QColor>(background);
    const QWidget* widget = option.widget;
    QStyle* style = widget ? widget->style() : QApplication::style();
    style->drawPrimitive(QStyle::PE_PanelItemViewItem, &opt, painter, widget);

    const QString text = index.data(Qt::DisplayRole).toString();
    if (!text.isEmpty()) {
        useFont(opt.font);
        // The text's place as the style lays it out (inside grid lines of a style sheet), less the
        // style's text margin.
        opt.features |= QStyleOptionViewItem::HasDisplay;
        const int margin = style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, widget) + 1;
        const QRect textRect = style->subElementRect(QStyle::SE_ItemViewItemText, &opt, widget)
                                   .adjusted(margin, 0, -margin, 0);
        const LaidOut& shown = fitted(text, textRect.width(), opt);
        const QPalette::ColorGroup group = !(opt.state & QStyle::State_Enabled) ? QPalette::Disabled
                                           : (opt.state & QStyle::State_Active)
                                               ? QPalette::Normal
                                               : QPalette::Inactive;
        painter->save();
        painter->setPen(opt.palette.color(group, (opt.state & QStyle::State_Selected)
                                                     ? QPalette::HighlightedText
                                                     : QPalette::Text));
        painter->setFont(opt.font);
        painter->setClipRect(textRect, Qt::IntersectClip);
        const int top = textRect.top() + (textRect.height() - opt.fontMetrics.height()) / 2;
        painter->drawStaticText(textRect.left(), top, shown.text);
        painter->restore();
    }
    if (opt.state & QStyle::State_HasFocus) {
        QStyleOptionFocusRect focus;
        focus.QStyleOption::operator=(opt);
        focus.backgroundColor = opt.palette.color(
            (opt.state & QStyle::State_Selected) ? QPalette::Highlight : QPalette::Window);
        style->drawPrimitive(QStyle::PE_FrameFocusRect, &focus, painter, widget);
    }
}
