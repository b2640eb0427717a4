#pragma once
// `Playercore`: the engine for everything the audio engine does not play (video files, streaming
// URLs, audio files whose extension the audio engine does not take). One object plays one item;
// the transport creates it, calls Open and deletes it when the item stops or ends.
//
// It drives a kvl::VideoPipeline (GStreamer playbin). Everything it needs comes in as values:
// Open takes the volume, balance, equalizer gains, audio device, video masks and the native window
// handle to draw into; the window side tells it later where that window went and how large it is
// (setWindowHandle, setWindowSize). Opening does not block: Open starts the pipeline and returns;
// the object reports opened(), failed(), ended() and stateChanged() on the thread it lives in. It
// shows nothing itself: whoever owns it shows failures and places the picture.
//
// A DVD (Open with isDvd) is read by a kvl::DvdNavigator (DvdControl) whose program stream feeds
// the pipeline; each jump on the disc starts the pipeline again with a fresh source, quietly
// (opened() is reported once). The position is the navigator's time at the start of that stream
// plus the pipeline's own. The sink's pointer events drive the disc's menu buttons.
//
// A Blu-ray index file (index.bdmv) plays its main title's clips one after the other as one item:
// the position counts from the title's start, the length is the title's.
#include <QImage>
#include <QObject>
#include <QPoint>
#include <QSize>
#include <QString>
#include <array>

#include "platform/video/BlurayTitle.h"
#include "platform/video/DvdNavigator.h"
#include "platform/video/VideoPipeline.h"

class Playercore : public QObject {
    Q_OBJECT
public:
    // What an open takes from the player.
    struct OpenOptions {
        long volume = 0;   // hundredths of a dB, -10000 .. 0
        long balance = 0;  // -10000 .. 10000
        bool equalizer =
            true;  // the pipeline gets its 18 bands ("Equalizer" of the video settings)
        std::array<double, 18> equalizerGains{};  // dB; all 0 while the equalizer is off
        QString audioDevice;                      // the chosen audio renderer's name
        QString videoMasks;                       // "*.avi; *.mkv": which extensions are video
        quintptr windowHandle = 0;                // the native window the picture is drawn into
        int networkTimeoutMs = 0;  // an address that has not opened by then fails; 0: no limit
    };

    explicit Playercore(QObject* parent = nullptr);
    ~Playercore() override;

    long LastResult = 0;                  // 0 or a negative failure of the last step
    QString FileExt;                      // lower-case extension of the opened path
    qint64 Position = 0;                  // last position read by GetPosition (100-ns units)
    bool IsVideo = false;                 // the extension is one of the video masks
    kvl::VideoPipeline* Graph = nullptr;  // the pipeline (owned)
    // The DVD's navigator; non-null means the object plays a DVD (owned).
    kvl::DvdNavigator* DvdControl = nullptr;

    // Opens and runs a path or URL. False when the failure is already known (failed() has been
    // emitted); true when the pipeline started, after which opened() or failed() follows.
    bool Open(const QString& path, bool isDvd, const OpenOptions& options);
    // Opens clips that play one after the other as one item (a Blu-ray title); Open does this for
    // a Blu-ray index file.
    bool OpenClips(const kvl::BlurayTitle& title, const OpenOptions& options);
    // Resumes: a paused pipeline runs; a stopped one (that has not failed) starts again; a running
    // one is left alone. A non-empty path that is not the open one is opened instead, with the
    // options of the last open.
    void Play(const QString& path);
    void TogglePause();
    long Pause();
    int GetState();  // 0 stopped, 1 paused, 2 running
    qint64 GetPosition();
    qint64 GetDuration();  // 0 when unknown
    // Before the item has opened the position is kept and taken up once it has.
    void SetPosition(qint64 position);
    bool IsComplete();              // true once at the end of the item
    long SetVolume(long volume);    // hundredths of a dB, -10000 .. 0
    long SetBalance(long balance);  // -10000 .. 10000
    // The length of the open source, or 0 when it has none (a live stream). While the source
    // still opens it waits for it, keeping the thread's events running.
    qint64 ProbeDuration();
    // The 18 gains (dB); nothing without an equalizer in the pipeline.
    void ApplyEqualizer(const std::array<double, 18>& gainsDb);

    // Presentation: the window the picture is drawn into, its size, a repaint.
    void setWindowHandle(quintptr handle);
    void setWindowSize(QSize size);
    long RepaintEvr();
    QSize displaySize() const;
    bool hasVideo() const;
    long SetImageAdjustment(int* brightness, int* contrast, int* hue, int* saturation);
    void ResetImageAdjustment();
    QImage CurrentImage() const;

    // Streams and the pipeline's elements, for the stream and filter menus.
    QList<kvl::MediaStream> streams() const;
    void SelectStream(int kind, int number);
    QStringList filterNames() const;

    // --- DVD (nothing happens unless DvdControl is set) ---
    // The preferred menu, audio and subpicture languages, as rows of the DVD language table.
    void SelectDefaultLanguages(int menuRow, int audioRow, int subtitleRow);
    void SelectDefaultMenuLanguage(int row);
    void SelectDefaultAudioLanguage(int row);
    void SelectDefaultSubpictureLanguage(int row);
    void ShowMenu(kvl::DvdNavigator::Menu menu);
    void Resume();
    void PlayNextChapter();
    void PlayPrevChapter();
    // The title's length and the time in it (100-ns units).
    qint64 DvdTitleTime() const;
    qint64 DvdCurrentTime() const;
    // The title, chapter and time that show (title 0 in a menu).
    kvl::DvdNavigator::Place DvdPlace() const;
    // A point of the window the picture fills (its size given) to the video's own pixels.
    QPoint VideoPoint(QPoint windowPoint, QSize windowSize) const;
    // The button under a point of the picture (video pixels): highlight, activate.
    bool SelectAtPosition(QPoint videoPoint);
    bool ActivateButton();
    // Activates the button at a point (nothing when no button is there).
    bool ActivateAtPosition(QPoint videoPoint);
    bool HasButtons() const;
    // True once the sink has reported the pointer itself (then it drives the buttons).
    bool pointerFromSink() const { return pointerFromSink_; }
    // The resume bookmark of this disc in DVD.bmk: stored where playback stands in a title;
    // restored by playing its title and chapter and seeking to its time. False when nothing was
    // stored or restored.
    bool SaveDvdBookmark();
    bool LoadDvdBookmark();
    // This disc has a bookmark to resume from.
    bool HasDvdBookmark() const;

    const QString& path() const { return path_; }
    bool hasFailed() const { return failed_; }
    // The failure was the DVD's own: no drive, or a disc that cannot be read (not a decoder).
    bool discUnreadable() const { return discUnreadable_; }

signals:
    void opened();
    // A DVD's pipeline started again after a jump (the window gives the new sink its size).
    void reopened();
    void failed(const QString& reason);
    void ended();
    void stateChanged(int state);

private:
    bool OpenDvd();
    bool openGraph(const QString& address, int firstClip = 0);
    qint64 blurayClipStart() const;
    void restartDvd(bool drain);
    void onPointer(kvl::VideoPipeline::PointerEvent kind, int button, int x, int y);
    void onOpened();
    void onFailed(const QString& reason);
    void onDiscUnreadable(const QString& reason);

    QString path_;
    OpenOptions options_;
    bool failed_ = false;
    bool discUnreadable_ = false;
    qint64 pendingSeek_ = -1;    // a position set before the pipeline could seek
    bool reportedOpen_ = false;  // opened() was emitted (a DVD's restarts open again quietly)
    bool paused_ = false;        // the user paused (a DVD's restart keeps it)
    bool pointerFromSink_ = false;
    bool dvdStreamEnded_ = false;  // the DVD's pipeline has shown all it was given
    bool restartPending_ = false;  // restart once it has
    bool dvdEnded_ = false;        // the disc has ended (IsComplete reports it once)
    kvl::BlurayTitle bluray_;      // a Blu-ray index's main title (empty for anything else)
    int blurayClip_ = 0;           // its clip that plays
    bool blurayEnded_ = false;     // its last clip has ended (IsComplete reports it once)
};
