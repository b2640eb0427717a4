/*
 * Paints the rows of a flat tree view and answers, for the cells it paints, whether they are
 * selected. Signals of the model and of the selection model merely clear gathered_; the next
 * isCellSelected call gathers the runs again, so many changes between two paints cost one
 * gathering. A paint goes from drawRow to paintCells, which combines that answer with hover_, kept
 * by viewportEvent, and gives the panel and the delegate a finished option. setModel reaches
 * setSelectionModel through the base class, so the two overrides share the duty of keeping
 * connections and gathered_ up to date.
 */
#include "player/playlists/PlaylistView.h"

#include <QAccessible>
#include <QEvent>
#include <QHeaderView>
#include <QHoverEvent>
#include <QItemSelectionModel>
#include <QPainter>
#include <algorithm>
#include <limits>

#include "player/core/PlaylistEditOperations.h"

namespace {
// Above this many ranges, a change of the selection repaints the whole view.
constexpr qsizetype kRangesForWholeRepaint = 256;
}  // namespace

PlaylistView::PlaylistView(QWidget* parent) : QTreeView(parent) {}

void PlaylistView::setModel(QAbstractItemModel* model) {
    if (model == this->model()) return;
    // The old model may live on after the view leaves it, so its signals are cut here through the
    // kept handles.
    for (const QMetaObject::Connection& c : modelConnections_) disconnect(c);
    modelConnections_.clear();
    // The base class creates a fresh selection model and passes it to setSelectionModel, so that
    // override has already run when this returns.
    QTreeView::setModel(model);
    gathered_ = false;
    if (!model) return;
    // Rows that move take their selection with them.
    const auto follow = [&](auto signal) {
        modelConnections_.push_back(connect(model, signal, this, &PlaylistView::selectionMoved));
    };
    follow(&QAbstractItemModel::layoutChanged);
    follow(&QAbstractItemModel::modelReset);
    follow(&QAbstractItemModel::rowsInserted);
    follow(&QAbstractItemModel::rowsRemoved);
    follow(&QAbstractItemModel::rowsMoved);
    // A column added or taken away changes the last column that gatherSelection measures ranges
    // against, so partialRows_ has to be worked out again.
    follow(&QAbstractItemModel::columnsInserted);
    follow(&QAbstractItemModel::columnsRemoved);
}

void PlaylistView::setSelectionModel(QItemSelectionModel* selectionModel) {
    // Replacing a selection model does not delete the old one, which could otherwise go on
    // signalling to this view.
    for (const QMetaObject::Connection& c : selectionConnections_) disconnect(c);
    selectionConnections_.clear();
    QTreeView::setSelectionModel(selectionModel);
    gathered_ = false;
    // The header shows no selected columns (sections are clicked to sort, not to select), so it
    // gets a selection of its own that stays empty, instead of going through the rows' ranges at
    // every change and every paint to find out whether a whole column is selected.
    if (selectionModel && header()->model() == selectionModel->model()) {
        // headerSelection_ is a QPointer and reads null once its object is gone. A selection model
        // here serves one model, so another model needs a new one; the view is its parent and so
        // owns it.
        if (!headerSelection_ || headerSelection_->model() != selectionModel->model()) {
            delete headerSelection_;
            headerSelection_ = new QItemSelectionModel(selectionModel->model(), this);
        }
        header()->setSelectionModel(headerSelection_);
    }
    if (selectionModel) {
        selectionConnections_ = {connect(selectionModel, &QItemSelectionModel::selectionChanged,
                                         this, &PlaylistView::selectionMoved),
                                 connect(selectionModel, &QItemSelectionModel::modelChanged, this,
                                         &PlaylistView::selectionMoved)};
    }
}

// The ranges may come in any order: 5..7, 0..2 and 3..4 end up as the single run 0..7.
PlaylistView::RowRuns PlaylistView::rowRuns(const QItemSelection& selection, int lastColumn,
                                            bool* partial) {
    RowRuns runs;
    runs.reserve(static_cast<size_t>(selection.size()));
    bool leavesOut = false;
    for (const QItemSelectionRange& range : selection) {
        // Row numbers under a parent start from 0 again and would mix with the top-level ones;
        // isCellSelected sends such cells to the selection model instead.
        if (range.parent().isValid()) continue;
        // With lastColumn 12, a range over columns 0..12 is whole, while 0..5 or 1..12 sets the
        // flag. Two partial ranges that together cover a row set it too, which costs speed but not
        // correctness. With the default of 0, only a left edge beyond column 0 counts.
        leavesOut = leavesOut || range.left() > 0 || range.right() < lastColumn;
        runs.emplace_back(range.top(), range.bottom());
    }
    if (partial) *partial = leavesOut;
    return kvl::mergedRuns(std::move(runs));
}

void PlaylistView::gatherSelection() const {
    // Set before the early return, so that a view without a model keeps an empty result instead of
    // gathering at each question.
    gathered_ = true;
    selectedRuns_.clear();
    partialRows_ = false;
    const QItemSelectionModel* selection = selectionModel();
    const QAbstractItemModel* model = this->model();
    if (!selection || !model) return;
    selectedRuns_ = rowRuns(selection->selection(), model->columnCount() - 1, &partialRows_);
}

void PlaylistView::selectionChanged(const QItemSelection& selected,
                                    const QItemSelection& deselected) {
    // The ranges of both lists count together: 200 selected and 57 deselected make 257 and repaint
    // the view, while 256 still go to the base class. With accessibility active the base class is
    // called whatever the count, since it also reports the change to assistive tools.
    if (selected.size() + deselected.size() > kRangesForWholeRepaint && !QAccessible::isActive()) {
        if (isVisible() && updatesEnabled()) viewport()->update();
        return;
    }
    QTreeView::selectionChanged(selected, deselected);
}

bool PlaylistView::isCellSelected(const QModelIndex& index) const {
    const QItemSelectionModel* selection = selectionModel();
    if (!selection || !index.isValid() || index.model() != model()) return false;
    if (!gathered_) gatherSelection();
    // The runs hold top-level rows and say nothing of columns, so they cannot answer for a partly
    // selected row or a child cell.
    if (partialRows_ || index.parent().isValid()) return selection->isSelected(index);
    const int row = index.row();
    // Pairing the row with the largest int finds the first run that starts after this row, so the
    // run before it is the one that could hold the row. With runs 2..4 and 8..8, row 3 lies inside
    // 2..4, row 6 is past the end of 2..4, and row 1 has no run before it.
    const auto after = std::upper_bound(selectedRuns_.begin(), selectedRuns_.end(),
                                        std::make_pair(row, std::numeric_limits<int>::max()));
    if (after == selectedRuns_.begin() || std::prev(after)->second < row) return false;
    // A range may span cells that the model does not let be selected; those do not count as
    // selected.
    return model()->flags(index) & Qt::ItemIsSelectable;
}

bool PlaylistView::viewportEvent(QEvent* event) {
    // The row under the mouse, as the view keeps it for its own painting.
    switch (event->type()) {
        case QEvent::HoverEnter:
        case QEvent::HoverMove:
            // Over empty space indexAt gives an invalid index, which clears the hover.
            hover_ = indexAt(static_cast<QHoverEvent*>(event)->position().toPoint());
            break;
        case QEvent::HoverLeave:
        case QEvent::Leave:
            hover_ = QPersistentModelIndex();
            break;
        default:
            break;
    }
    return QTreeView::viewportEvent(event);
}

void PlaylistView::changeEvent(QEvent* event) {
    const QEvent::Type type = event->type();
    if (type == QEvent::StyleChange || type == QEvent::PaletteChange ||
        type == QEvent::FontChange) {
        rowPanels_.clear();
    }
    QTreeView::changeEvent(event);
}

void PlaylistView::paintRowPanel(QPainter* painter, const QStyleOptionViewItem& option) const {
    rowPanels_.draw(QStyle::PE_PanelItemViewRow, option, painter, this);
}

void PlaylistView::setGridLines(bool on) {
    if (gridLines_ == on) return;
    gridLines_ = on;
    viewport()->update();
}

void PlaylistView::drawRow(QPainter* painter, const QStyleOptionViewItem& option,
                           const QModelIndex& index) const {
    paintCells(painter, option, index);
    // The lines come last because the panel and the delegate of a cell paint over its whole
    // rectangle, edges included.
    if (gridLines_) paintGridLines(painter, option);
}

void PlaylistView::paintGridLines(QPainter* painter, const QStyleOptionViewItem& option) const {
    const QHeaderView* header = this->header();
    const QColor colour = QColor::fromRgba(
        static_cast<QRgb>(style()->styleHint(QStyle::SH_Table_GridLineColor, &option, this)));
    // The painter goes on to other rows after this one, so its pen is put back at the end.
    const QPen pen = painter->pen();
    painter->setPen(colour);
    const int top = option.rect.top();
    const int bottom = option.rect.bottom();
    int right = -1;
    for (int visual = 0; visual < header->count(); ++visual) {
        const int logical = header->logicalIndex(visual);
        // A section of zero width would put its line at its position minus 1, the last pixel of
        // the column before it.
        if (header->isSectionHidden(logical) || header->sectionSize(logical) == 0) continue;
        // A column at x 100 that is 50 wide gets its line at x 149, its own last pixel.
        const int edge = columnViewportPosition(logical) + header->sectionSize(logical) - 1;
        painter->drawLine(edge, top, edge, bottom);
        right = std::max(right, edge);
    }
    // Viewport coordinates already take scrolling into account: scrolled by 30, the row starts at
    // x -30. When no column's edge reaches x 0 or beyond, right is still -1 and the bottom line is
    // left out.
    if (right >= 0) painter->drawLine(-header->offset(), bottom, right, bottom);
    painter->setPen(pen);
}

void PlaylistView::paintCells(QPainter* painter, const QStyleOptionViewItem& option,
                              const QModelIndex& index) const {
    const QModelIndex parent = index.parent();
    // The code below draws no branches, indentation or spans and needs a delegate, so a row that
    // does not fit goes to the base class.
    if (parent.isValid() || rootIsDecorated() || model()->hasChildren(index) ||
        isFirstColumnSpanned(index.row(), parent) || !option.showDecorationSelected ||
        !itemDelegate()) {
        QTreeView::drawRow(painter, option, index);
        return;
    }
    const QHeaderView* header = this->header();
    const QModelIndex current = currentIndex();
    const QStyle::State state = option.state;
    const bool enabled = state & QStyle::State_Enabled;
    const int row = index.row();
    const int y = option.rect.y();
    const int height = option.rect.height();
    // When nothing is hovered, hover_ has row -1. The row test then fails, even though its invalid
    // parent equals that of a top-level row.
    const bool hoverRow = selectionBehavior() == QAbstractItemView::SelectRows &&
                          hover_.parent() == parent && hover_.row() == row;
    const bool showFocus =
        hasFocus() && current.isValid() && current.row() == row && current.parent() == parent;
    // A negative tree position means that the tree sits in whichever column comes first on screen.
    const int treeColumn = treePosition() < 0 ? header->logicalIndex(0) : treePosition();

    QStyleOptionViewItem opt = option;
    opt.showDecorationSelected = true;

    // The shown columns in their order on screen, and each one's place in the row.
    const int columns = header->count();
    std::vector<int> shown;
    shown.reserve(static_cast<size_t>(columns));
    for (int visual = 0; visual < columns; ++visual) {
        const int logical = header->logicalIndex(visual);
        if (!header->isSectionHidden(logical)) shown.push_back(logical);
    }
    // Logical column 0 starts a group of its own, and -1 stands for no neighbour. In the order 0,
    // 1, 2 with the tree in column 0, the cells are Beginning, Middle and End. In the order 2, 0,
    // 1, column 2 is OnlyOne, because column 0 follows it and nothing comes before. The tests
    // depend on their order: OnlyOne has to be ruled out before Beginning.
    const auto placeInRow = [&](size_t i) {
        const int section = shown[i];
        const int next = i + 1 < shown.size() ? shown[i + 1] : -1;
        const int previous = i > 0 ? shown[i - 1] : -1;
        if (columns == 1 || (next == 0 && previous == -1) || (section == 0 && next == -1))
            return QStyleOptionViewItem::OnlyOne;
        if (section == treeColumn || (next != 0 && previous == -1))
            return QStyleOptionViewItem::Beginning;
        if (next == 0 || next == -1) return QStyleOptionViewItem::End;
        return QStyleOptionViewItem::Middle;
    };

    bool rowHasFocus = false;
    for (size_t i = 0; i < shown.size(); ++i) {
        const int section = shown[i];
        const int position = columnViewportPosition(section);
        const int width = header->sectionSize(section);
        const QModelIndex cell = model()->index(row, section, parent);
        if (!cell.isValid()) continue;
        // opt is reused from cell to cell, so the state starts afresh here; otherwise selection or
        // focus would carry over to the next cell.
        opt.state = state;
        opt.viewItemPosition = placeInRow(i);
        if (isCellSelected(cell)) opt.state |= QStyle::State_Selected;
        if (showFocus && current == cell) {
            // When the focus covers the whole row, no cell shows it; one frame is drawn after the
            // loop.
            if (allColumnsShowFocus())
                rowHasFocus = true;
            else
                opt.state |= QStyle::State_HasFocus;
        }
        opt.state.setFlag(QStyle::State_MouseOver, hoverRow || cell == hover_);
        // In an enabled row, a disabled cell takes the Disabled colours, and the others take
        // Active or Inactive according to the window's state. A disabled row keeps the palette it
        // came with.
        if (enabled) {
            QPalette::ColorGroup group = QPalette::Inactive;
            if (!(model()->flags(cell) & Qt::ItemIsEnabled)) {
                opt.state &= ~QStyle::State_Enabled;
                group = QPalette::Disabled;
            } else if (opt.state & QStyle::State_Active) {
                group = QPalette::Active;
            }
            opt.palette.setCurrentColorGroup(group);
        }
        if (alternatingRowColors()) opt.features.setFlag(QStyleOptionViewItem::Alternate, row & 1);

        if (section == treeColumn) {
            // The background of the item: alternate rows only; the delegate paints the rest. The
            // root is not decorated, so the item takes the whole cell.
            const QStyle::State kept = opt.state;
            opt.state &= ~QStyle::State_Selected;
            opt.rect = QRect(position, y, width, height);
            paintRowPanel(painter, opt);
            opt.state = kept;
        } else {
            // The row's background under the cell; the delegate paints the selection.
            const QStyle::State kept = opt.state;
            // Unlike the tree column's panel, this one loses the hover state as well. The full
            // state is put back before the delegate paints, since the delegate needs both flags.
            opt.state &= ~(QStyle::State_MouseOver | QStyle::State_Selected);
            opt.rect = QRect(position, y, width, height);
            paintRowPanel(painter, opt);
            opt.state = kept;
        }
        itemDelegateForIndex(cell)->paint(painter, opt, cell);
    }
    // Drawn after the cells so that none of them covers it, and from option, which does not carry
    // the last cell's state.
    if (rowHasFocus) paintFocusFrame(painter, option, index);
}

void PlaylistView::paintFocusFrame(QPainter* painter, const QStyleOptionViewItem& option,
                                   const QModelIndex& index) const {
    const QHeaderView* header = this->header();
    QStyleOptionFocusRect o;
    o.QStyleOption::operator=(option);
    // Some styles, Fusion among them, draw no focus frame unless this flag is set.
    o.state |= QStyle::State_KeyboardFocusChange;
    const QPalette::ColorGroup group =
        (option.state & QStyle::State_Enabled) ? QPalette::Normal : QPalette::Disabled;
    o.backgroundColor =
        option.palette.color(group, isCellSelected(index) ? QPalette::Highlight : QPalette::Window);
    // The frame spans the full length of the header, including what is scrolled out of sight;
    // visualRect then mirrors it for right-to-left layouts.
    const QRect frame(-header->offset(), option.rect.y(), header->length(), option.rect.height());
    o.rect = style()->visualRect(layoutDirection(), viewport()->rect(), frame);
    style()->drawPrimitive(QStyle::PE_FrameFocusRect, &o, painter);
}
