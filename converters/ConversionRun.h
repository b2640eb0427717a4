#pragma once
// One batch of conversions: ffmpeg runs once per row, one row after the other, as a child process
// started with an argument list. Its standard output and standard error are read as they come
// (through the event loop, no polling) and turned into progress; when it ends, whatever it printed
// last is still read before the row counts as done. A row whose ffmpeg ends with an error is
// marked failed.
//
// Before a row starts, its output is compared with its input and with the outputs of the rows
// converted before it in the same batch (canonical paths: links and ".." resolved); a row that
// would overwrite its own input or an earlier output is skipped with a message. The output's
// folder is made when it is missing; a row whose folder cannot be made or written fails before
// ffmpeg starts, with a note that says so. Stop ends the child at once and deletes the output it
// had begun.
//
// Threads: one, the user-interface thread. ffmpeg runs as a child process; its output pipe is
// read as Qt's event loop reports data and its end, so no thread and no lock are involved.
#include <QObject>
#include <QSet>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

#include "converters/ProgressParser.h"

class QProcess;

namespace kvl::converter {

struct ConversionJob {
    QString inputPath;
    QString inputName;
    QStringList arguments;
    QString outputPath;  // empty: not known (a preset without "[output]")
    QString outputText;
};

enum class RowResult { Converted, Failed, Skipped, Stopped };

struct BatchSummary {
    int converted = 0;
    int failed = 0;
    int skipped = 0;
    bool stopped = false;
    bool programMissing = false;
};

// The canonical form of a path that may not exist yet: links and ".." of its existing part
// resolved.
QString canonicalOutputPath(const QString& path);
// Makes the folder of an output file when it is missing. Empty when the folder is there and
// writable; otherwise why no output can be written there.
QString prepareOutputFolder(const QString& outputPath);

class ConversionRun : public QObject {
    Q_OBJECT
public:
    // Builds the job of a row when the batch reaches it; nullopt when the row is gone.
    using JobSource = std::function<std::optional<ConversionJob>(quint64 rowId)>;

    explicit ConversionRun(QObject* parent = nullptr);
    ~ConversionRun() override;

    // Starts a batch over the rows, in order. Refused (false) while a batch runs.
    bool start(const QList<quint64>& rowIds, JobSource source);
    // Ends the running child and the batch; returns when both have ended.
    void stop();
    bool isRunning() const { return running_; }
    const ProgressState& progress() const { return parser_.state(); }

signals:
    void rowStarted(quint64 rowId, const QString& inputName, const QString& outputText);
    // note: what the batch said about the row (why it failed or was skipped), or empty.
    void rowFinished(quint64 rowId, kvl::converter::RowResult result, const QString& note);
    // ffmpeg's lines and the batch's own notes, for the console history.
    void consoleLines(const QStringList& lines);
    void statusChanged(const QString& text);
    void progressChanged();
    void finished(const kvl::converter::BatchSummary& summary);

private:
    void startNext();
    void onOutput();
    void onChildFinished(int exitCode, int exitStatus);
    void endRow(RowResult result, const QString& note);
    void endBatch();
    void deleteChild();

    bool running_ = false;
    QList<quint64> pending_;
    JobSource source_;
    QProcess* child_ = nullptr;
    quint64 currentRow_ = 0;
    ConversionJob currentJob_;
    QSet<QString> outputs_;
    ProgressParser parser_;
    BatchSummary summary_;
};

}  // namespace kvl::converter
