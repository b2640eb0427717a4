#pragma once
// The play queue: files that play before the playlist goes on. Each row is a copy of a playlist
// entry taken when it was queued (its title or file name, the caption of its tab, its path and its
// duration); later changes of the playlist do not reach it. Row 0 is the head. While "Suspend" is
// set, Play, Next and Previous leave the queue alone. The queue is not stored: every start begins
// with an empty one.
//
// The transport owns the player's queue and takes its head; the queue window shows it and edits
// it through the methods below, following the changed() signal.
#include <QList>
#include <QObject>
#include <QString>
#include <optional>

namespace kvl {

class Playlist;

struct QueueRow {
    QString caption;   // the entry's Title, or its FileName when the Title is empty
    QString playlist;  // the caption of the tab it was queued from
    QString path;      // the only column the consumers read
    QString time;      // the entry's Duration text
    bool operator==(const QueueRow&) const = default;
};

class PlayQueue : public QObject {
    Q_OBJECT
public:
    explicit PlayQueue(QObject* parent = nullptr);

    const QList<QueueRow>& rows() const { return rows_; }
    int count() const { return static_cast<int>(rows_.size()); }
    bool isEmpty() const { return rows_.isEmpty(); }
    bool suspended() const { return suspended_; }
    void setSuspended(bool on) { suspended_ = on; }

    // Appends the entries of these rows of playlist (in row order), queued from tab `caption`.
    void queueEntries(const Playlist& playlist, const QList<int>& rows, const QString& caption);
    void append(const QueueRow& row);
    // The head's path, removed from the queue, when the queue is not empty and not suspended.
    std::optional<QString> takeHead();
    void clear();
    void removeRows(QList<int> rows);
    // Exchanges row i with the row above (below); the row's new place, or nothing when it cannot
    // move.
    std::optional<int> moveUp(int i);
    std::optional<int> moveDown(int i);
    // Moves the rows (kept in their order) to stand directly before row dropRow; a drop on one of
    // the moved rows or past the end changes nothing. The rows' new places.
    QList<int> moveRowsBefore(QList<int> rows, int dropRow);

signals:
    void changed();

private:
    QList<QueueRow> rows_;
    bool suspended_ = false;
};

}  // namespace kvl
