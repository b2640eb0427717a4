#pragma once
// The queue window (`TForm21`, "Queue"): the play queue's rows in a list of four columns ("File
// Name", "Playlist", "File Path", "Time"), the buttons "Clear All", "Move Up", "Move Down" and
// "Delete", and the box "Suspend". The rows live in the transport's queue (kvl::PlayQueue); the
// list follows it. Rows are reordered by dragging them within the list.
#include <QPointer>
#include <QWidget>

#include "player/core/PlayQueueRows.h"

class QCheckBox;
class QPushButton;
class QTreeWidget;

namespace kvl {
class PlayerContext;
}

class TForm21 : public QWidget {
    Q_OBJECT
public:
    explicit TForm21(kvl::PlayerContext& context, QWidget* parent = nullptr);

    QTreeWidget* ListView1 = nullptr;
    QPushButton* Button1 = nullptr;  // "Delete"
    QPushButton* Button2 = nullptr;  // "Clear All"
    QPushButton* Button3 = nullptr;  // "Move Up"
    QPushButton* Button4 = nullptr;  // "Move Down"
    QCheckBox* CheckBox1 = nullptr;  // "Suspend"

    // The queue the window shows and edits.
    void setQueue(kvl::PlayQueue* queue);
    kvl::PlayQueue* queue() const { return queue_; }

    void Button1Click();
    void Button2Click();
    void Button3Click();
    void Button4Click();
    // A drop of the list's own selected rows on row dropRow.
    void ListView1DragDrop(int dropRow);
    // The selected rows, in list order.
    QList<int> selectedRows() const;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void refill();
    void selectRows(const QList<int>& rows);

    QPointer<kvl::PlayQueue> queue_;

private:
    kvl::PlayerContext& ctx_;
};
