/*
 * Streams one address into a file with a single blocking libcurl transfer. downloadToFile opens
 * the file and gives curl a Transfer on its own stack, through which writeBody stores and counts
 * the bytes and progress polls the cancel flag. Either callback can end the transfer by its return
 * value, which makes curl_easy_perform report an error.
 */
#include "tools/sleevefetch/Download.h"

#include <curl/curl.h>

#include <QFile>
#include <mutex>

namespace sleevefetch {

namespace {

// Shared by both callbacks; curl holds only its address, so it must outlive curl_easy_perform.
struct Transfer {
    QFile* file = nullptr;
    qint64 written = 0;
    qint64 maxBytes = 0;
    const std::atomic<bool>* cancel = nullptr;
};

size_t writeBody(char* data, size_t size, size_t count, void* user) {
    auto* t = static_cast<Transfer*>(user);
    const qint64 bytes = static_cast<qint64>(size * count);
    // Counted here as well because a server may not announce a size, and CURLOPT_MAXFILESIZE_LARGE
    // can refuse up front only a size it is told.
    if (t->written + bytes > t->maxBytes) return 0;  // over the limit: curl ends the transfer
    if (t->file->write(data, bytes) != bytes) return 0;
    t->written += bytes;
    return static_cast<size_t>(bytes);
}

// Any non-zero result makes curl abort the transfer.
int progress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
    const auto* t = static_cast<Transfer*>(user);
    return (t->cancel && t->cancel->load()) ? 1 : 0;
}

// Searches run on their own threads, so call_once keeps the global set-up to a single run.
void initialiseCurlOnce() {
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

}  // namespace

bool downloadToFile(const QString& url, const QString& path, const DownloadLimits& limits,
                    const std::atomic<bool>* cancel) {
    initialiseCurlOnce();
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) return false;
    Transfer transfer{&file, 0, limits.maxBytes, cancel};

    CURL* curl = curl_easy_init();
    if (!curl) {
        file.remove();
        return false;
    }
    const QByteArray address = url.toUtf8();
    curl_easy_setopt(curl, CURLOPT_URL, address.constData());
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(curl, CURLOPT_MAXREDIRS, long(kMaxRedirects));
    curl_easy_setopt(curl, CURLOPT_FAILONERROR, 1L);
    // Keeps curl from using signals for timeouts, which do not suit a transfer on a worker thread.
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, long(limits.connectTimeoutMs));
    curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, long(limits.totalTimeoutMs));
    curl_easy_setopt(curl, CURLOPT_LOW_SPEED_LIMIT, 1L);
    // curl takes whole seconds here, so the limit is rounded up: 15000 gives 15, 15001 gives 16,
    // and 1 gives 1 rather than 0, which would switch the check off.
    curl_easy_setopt(curl, CURLOPT_LOW_SPEED_TIME, long((limits.stallTimeoutMs + 999) / 1000));
    curl_easy_setopt(curl, CURLOPT_MAXFILESIZE_LARGE, curl_off_t(limits.maxBytes));
    curl_easy_setopt(curl, CURLOPT_USERAGENT, "sleevefetch");
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, writeBody);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &transfer);
    curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, progress);
    curl_easy_setopt(curl, CURLOPT_XFERINFODATA, &transfer);
    // Without this curl never calls progress, and cancel would go unnoticed.
    curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
    const CURLcode result = curl_easy_perform(curl);
    curl_easy_cleanup(curl);

    // Buffered bytes may fail to reach the disk only now, so a failed flush counts as a failed
    // download.
    const bool ok = result == CURLE_OK && file.flush();
    file.close();
    if (!ok) file.remove();
    return ok;
}

}  // namespace sleevefetch
