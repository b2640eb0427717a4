#pragma once
// Fixtures of the video tests, made at test time with ffmpeg: a clip with a test picture, two
// audio tracks (440 Hz "English", 880 Hz "German") and two subtitle tracks; a tiny HTTP server on
// 127.0.0.1 that serves one file; the pitch of a block of samples; a watch on a step that may hang
// and on the release of a pipeline.
#include <gst/gst.h>

#include <QByteArray>
#include <QColor>
#include <QDir>
#include <QFile>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>
#include <atomic>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <thread>

#include "platform/video/VideoPipeline.h"
#include "tests/support/TestSupport.h"

namespace kvltest {

// One cue shown for the first second.
inline bool makeSubtitle(const QString& path, const QString& text) {
    return writeFile(path,
                     QStringLiteral("1\n00:00:00,000 --> 00:00:01,000\n%1\n\n").arg(text).toUtf8());
}

// A Matroska clip of the given length, 320 x 240 (stored 160 x 240 with a 2:1 pixel aspect when
// anamorphic is set).
inline bool makeVideoClip(const QString& path, double seconds, bool anamorphic = false) {
    const QString dir = QFileInfo(path).absolutePath();
    QDir().mkpath(dir);
    const QString en = dir + QStringLiteral("/en.srt"), de = dir + QStringLiteral("/de.srt");
    if (!makeSubtitle(en, QStringLiteral("Hello")) || !makeSubtitle(de, QStringLiteral("Hallo")))
        return false;
    const QString len = QString::number(seconds);
    QStringList args = {"-nostdin",
                        "-v",
                        "error",
                        "-y",
                        "-f",
                        "lavfi",
                        "-i",
                        QStringLiteral("testsrc=size=%1x240:rate=25:duration=%2")
                            .arg(anamorphic ? 160 : 320)
                            .arg(len),
                        "-f",
                        "lavfi",
                        "-i",
                        QStringLiteral("sine=frequency=440:sample_rate=44100:duration=%1").arg(len),
                        "-f",
                        "lavfi",
                        "-i",
                        QStringLiteral("sine=frequency=880:sample_rate=44100:duration=%1").arg(len),
                        "-i",
                        en,
                        "-i",
                        de,
                        "-map",
                        "0:v",
                        "-map",
                        "1:a",
                        "-map",
                        "2:a",
                        "-map",
                        "3:s",
                        "-map",
                        "4:s",
                        "-c:v",
                        "mpeg4",
                        "-q:v",
                        "5",
                        "-c:a",
                        "flac",
                        "-c:s",
                        "srt",
                        "-metadata:s:a:0",
                        "title=English",
                        "-metadata:s:a:0",
                        "language=eng",
                        "-metadata:s:a:1",
                        "title=German",
                        "-metadata:s:a:1",
                        "language=ger",
                        "-metadata:s:s:0",
                        "title=English subtitles",
                        "-metadata:s:s:0",
                        "language=eng",
                        "-metadata:s:s:1",
                        "title=German subtitles",
                        "-metadata:s:s:1",
                        "language=ger"};
    if (anamorphic)
        args << "-aspect"
             << "4:3";
    args << path;
    return run(QStringLiteral("ffmpeg"), args) == 0 && QFile::exists(path);
}

// A Matroska clip as players commonly meet it: H.264 video (160 x 120), two Vorbis tracks and two
// SubRip tracks with a cue every two seconds, so that the subtitle stream not shown always holds a
// cue that waits for its time. At most a minute long.
inline bool makeSubtitledClip(const QString& path, int seconds) {
    const QString dir = QFileInfo(path).absolutePath();
    QDir().mkpath(dir);
    QStringList args = {"-nostdin", "-v", "error", "-y"};
    const QString len = QString::number(seconds);
    args << "-f"
         << "lavfi"
         << "-i" << QStringLiteral("testsrc=size=160x120:rate=25:duration=%1").arg(len);
    for (int frequency : {440, 880})
        args << "-f"
             << "lavfi"
             << "-i"
             << QStringLiteral("sine=frequency=%1:sample_rate=44100:duration=%2")
                    .arg(frequency)
                    .arg(len);
    const char* languages[] = {"en", "de"};
    for (const char* language : languages) {
        QByteArray cues;
        for (int i = 0; 2 * i + 1 < seconds; ++i)
            cues += QStringLiteral("%1\n00:00:%2,500 --> 00:00:%3,500\n%4 %1\n\n")
                        .arg(i + 1)
                        .arg(2 * i, 2, 10, QLatin1Char('0'))
                        .arg(2 * i + 1, 2, 10, QLatin1Char('0'))
                        .arg(QLatin1String(language))
                        .toUtf8();
        const QString srt = dir + QStringLiteral("/%1.srt").arg(QLatin1String(language));
        if (!writeFile(srt, cues)) return false;
        args << "-i" << srt;
    }
    args << "-map"
         << "0:v"
         << "-map"
         << "1:a"
         << "-map"
         << "2:a"
         << "-map"
         << "3:s"
         << "-map"
         << "4:s"
         << "-c:v"
         << "libx264"
         << "-preset"
         << "ultrafast"
         << "-c:a"
         << "libvorbis"
         << "-c:s"
         << "srt" << path;
    return run(QStringLiteral("ffmpeg"), args) == 0 && QFile::exists(path);
}

// Ends the test program when a step has not come back within the time given, naming the step, so
// that a step that hangs fails by itself instead of holding up the whole run.
class Watchdog {
public:
    Watchdog(const char* step, int seconds)
        : thread_([this, step, seconds] {
              std::unique_lock lock(mutex_);
              if (!wake_.wait_for(lock, std::chrono::seconds(seconds), [this] { return done_; })) {
                  std::fprintf(stderr, "%s did not come back within %d s\n", step, seconds);
                  std::abort();
              }
          }) {}
    ~Watchdog() {
        {
            std::lock_guard lock(mutex_);
            done_ = true;
        }
        wake_.notify_all();
        thread_.join();
    }

private:
    std::mutex mutex_;
    std::condition_variable wake_;
    bool done_ = false;
    std::thread thread_;
};

// A flag that turns true once the object is finalised, on whichever thread lets it go last.
inline std::shared_ptr<std::atomic<bool>> watchFinalised(gpointer object) {
    auto flag = std::make_shared<std::atomic<bool>>(false);
    g_object_weak_ref(
        G_OBJECT(object),
        [](gpointer data, GObject*) {
            auto* held = static_cast<std::shared_ptr<std::atomic<bool>>*>(data);
            **held = true;
            delete held;
        },
        new std::shared_ptr<std::atomic<bool>>(flag));
    return flag;
}

// The four flat quarters of the picture that makeQuartersClip shows in its second second, in
// reading order (top left, top right, bottom left, bottom right).
inline const QColor kClipQuarters[4] = {QColor(200, 50, 40), QColor(40, 200, 50),
                                        QColor(50, 40, 200), QColor(220, 220, 220)};

// A two-second 320 x 240 clip without sound, lossless (FFV1): a grey first second, then the four
// quarters of kClipQuarters, so that a frame taken at 1.5 s is known to the pixel.
inline bool makeQuartersClip(const QString& path) {
    const auto flat = [](const QColor& c, int w, int h) {
        return QStringLiteral("color=c=0x%1:s=%2x%3:r=25:d=1")
            .arg(c.name().mid(1).toUpper())
            .arg(w)
            .arg(h);
    };
    QStringList args = {"-nostdin", "-v",    "error", "-y",
                        "-f",       "lavfi", "-i",    flat(QColor(128, 128, 128), 320, 240)};
    for (const QColor& c : kClipQuarters)
        args << "-f"
             << "lavfi"
             << "-i" << flat(c, 160, 120);
    args << "-filter_complex"
         << "[1][2]hstack[t];[3][4]hstack[b];[t][b]vstack[q];[0][q]concat=n=2:v=1[v]"
         << "-map"
         << "[v]"
         << "-c:v"
         << "ffv1"
         << "-pix_fmt"
         << "yuv444p" << path;
    return run(QStringLiteral("ffmpeg"), args) == 0 && QFile::exists(path);
}

// Waits, with the thread's events running, until the pipeline's last state change or flushing
// seek has completed (the sinks hold their new frame); false when it did not within ten seconds.
inline bool waitUntilSettled(kvl::VideoPipeline& pipeline) {
    GstElement* playbin = pipeline.element(QStringLiteral("playbin"));
    if (!playbin) return false;
    const bool settled = QTest::qWaitFor(
        [playbin] {
            const GstStateChangeReturn r = gst_element_get_state(playbin, nullptr, nullptr, 0);
            return r == GST_STATE_CHANGE_SUCCESS || r == GST_STATE_CHANGE_NO_PREROLL;
        },
        10000);
    gst_object_unref(playbin);
    return settled;
}

// Bytes that no demuxer takes, the same in every run.
inline QByteArray noiseBytes(int size) {
    QByteArray bytes(size, '\0');
    uint32_t x = 2463534242u;
    for (char& c : bytes) {
        x ^= x << 13;
        x ^= x >> 17;
        x ^= x << 5;
        c = static_cast<char>(x & 0xff);
    }
    return bytes;
}

// Serves one file over HTTP/1.0 to whoever connects, on 127.0.0.1 and a free port.
class FileServer : public QTcpServer {
public:
    explicit FileServer(QByteArray body) : body_(std::move(body)) {
        connect(this, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket* s = nextPendingConnection()) {
                connect(s, &QTcpSocket::readyRead, s, [this, s] {
                    request_ += s->readAll();
                    if (!request_.contains("\r\n\r\n")) return;
                    request_.clear();
                    s->write(
                        "HTTP/1.0 200 OK\r\nContent-Type: video/x-matroska\r\nContent-Length: " +
                        QByteArray::number(body_.size()) + "\r\nConnection: close\r\n\r\n");
                    s->write(body_);
                    s->disconnectFromHost();
                });
                connect(s, &QTcpSocket::disconnected, s, &QObject::deleteLater);
            }
        });
        listen(QHostAddress::LocalHost, 0);
    }
    QString url(const QString& name) const {
        return QStringLiteral("http://127.0.0.1:%1/%2").arg(serverPort()).arg(name);
    }

private:
    QByteArray body_;
    QByteArray request_;
};

// A port on 127.0.0.1 that nobody listens on.
inline quint16 closedPort() {
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    const quint16 port = probe.serverPort();
    probe.close();
    return port;
}

// The pitch of mono 16-bit samples, from their zero crossings.
inline double pitchOf(const int16_t* samples, size_t count, int rate) {
    if (count < 2) return 0;
    int crossings = 0;
    for (size_t i = 1; i < count; ++i) {
        if ((samples[i - 1] < 0) != (samples[i] < 0)) ++crossings;
    }
    return crossings / 2.0 * rate / static_cast<double>(count);
}

}  // namespace kvltest
