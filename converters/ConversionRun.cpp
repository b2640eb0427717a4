/*
 * Runs ffmpeg over a list of row ids, handing control back to the event loop between rows. start()
 * queues startNext(), which asks the job source for a job, checks the output path and launches the
 * child; onOutput() feeds the parser while it runs, and onChildFinished() closes the row and
 * queues startNext() again. A non-null child_ means a process is in progress, and running_ stays
 * true until endBatch(), so queued calls that arrive late are recognised and dropped.
 */
#include "converters/ConversionRun.h"

#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>

#include "platform/core/Paths.h"

namespace kvl::converter {

// A missing file has no canonical path of its own, so its folder is resolved and the name put
// back: with /a/link pointing to /b, /a/link/new.mp3 becomes /b/new.mp3. If the folder is missing
// too, the path is made absolute and tidied as text, with links left as they are.
QString canonicalOutputPath(const QString& path) {
    const QFileInfo file(path);
    if (file.exists()) return file.canonicalFilePath();
    const QFileInfo folder(file.absolutePath());
    if (folder.exists()) return folder.canonicalFilePath() + QLatin1Char('/') + file.fileName();
    return QDir::cleanPath(file.absoluteFilePath());
}

QString prepareOutputFolder(const QString& outputPath) {
    const QString folder = QFileInfo(outputPath).absolutePath();
    const QFileInfo info(folder);
    if (!info.exists() && !QDir().mkpath(folder)) {
        return ConversionRun::tr("the output folder %1 could not be created").arg(folder);
    }
    // A fresh QFileInfo is used because info may still hold what it cached before mkpath().
    if (!QFileInfo(folder).isDir()) {
        return ConversionRun::tr("the output folder %1 is not a folder").arg(folder);
    }
    // Creating a file in a folder needs both write and search permission on it.
    if (::access(QFile::encodeName(folder).constData(), W_OK | X_OK) != 0) {
        return ConversionRun::tr("the output folder %1 cannot be written to").arg(folder);
    }
    return {};
}

ConversionRun::ConversionRun(QObject* parent) : QObject(parent) {}

// Disconnecting first keeps waitForFinished() from calling slots of an object that is being
// destroyed.
ConversionRun::~ConversionRun() {
    if (child_) {
        child_->disconnect(this);
        child_->kill();
        child_->waitForFinished(5000);
    }
}

bool ConversionRun::start(const QList<quint64>& rowIds, JobSource source) {
    if (running_) return false;
    running_ = true;
    pending_ = rowIds;
    source_ = std::move(source);
    summary_ = BatchSummary();
    outputs_.clear();
    // Queued, so the caller gets true back before the first signal of the batch.
    QMetaObject::invokeMethod(this, &ConversionRun::startNext, Qt::QueuedConnection);
    return true;
}

void ConversionRun::startNext() {
    // A stop() followed at once by a new start() can leave two calls queued; when the first has
    // launched a child, the second finds child_ set and leaves.
    if (!running_ || child_) return;
    while (!pending_.isEmpty()) {
        const quint64 id = pending_.takeFirst();
        const std::optional<ConversionJob> job = source_(id);
        if (!job) continue;
        currentRow_ = id;
        currentJob_ = *job;
        emit rowStarted(id, job->inputName, job->outputText);
        if (!job->outputPath.isEmpty()) {
            const QString output = canonicalOutputPath(job->outputPath);
            if (output == canonicalOutputPath(job->inputPath)) {
                endRow(RowResult::Skipped,
                       tr("Skipped %1: the output would overwrite the input file.")
                           .arg(job->inputPath));
                continue;
            }
            if (outputs_.contains(output)) {
                endRow(RowResult::Skipped, tr("Skipped %1: %2 is already an output of this batch.")
                                               .arg(job->inputPath, output));
                continue;
            }
            // Claimed before the conversion, so a later row with the same output is skipped
            // whether or not this one succeeds.
            outputs_.insert(output);
            const QString problem = prepareOutputFolder(job->outputPath);
            if (!problem.isEmpty()) {
                endRow(RowResult::Failed,
                       tr("Could not convert %1: %2.").arg(job->inputPath, problem));
                continue;
            }
        }
        const QString program = findProgram(QStringLiteral("ffmpeg"));
        if (program.isEmpty()) {
            summary_.programMissing = true;
            endRow(RowResult::Failed, tr("ffmpeg was not found; nothing can be converted."));
            endBatch();
            return;
        }
        parser_.startFile();
        child_ = new QProcess(this);
        child_->setProcessChannelMode(QProcess::MergedChannels);
        connect(child_, &QProcess::readyRead, this, &ConversionRun::onOutput);
        connect(child_, &QProcess::finished, this,
                [this](int code, QProcess::ExitStatus status) { onChildFinished(code, status); });
        connect(child_, &QProcess::errorOccurred, this, [this](QProcess::ProcessError error) {
            // Other errors, such as a crash, are followed by finished(), which ends the row; a
            // failed start is not.
            if (error != QProcess::FailedToStart) return;
            deleteChild();
            summary_.programMissing = true;
            endRow(RowResult::Failed, tr("ffmpeg could not be started; nothing can be converted."));
            endBatch();
        });
        child_->start(program, job->arguments);
        return;
    }
    endBatch();
}

void ConversionRun::onOutput() {
    if (!child_) return;
    const QStringList lines = parser_.feed(child_->readAll());
    if (lines.isEmpty()) return;
    emit consoleLines(lines);
    emit statusChanged(lines.last());
    emit progressChanged();
}

void ConversionRun::onChildFinished(int exitCode, int exitStatus) {
    if (!child_) return;
    QStringList lines = parser_.feed(child_->readAll());
    lines += parser_.finish();
    if (!lines.isEmpty()) {
        emit consoleLines(lines);
        emit progressChanged();
    }
    // child_ must be null before the queued startNext() runs, or it would return without taking a
    // row.
    deleteChild();
    if (exitStatus == QProcess::NormalExit && exitCode == 0) {
        endRow(RowResult::Converted, {});
    } else {
        endRow(RowResult::Failed, tr("Failed: %1 (ffmpeg ended with exit code %2).")
                                      .arg(currentJob_.inputPath)
                                      .arg(exitCode));
    }
    QMetaObject::invokeMethod(this, &ConversionRun::startNext, Qt::QueuedConnection);
}

void ConversionRun::stop() {
    if (!running_) return;
    pending_.clear();
    summary_.stopped = true;
    if (child_) {
        // Cut off first, so the killed child does not also report through onChildFinished() and
        // end its row twice.
        child_->disconnect(this);
        child_->kill();
        child_->waitForFinished(5000);
        deleteChild();
        // What the child had begun to write is no conversion: remove it.
        if (!currentJob_.outputPath.isEmpty() && canonicalOutputPath(currentJob_.outputPath) !=
                                                     canonicalOutputPath(currentJob_.inputPath)) {
            QFile::remove(currentJob_.outputPath);
        }
        endRow(RowResult::Stopped, {});
    }
    endBatch();
}

void ConversionRun::endRow(RowResult result, const QString& note) {
    switch (result) {
        case RowResult::Converted:
            ++summary_.converted;
            break;
        case RowResult::Failed:
            ++summary_.failed;
            break;
        case RowResult::Skipped:
            ++summary_.skipped;
            break;
        case RowResult::Stopped:
            break;
    }
    if (!note.isEmpty()) emit consoleLines({note});
    // Reset before the signals, so a listener that reads progress() sees the state after the
    // reset.
    parser_.resetDisplay();
    emit progressChanged();
    emit statusChanged(note);
    emit rowFinished(currentRow_, result, note);
}

void ConversionRun::endBatch() {
    // Cleared before the signal, so a slot of finished() can start the next batch.
    running_ = false;
    emit finished(summary_);
}

void ConversionRun::deleteChild() {
    if (!child_) return;
    child_->disconnect(this);
    // Deletion is deferred because this can run inside a signal of the same process object.
    child_->deleteLater();
    child_ = nullptr;
}

}  // namespace kvl::converter
