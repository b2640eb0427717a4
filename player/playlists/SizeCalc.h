#pragma once
// Size and time totals of playlists, worked out off the user-interface thread. A worker gets a
// copy of the paths and durations it needs, taken on the user-interface thread when it is made
// (their bytes only: the strings are made by the worker), so the user can change or delete the
// playlist meanwhile; it hands its texts back through a queued signal. Each result carries the
// number of its request, so a caller can drop a result that arrives after a newer request.
//
// Threads: the constructors run on the user-interface thread and take every copy the worker
// needs; run() works on those copies alone (paths_, durations_ for SizeCalculator, durations_
// for TimeCalculator) and writes TotalBytes, SizeText and TimeText, which the user-interface
// thread reads only after the finished signal. No lock: nothing is shared while run() works.
#include <QStringList>
#include <QThread>
#include <string>
#include <vector>

#include "player/core/Playlist.h"

namespace kvl {

struct DurationSum {
    qint64 minutes = 0;
    qint64 seconds = 0;
    // Adds one playlist Duration text ("mm:ss"); "-" and texts of 8 characters or more add nothing,
    // and a part that is no whole number counts 0.
    void add(const QString& duration);
};

// d:hh:mm:ss, days without leading zeros.
QString formatTimeText(const DurationSum& sum);
// KB, MB or GB with two decimals and grouped thousands ("1,024.00 KB").
QString formatSizeText(qint64 totalBytes);
// Size of a file in bytes; 0 when it cannot be read.
qint64 fileSizeOrZero(const QString& path);
// The same for a path as the file system takes it (zero-terminated).
qint64 fileSizeOrZero(const char* nativePath);

}  // namespace kvl

// Totals one playlist (sizes and durations) or a list of paths (sizes only).
class SizeCalculator : public QThread {
    Q_OBJECT
public:
    // Playlist mode: the paths and durations of every entry are copied now.
    SizeCalculator(const kvl::Playlist& playlist, quint64 request, QObject* parent = nullptr);
    // List mode: the paths of the selected entries.
    SizeCalculator(QStringList paths, quint64 request, QObject* parent = nullptr);

    bool ListMode = false;
    qint64 TotalBytes = 0;
    QString SizeText;
    QString TimeText;

signals:
    // Playlist mode: "<time>   [<size>]"; list mode: the size text alone.
    void totalReady(quint64 request, const QString& text);

protected:
    void run() override;

private:
    // Each path as the file system takes it, and each Duration text in UTF-8, one after the other,
    // every one ended by a zero byte.
    std::string paths_;
    std::string durations_;
    quint64 request_ = 0;
};

// Totals the durations of every playlist, one result per playlist in order. The durations are
// copied when it is made; each result carries the number of its request, so that a caller drops
// the results of a run that a newer one overtook (the playlists may have moved meanwhile).
class TimeCalculator : public QThread {
    Q_OBJECT
public:
    TimeCalculator(const std::vector<const kvl::Playlist*>& playlists, quint64 request,
                   QObject* parent = nullptr);

signals:
    void playlistTotal(quint64 request, int playlistIndex, const QString& timeText);

protected:
    void run() override;

private:
    std::vector<QStringList> durations_;
    quint64 request_ = 0;
};
