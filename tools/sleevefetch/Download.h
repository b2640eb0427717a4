#pragma once
// Downloads one address to a file through libcurl, in place of the system's URL download.
// Only http and https are spoken, for the first address and for every redirect (at most
// kMaxRedirects); connecting and stalling time out, and a download larger than its limit is
// abandoned, so a hostile result page cannot point the downloader at a local file, loop it, or
// fill the disk. A failed download leaves no file behind. `cancel`, when set from another thread,
// ends a download under way.
// Threads: a download runs on the caller's thread; only `cancel` is read from another thread.
#include <QString>
#include <atomic>

namespace sleevefetch {

struct DownloadLimits {
    qint64 maxBytes = 20 * 1024 * 1024;
    int connectTimeoutMs = 10000;
    int stallTimeoutMs = 15000;  // no byte for this long ends the download
    int totalTimeoutMs = 60000;
};

inline constexpr int kMaxRedirects = 5;

bool downloadToFile(const QString& url, const QString& path, const DownloadLimits& limits = {},
                    const std::atomic<bool>* cancel = nullptr);

}  // namespace sleevefetch
