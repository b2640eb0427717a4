#pragma once
// The main window's list of the current playlist: a flat list of thirteen columns that may hold
// hundreds of thousands of rows, of which a screenful is painted at a time. It paints a row as the
// standard tree view does, cell by cell (the style's row panel, the cell's delegate, then the
// focus frame of the current row), with two changes that keep a repaint short whatever the
// selection:
// - whether a cell is selected is looked up among the runs of selected rows, gathered once after
//   each change of the selection or of the rows. The selection model answers that question by
//   going through all of its ranges, for every cell painted, and a scattered selection (every
//   other row after Invert Selection) has tens of thousands of them.
// - the row panel that the style paints under a cell is painted from a picture made once per look
//   of the cell (see CellPanels), dropped when the style, the palette or the font changes.
// Grid lines, when they are on, are drawn by the view over its cells (the right edge of each cell,
// the bottom edge of each row) in the style's colour for table grids, so that a style sheet keeps
// painting the selection and the rows' own backgrounds as it does without them.
// The header, whose sections sort and never select, keeps a selection of its own that stays empty.
// Rows with children or a spanned first column, and rows of a view that does not paint
// decorations as selected, are painted by the standard tree view: the playlist has none of them.
#include <QPersistentModelIndex>
#include <QPointer>
#include <QTreeView>
#include <utility>
#include <vector>

#include "player/playlists/CellPanels.h"

class PlaylistView : public QTreeView {
    Q_OBJECT
public:
    explicit PlaylistView(QWidget* parent = nullptr);

    void setModel(QAbstractItemModel* model) override;
    void setSelectionModel(QItemSelectionModel* selectionModel) override;

    void setGridLines(bool on);
    bool gridLines() const { return gridLines_; }

    // True when the view paints the cell as selected; answers as the selection model does.
    bool isCellSelected(const QModelIndex& index) const;

    using RowRuns = std::vector<std::pair<int, int>>;
    // The rows of the top-level ranges of selection as sorted runs [first, last] that neither
    // overlap nor touch; *partial tells whether some range leaves out columns of 0..lastColumn.
    static RowRuns rowRuns(const QItemSelection& selection, int lastColumn = 0,
                           bool* partial = nullptr);

protected:
    void drawRow(QPainter* painter, const QStyleOptionViewItem& option,
                 const QModelIndex& index) const override;
    bool viewportEvent(QEvent* event) override;
    // A change of a scattered selection repaints the whole view: working out the region of tens
    // of thousands of ranges, row by row, takes longer than painting a screenful of rows.
    void selectionChanged(const QItemSelection& selected,
                          const QItemSelection& deselected) override;
    void changeEvent(QEvent* event) override;

private:
    void selectionMoved() { gathered_ = false; }
    void gatherSelection() const;
    void paintRowPanel(QPainter* painter, const QStyleOptionViewItem& option) const;
    void paintCells(QPainter* painter, const QStyleOptionViewItem& option,
                    const QModelIndex& index) const;
    void paintGridLines(QPainter* painter, const QStyleOptionViewItem& option) const;
    void paintFocusFrame(QPainter* painter, const QStyleOptionViewItem& option,
                         const QModelIndex& index) const;

    // The selected rows as sorted runs of rows [first, last] that do not touch each other.
    mutable RowRuns selectedRuns_;
    mutable bool gathered_ = false;
    // Some range of the selection leaves out columns: the selection model answers for cells.
    mutable bool partialRows_ = false;
    std::vector<QMetaObject::Connection> modelConnections_, selectionConnections_;
    QPersistentModelIndex hover_;
    QPointer<QItemSelectionModel> headerSelection_;
    mutable kvl::CellPanels rowPanels_;
    bool gridLines_ = false;
};
