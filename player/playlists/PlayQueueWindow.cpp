/*
 * Shows a queue it does not own and sends the user's edits to it. Buttons and drops never touch
 * the list's items directly: they call the queue, whose changed signal makes refill rebuild the
 * list from the queue's rows. Row numbers are the only link between list and queue, so both must
 * keep the same order. After a move the handlers select the rows at the places the queue returns.
 */
#include "player/playlists/PlayQueueWindow.h"

#include <QCheckBox>
#include <QDropEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QShowEvent>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "platform/dialogs/MainWindow.h"
#include "player/core/PlayQueueRows.h"

namespace {

// The queue list: drags are taken only from the list itself, and a drop moves the dragged rows
// before the row under the drop point.
class QueueList : public QTreeWidget {
public:
    explicit QueueList(TForm21* form) : QTreeWidget(form), form_(form) {}

protected:
    void dragEnterEvent(QDragEnterEvent* event) override {
        if (event->source() == this)
            QTreeWidget::dragEnterEvent(event);
        else
            event->ignore();
    }
    void dragMoveEvent(QDragMoveEvent* event) override {
        if (event->source() == this)
            QTreeWidget::dragMoveEvent(event);
        else
            event->ignore();
    }
    void dropEvent(QDropEvent* event) override {
        if (event->source() != this) {
            event->ignore();
            return;
        }
        const QModelIndex at = indexAt(event->position().toPoint());
        // The queue does the move, so the drag must not end as a move action: the view would then
        // remove the dragged items itself.
        event->setDropAction(Qt::IgnoreAction);
        event->accept();
        // A drop below the last row has no valid index and changes nothing.
        if (at.isValid()) form_->ListView1DragDrop(at.row());
    }

private:
    TForm21* form_;
};

}  // namespace

TForm21::TForm21(kvl::PlayerContext& context, QWidget* parent)
    : QWidget(parent, Qt::Tool | Qt::WindowStaysOnTopHint | Qt::WindowTitleHint |
                          Qt::WindowCloseButtonHint),
      ctx_(context) {
    setObjectName(QStringLiteral("Form21"));
    setWindowTitle(QStringLiteral("Queue"));
    resize(638, 304);
    auto* row = new QHBoxLayout(this);
    ListView1 = new QueueList(this);
    ListView1->setObjectName(QStringLiteral("ListView1"));
    ListView1->setColumnCount(4);
    ListView1->setHeaderLabels({QStringLiteral("File Name"), QStringLiteral("Playlist"),
                                QStringLiteral("File Path"), QStringLiteral("Time")});
    constexpr int kWidths[] = {150, 100, 150, 70};
    for (int c = 0; c < 4; ++c) ListView1->header()->resizeSection(c, kWidths[c]);
    ListView1->setRootIsDecorated(false);
    ListView1->setSelectionMode(QAbstractItemView::ExtendedSelection);
    ListView1->setSelectionBehavior(QAbstractItemView::SelectRows);
    ListView1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Sorting by a column would break the match between a list row and its queue row.
    ListView1->setSortingEnabled(false);
    ListView1->setDragDropMode(QAbstractItemView::InternalMove);
    ListView1->setDropIndicatorShown(true);
    row->addWidget(ListView1, 1);

    auto* side = new QVBoxLayout;
    auto button = [&](const char* name, const char* caption, void (TForm21::*handler)()) {
        auto* b = new QPushButton(QString::fromLatin1(caption), this);
        b->setObjectName(QString::fromLatin1(name));
        connect(b, &QPushButton::clicked, this, handler);
        side->addWidget(b);
        return b;
    };
    Button2 = button("Button2", "Clear All", &TForm21::Button2Click);
    Button3 = button("Button3", "Move Up", &TForm21::Button3Click);
    Button4 = button("Button4", "Move Down", &TForm21::Button4Click);
    Button1 = button("Button1", "Delete", &TForm21::Button1Click);
    CheckBox1 = new QCheckBox(QStringLiteral("Suspend"), this);
    CheckBox1->setObjectName(QStringLiteral("CheckBox1"));
    connect(CheckBox1, &QCheckBox::toggled, this, [this](bool on) {
        // Without a queue the box just keeps its state, which setQueue applies later.
        if (queue_) queue_->setSuspended(on);
    });
    side->addWidget(CheckBox1);
    side->addStretch(1);
    row->addLayout(side);
}

void TForm21::setQueue(kvl::PlayQueue* queue) {
    // Returning early avoids a second connection to the same queue, which would refill the list
    // twice per change.
    if (queue_ == queue) return;
    // Ends every connection from the old queue to this window, so its changes no longer refill the
    // list. The pointer becomes null by itself when the queue is destroyed, hence the tests in the
    // handlers.
    if (queue_) disconnect(queue_, nullptr, this, nullptr);
    queue_ = queue;
    if (queue_) {
        queue_->setSuspended(CheckBox1->isChecked());
        connect(queue_, &kvl::PlayQueue::changed, this, &TForm21::refill);
    }
    refill();
}

void TForm21::refill() {
    // Clearing also drops the selection, which is why the handlers that move rows select them
    // again.
    ListView1->clear();
    if (!queue_) return;
    QList<QTreeWidgetItem*> items;
    for (const kvl::QueueRow& r : queue_->rows())
        items.append(new QTreeWidgetItem(QStringList{r.caption, r.playlist, r.path, r.time}));
    ListView1->addTopLevelItems(items);
}

QList<int> TForm21::selectedRows() const {
    QList<int> rows;
    for (const QModelIndex& i : ListView1->selectionModel()->selectedRows()) rows.append(i.row());
    // The selection model gives no list order: clicking row 5 and then row 2 may yield 5, 2. The
    // move buttons rely on first() being the topmost row.
    std::sort(rows.begin(), rows.end());
    return rows;
}

void TForm21::selectRows(const QList<int>& rows) {
    ListView1->clearSelection();
    for (int r : rows) {
        if (QTreeWidgetItem* item = ListView1->topLevelItem(r)) item->setSelected(true);
    }
    // NoUpdate moves the current row, where the keyboard continues, without replacing the
    // selection just made.
    if (!rows.isEmpty())
        ListView1->setCurrentItem(ListView1->topLevelItem(rows.first()), 0,
                                  QItemSelectionModel::NoUpdate);
}

void TForm21::Button1Click() {
    if (queue_) queue_->removeRows(selectedRows());
}

void TForm21::Button2Click() {
    if (queue_) queue_->clear();
}

void TForm21::Button3Click() {
    const QList<int> rows = selectedRows();
    if (!queue_ || rows.isEmpty()) return;
    // Only the topmost selected row moves: with rows 2 and 5 selected, row 2 is moved and is then
    // the only one selected. Without a result the selection is left alone.
    if (const auto to = queue_->moveUp(rows.first())) selectRows({*to});
}

void TForm21::Button4Click() {
    const QList<int> rows = selectedRows();
    if (!queue_ || rows.isEmpty()) return;
    if (const auto to = queue_->moveDown(rows.first())) selectRows({*to});
}

void TForm21::ListView1DragDrop(int dropRow) {
    if (!queue_) return;
    // The selected rows are read before the queue is changed, as a refill would lose them. The
    // returned places are row numbers after the move.
    const QList<int> places = queue_->moveRowsBefore(selectedRows(), dropRow);
    if (!places.isEmpty()) selectRows(places);
}

void TForm21::showEvent(QShowEvent* event) {
    if (!event->spontaneous()) kvl::centreOnMainWindow(this);
    QWidget::showEvent(event);
}
