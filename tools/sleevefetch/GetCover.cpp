/*
 * Runs one cover search on a worker thread and hands the results to the object's thread. Execute
 * fetches the result page, walks its addresses and tries the .jpg ones until Wanted covers have
 * decoded, the addresses run out or stop_ is set. Results travel only through post, so the signals
 * are emitted on the object's thread in the order found, with finished last.
 */
#include "tools/sleevefetch/GetCover.h"

#include <QDir>
#include <QFile>
#include <QPointer>
#include <QTemporaryDir>

#include "platform/core/Paths.h"
#include "platform/core/TextFile.h"
#include "tools/sleevefetch/CoverImage.h"
#include "tools/sleevefetch/CoverRules.h"
#include "tools/sleevefetch/Download.h"

namespace sleevefetch {

namespace {
constexpr qint64 kMaxPageBytes = 8 * 1024 * 1024;

QByteArray takeFile(const QString& path) {
    QByteArray bytes;
    kvl::readFileBytes(path, &bytes);
    QFile::remove(path);
    return bytes;
}
}  // namespace

// The thread starts in the body, once the members it reads are initialised. A caller may connect
// signals after construction, because the queued calls wait for its event loop.
GetCover::GetCover(QString url, int wanted, QObject* parent)
    : QObject(parent), Url(std::move(url)), Wanted(wanted) {
    thread_ = std::thread([this] { Execute(); });
}

// Blocks until Execute returns; destroying a std::thread that is still joinable would end the
// process.
GetCover::~GetCover() {
    stop_ = true;
    if (thread_.joinable()) thread_.join();
}

template <typename Fn>
void GetCover::post(Fn fn) {
    QMetaObject::invokeMethod(
        this,
        [self = QPointer<GetCover>(this), fn = std::move(fn)] {
            if (self) fn(self.data());
        },
        Qt::QueuedConnection);
}

void GetCover::Execute() {
    int count = 0;
    // The data folder is made when missing; the working folder is private to this search.
    QDir().mkpath(kvl::dataFolder());
    QTemporaryDir folder(QDir(kvl::dataFolder()).filePath(QStringLiteral("sleevefetch-XXXXXX")));
    if (folder.isValid()) {
        const QString pageFile = folder.filePath(QStringLiteral("_tp"));
        DownloadLimits pageLimits;
        pageLimits.maxBytes = kMaxPageBytes;
        if (downloadToFile(Url, pageFile, pageLimits, &stop_)) {
            const QString page = resultPageText(takeFile(pageFile));
            qsizetype from = 0;
            while (count < Wanted && !stop_) {
                const std::optional<CoverAddress> found = nextCoverAddress(page, from);
                if (!found) break;  // no further address: the search ends short
                // Moved on before any check, so an address that is skipped or fails is not tried
                // again.
                from = found->next;
                if (found->extension != QLatin1String(".jpg")) continue;
                const QString coverFile =
                    folder.filePath(QString::number(count) + found->extension);
                if (!downloadToFile(found->url, coverFile, {}, &stop_)) continue;
                const QByteArray jpeg = takeFile(coverFile);
                // Not a readable JPEG: passed over like a failed download.
                std::optional<QImage> picture = decodeJpeg(jpeg);
                if (!picture) continue;
                post([count, picture = std::move(*picture), jpeg](GetCover* self) {
                    emit self->coverReady(count, picture, jpeg);
                    emit self->progress(count + 1);
                });
                // Only a delivered cover uses up a number: if the second of three pictures fails,
                // the others get 0 and 1.
                ++count;
            }
        }
    }
    // Posted on every path, even when no folder or page was obtained, because running() turns
    // false only here. finished_ needs no atomic, being used on the object's thread alone.
    post([count](GetCover* self) {
        self->finished_ = true;
        emit self->finished(count);
    });
}

}  // namespace sleevefetch
