/*
 * Makes the files that a careless reader would hang on or follow to a server, and frees readers
 * that do hang. Each maker removes an old file of the same name and returns the new path, or an
 * empty string on failure. FIFOs are also remembered, so that the destructor can release whoever
 * still waits on them. The watchdog does the same release from its own thread while a test runs.
 */
#include "HostileFiles.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <chrono>

#include "TestSupport.h"

namespace kvltest {

namespace {

// Opens the writing end of each FIFO that has a reader waiting, and closes it again at once; the
// reader then sees the end of an empty file.
bool releaseReaders(const QStringList& fifos) {
    bool released = false;
    for (const QString& fifo : fifos) {
        // Without O_NONBLOCK this open would itself wait for a reader; with it, a FIFO that nobody
        // reads fails at once.
        const int fd = ::open(QFile::encodeName(fifo).constData(), O_WRONLY | O_NONBLOCK);
        if (fd < 0) continue;  // ENXIO: nobody reads it
        ::close(fd);
        released = true;
    }
    return released;
}

}  // namespace

HostileFiles::HostileFiles(const QString& folder)
    : folder_(folder), server_([](const HttpRequest&) {
          return HttpReply{"HTTP/1.1 404 Not Found\r\nContent-Length: 0\r\n", {}};
      }) {
    QDir().mkpath(folder);
}

HostileFiles::~HostileFiles() {
    releaseReaders(fifos_);
}

QString HostileFiles::fifo(const QString& name) {
    const QString path = QDir(folder_).filePath(name);
    // mkfifo fails when the name is already taken.
    QFile::remove(path);
    if (::mkfifo(QFile::encodeName(path).constData(), 0600) != 0) return {};
    fifos_.append(path);
    return path;
}

QString HostileFiles::zeroLink(const QString& name) {
    const QString path = QDir(folder_).filePath(name);
    QFile::remove(path);
    return QFile::link(QStringLiteral("/dev/zero"), path) ? path : QString();
}

QString HostileFiles::manifest(const QString& name) {
    const QString path = QDir(folder_).filePath(name);
    // The address is known only once the server runs, so it is put into the text here.
    const QByteArray base = server_.url(QStringLiteral("/")).toUtf8();
    const QByteArray text =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<MPD xmlns=\"urn:mpeg:dash:schema:mpd:2011\" type=\"static\"\n"
        "     profiles=\"urn:mpeg:dash:profile:isoff-on-demand:2011\"\n"
        "     mediaPresentationDuration=\"PT10S\" minBufferTime=\"PT1S\">\n"
        "  <BaseURL>" +
        base +
        "</BaseURL>\n"
        "  <Period>\n"
        "    <AdaptationSet mimeType=\"audio/mp4\" codecs=\"mp4a.40.2\">\n"
        "      <Representation id=\"a\" bandwidth=\"64000\" audioSamplingRate=\"44100\">\n"
        "        <BaseURL>audio.mp4</BaseURL>\n"
        "        <SegmentBase indexRange=\"100-200\"><Initialization range=\"0-99\"/>"
        "</SegmentBase>\n"
        "      </Representation>\n"
        "    </AdaptationSet>\n"
        "  </Period>\n"
        "</MPD>\n";
    return writeFile(path, text) ? path : QString();
}

QString HostileFiles::make(Kind kind, const QString& name) {
    switch (kind) {
        case Kind::Fifo:
            return fifo(name);
        case Kind::ZeroLink:
            return zeroLink(name);
        case Kind::Manifest:
            return manifest(name);
    }
    // Reached only by a value outside the enum.
    return {};
}

const char* HostileFiles::kindName(Kind kind) {
    switch (kind) {
        case Kind::Fifo:
            return "a FIFO";
        case Kind::ZeroLink:
            return "a link to /dev/zero";
        case Kind::Manifest:
            return "a DASH manifest";
    }
    return "";
}

// The thread starts here and uses both flags at once, so they are declared before it in the class.
// It works on its own copy of the list, so FIFOs made later are not watched.
FifoWatchdog::FifoWatchdog(QStringList fifos, int milliseconds)
    : thread_([this, fifos = std::move(fifos), milliseconds] {
          const auto due =
              std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
          while (!stop_) {
              // Before the time is up the second test is skipped and no FIFO is touched.
              // Afterwards each round tries again, as a reader may open the next FIFO once freed
              // from one.
              if (std::chrono::steady_clock::now() >= due && releaseReaders(fifos)) fired_ = true;
              std::this_thread::sleep_for(std::chrono::milliseconds(20));
          }
      }) {}

FifoWatchdog::~FifoWatchdog() {
    // The loop sees this after its 20 ms sleep at the latest. The join keeps the flags alive until
    // the thread has ended.
    stop_ = true;
    thread_.join();
}

}  // namespace kvltest
