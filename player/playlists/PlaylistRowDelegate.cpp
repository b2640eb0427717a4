#include "player/playlists/PlaylistRowDelegate.h"

#include <QApplication>
#include <QEvent>
#include <QPainter>
#include <QWidget>

#include "player/playlists/PlaylistViewModel.h"

namespace {
// Enough for the texts of several screens of rows; the store starts afresh when it is full.
constexpr size_t kKeptTexts = 8192;
constexpr qsizetype kKeptPlaces = 1024;

const PlaylistViewModel* playlistModel(const QModelIndex& index) {
    return qobject_cast<const PlaylistViewModel*>(index.model());
}
}  // namespace

PlaylistRowDelegate::PlaylistRowDelegate(QObject* parent) : QStyledItemDelegate(parent) {}

void PlaylistRowDelegate::forgetLooks() const {
    fitted_.clear();
    panels_.clear();
    textPlaces_.clear();
}

bool PlaylistRowDelegate::eventFilter(QObject* watched, QEvent* event) {
    // The view itself is only listened to: the base class takes whatever it filters for an open
    // editor, and would keep Tab, Backtab and Escape from the view (and complain of an editor that
    // is not the view's).
    if (watched == watched_) {
        const QEvent::Type type = event->type();
        if (type == QEvent::StyleChange || type == QEvent::PaletteChange ||
            type == QEvent::FontChange) {
            forgetLooks();
        }
        return false;
    }
    return QStyledItemDelegate::eventFilter(watched, event);
}

void PlaylistRowDelegate::watch(const QWidget* widget) const {
    if (!widget || widget == watched_) return;
    auto* self = const_cast<PlaylistRowDelegate*>(this);
    if (watched_) watched_->removeEventFilter(self);
    watched_ = const_cast<QWidget*>(widget);
    watched_->installEventFilter(self);
    forgetLooks();
}

void PlaylistRowDelegate::useFont(const QFont& font) const {
    if (font == font_ && fitted_.size() < kKeptTexts) return;
    font_ = font;
    fitted_.clear();
}

bool PlaylistRowDelegate::cellText(const QModelIndex& index) const {
    text_.clear();
    const PlaylistViewModel* model = playlistModel(index);
    const kvl::Playlist* playlist = model ? model->playlist() : nullptr;
    if (!playlist || model->listMode() || index.row() >= playlist->count()) {
        text_ = index.data(Qt::DisplayRole).toString().toStdString();
        return !text_.empty();
    }
    const int tag = index.column();
    if (tag == 0) return false;
    if (tag == 2) {
        text_ = std::to_string(index.row() + 1);
        return true;
    }
    const kvl::Utf8Field field = playlist->utf8(index.row(), tag - 1);
    text_.assign(field.head).append(field.tail);
    return !text_.empty();
}

const PlaylistRowDelegate::LaidOut& PlaylistRowDelegate::fitted(
    int width, const QStyleOptionViewItem& option) const {
    const auto it = fitted_.find(FittedKeyView{text_, width});
    if (it != fitted_.end()) return it->second;
    // One line, as plain text: line breaks inside a field show as blanks.
    QString line = QString::fromStdString(text_);
    line.replace(QLatin1Char('\n'), QLatin1Char(' ')).replace(QLatin1Char('\r'), QLatin1Char(' '));
    if (option.fontMetrics.horizontalAdvance(line) > width)
        line = option.fontMetrics.elidedText(line, Qt::ElideRight, width);
    LaidOut l;
    l.text.setText(line);
    l.text.setTextFormat(Qt::PlainText);
    l.text.setPerformanceHint(QStaticText::AggressiveCaching);
    l.text.prepare(QTransform(), option.font);
    return fitted_.emplace(FittedKey{text_, width}, std::move(l)).first->second;
}

QRect PlaylistRowDelegate::textPlace(const QStyleOptionViewItem& option, const QStyle* style,
                                     const QWidget* widget) const {
    kvl::CellPanels::Look look;
    const bool kept =
        kvl::CellPanels::lookOf(QStyle::PE_PanelItemViewItem, option, style, 1.0, &look);
    if (kept) {
        const auto it = textPlaces_.constFind(look);
        if (it != textPlaces_.constEnd()) return it->translated(option.rect.topLeft());
    }
    // The text's place as the style lays it out (inside grid lines of a style sheet), less the
    // style's text margin.
    QStyleOptionViewItem opt(option);
    opt.features |= QStyleOptionViewItem::HasDisplay;
    const int margin = style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, widget) + 1;
    const QRect place = style->subElementRect(QStyle::SE_ItemViewItemText, &opt, widget)
                            .adjusted(margin, 0, -margin, 0);
    if (kept) {
        if (textPlaces_.size() >= kKeptPlaces) textPlaces_.clear();
        textPlaces_.insert(look, place.translated(-option.rect.topLeft()));
    }
    return place;
}

void PlaylistRowDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                                const QModelIndex& index) const {
    const PlaylistViewModel* model = playlistModel(index);
    const kvl::Playlist* playlist = model ? model->playlist() : nullptr;
    const bool playingRow = playlist && index.row() == playlist->currentIndex();
    // The one cell with the playing mark is painted the standard way.
    if (index.column() == 0 &&
        (model ? playingRow && !model->listMode() : index.data(Qt::DecorationRole).isValid())) {
        QStyledItemDelegate::paint(painter, option, index);
        return;
    }
    const QWidget* widget = option.widget;
    watch(widget);
    // The option as it stands, unless the cell has a background of its own (the playing row).
    QStyleOptionViewItem withBackground;
    const QStyleOptionViewItem* cellOption = &option;
    QVariant background;
    if (model) {
        if (playingRow) background = model->playingColour();
    } else {
        background = index.data(Qt::BackgroundRole);
    }
    if (background.isValid()) {
        withBackground = option;
        withBackground.backgroundBrush = qvariant_cast<QColor>(background);
        cellOption = &withBackground;
    }
    const QStyleOptionViewItem& opt = *cellOption;
    QStyle* style = widget ? widget->style() : QApplication::style();
    if (widget) {
        panels_.draw(QStyle::PE_PanelItemViewItem, opt, painter, widget);
    } else {
        style->drawPrimitive(QStyle::PE_PanelItemViewItem, &opt, painter, widget);
    }

    if (cellText(index)) {
        useFont(opt.font);
        const QRect textRect = textPlace(opt, style, widget);
        const LaidOut& shown = fitted(textRect.width(), opt);
        const QPalette::ColorGroup group = !(opt.state & QStyle::State_Enabled) ? QPalette::Disabled
                                           : (opt.state & QStyle::State_Active)
                                               ? QPalette::Normal
                                               : QPalette::Inactive;
        // The painter's state as it was afterwards: a full save and restore only when a clip is
        // already set, which the view does not do.
        const bool clipped = painter->hasClipping();
        if (clipped) painter->save();
        const QPen pen = painter->pen();
        const QFont font = painter->font();
        painter->setPen(opt.palette.color(group, (opt.state & QStyle::State_Selected)
                                                     ? QPalette::HighlightedText
                                                     : QPalette::Text));
        if (font != opt.font) painter->setFont(opt.font);
        painter->setClipRect(textRect, Qt::IntersectClip);
        const int top = textRect.top() + (textRect.height() - opt.fontMetrics.height()) / 2;
        painter->drawStaticText(textRect.left(), top, shown.text);
        if (clipped) {
            painter->restore();
        } else {
            painter->setClipping(false);
            painter->setPen(pen);
            if (font != opt.font) painter->setFont(font);
        }
    }
    if (opt.state & QStyle::State_HasFocus) {
        QStyleOptionFocusRect focus;
        focus.QStyleOption::operator=(opt);
        focus.backgroundColor = opt.palette.color(
            (opt.state & QStyle::State_Selected) ? QPalette::Highlight : QPalette::Window);
        style->drawPrimitive(QStyle::PE_FrameFocusRect, &focus, painter, widget);
    }
}
