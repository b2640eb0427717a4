#pragma once
// Starting the companion programs (the converters, the cover downloader, the radio, the level
// meter, a further player) and the outside programs and pages the user chose, with the arguments
// each of them expects. Programs are found beside the player, then on PATH, and started detached
// with argument lists (platform/shell/Programs.h); nothing here waits for them to end.
#include <QElapsedTimer>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QUrl>

class QTimer;

namespace kvl {

struct PlaylistEntry;

enum class ConverterChoice { Audio, Video };

// The converter for an entry: the audio converter when the path's extension occurs in the audio
// masks, the video converter otherwise (also for a path without extension).
ConverterChoice converterFor(const QString& path, const QString& audioMasks);
QString converterProgram(ConverterChoice choice);  // "tonesmith" or "framesmith"
// The converters' main windows are found by this class and caption.
QString converterWindowClass();
QString converterCaption(ConverterChoice choice);

// The cover downloader's arguments: "-start", artist and album joined by a blank with every blank
// written as "+", and the entry's folder (with its trailing "/") with every blank written as
// "#*0+##". The downloader takes the query as it stands and turns "#*0+##" back into blanks.
QStringList coverArguments(const QString& artist, const QString& album, const QString& path);

// The lyrics page: the site's base address + artist + ":" + title, each field trimmed of blanks
// and percent-encoded, so that "/", "?", "#" or "&" in a tag cannot change the address.
QUrl lyricsAddress(const QString& baseAddress, const QString& artist, const QString& title);

// The start commands. Each returns false when the program could not be started; the callers
// report nothing then, as the player always has for these.
bool startConverter(ConverterChoice choice);  // "-start"
bool startCoverDownload(const QString& artist, const QString& album, const QString& path);
bool startRadio();       // klvRadio "-start"
bool startLevelMeter();  // needlegauge, no arguments
bool startNewPlayer();   // the player with "/N": skips the single-instance hand-over
// An outside program named by a setting, with the path as its only argument. The setting names
// one program (a path or a bare name) and is never split at blanks. Nothing starts when the
// setting is empty.
bool startExternalApp(const QString& program, const QString& path);
bool openLyrics(const QString& baseAddress, const QString& artist, const QString& title);
bool openWebPage(const QString& address);

// Hands files to a converter: starts it, waits for its window and sends one converter message per
// path, in order. The paths are copied when the hand-over starts, so later changes of the playlist
// cannot change what is sent. The wait polls on the event loop (the player stays responsive) and
// gives up after the wait limit, or at once when the converter cannot be started; `failed` then
// carries the line for the general message window. A converter that runs already keeps its window,
// so the paths go to it. The object deletes itself when it is done.
class ConverterHandOff : public QObject {
    Q_OBJECT
public:
    static constexpr int kDefaultWaitLimitMs = 10000;
    static constexpr int kPollIntervalMs = 100;

    ConverterHandOff(ConverterChoice choice, QStringList paths, QObject* parent = nullptr);

    void setWaitLimit(int milliseconds) { waitLimitMs_ = milliseconds; }
    void start();

signals:
    void delivered(int count);
    void failed(const QString& line);

private:
    void poll();
    void finish();

    ConverterChoice choice_;
    QStringList paths_;
    int waitLimitMs_ = kDefaultWaitLimitMs;
    QTimer* timer_ = nullptr;
    QElapsedTimer waited_;
};

}  // namespace kvl
