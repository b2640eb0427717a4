#pragma once
// `Playercore`: the engine for everything the audio engine does not play (video files, streaming
// URLs, audio files whose extension the audio engine does not take). One object plays one item;
// its owner creates it, calls Open and deletes it when the item stops or ends.
//
// It drives a kvl::VideoPipeline (GStreamer playbin). Opening does not block: Open starts the
// pipeline and returns; the object reports opened(), failed(), ended() and stateChanged() on the
// user-interface thread. A failed render goes to the render-failure window; a pipeline that
// cannot be run adds "Failed to run the graph!" to the general message window.
//
// The picture is drawn into a native child window (the video surface) that the object places
// inside its host (the main window's video panel, the free video window or the full-screen
// window) as the fitting, zoom, pan and aspect-ratio rules say.
#include <QImage>
#include <QObject>
#include <QPointer>
#include <QString>
#include <array>
#include <functional>

#include "platform/video/VideoPipeline.h"

class QMenu;
class QWidget;

namespace kvl {
// Where a failed render is reported. The default shows the render-failure window `TForm31` and,
// when "Play the next item when failed to play" is on, starts its skip timer (`Timer1`). Tests
// replace it with a recorder; an empty function restores the default.
using RenderFailureReporter = std::function<void(const QString& path, const QString& reason)>;
void setRenderFailureReporter(RenderFailureReporter reporter);
void reportRenderFailure(const QString& path, const QString& reason);
}  // namespace kvl

class Playercore : public QObject {
    Q_OBJECT
public:
    explicit Playercore(QObject* parent = nullptr);
    ~Playercore() override;

    long LastResult = 0;                  // 0 or a negative failure of the last step
    QString FileExt;                      // lower-case extension of the opened path
    qint64 Position = 0;                  // last position read by GetPosition (100-ns units)
    bool IsVideo = false;                 // the extension is one of the video masks
    kvl::VideoPipeline* Graph = nullptr;  // the pipeline (owned)
    QPointer<QWidget> VideoWindow;        // the video surface, a child of the host window
    QPointer<QWidget> Host;               // the window that shows the video now

    // Opens and runs a path or URL. False when the failure is already known (and reported);
    // true when the pipeline started, after which opened() or failed() follows.
    bool Open(const QString& path, bool isDvd);
    // Resumes: a paused pipeline runs; a stopped one (that has not failed) starts again; a running
    // one is left alone. A non-empty path that is not the open one is opened instead.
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
    // still opens it waits for it, keeping the window's events running.
    qint64 ProbeDuration();

    // Equalizer: the 18 gains (dB) of the equalizer window, or given ones.
    void ApplyEqualizer();
    void ApplyEqualizer(const std::array<double, 18>& gainsDb);

    // Presentation.
    void AttachVideoWindow(QWidget* host, int width, int height);
    void FitVideoWindow(int width, int height, int shrink, int offsetX, int offsetY);
    // Places the picture in the host by the aspect-ratio choice (full screen) or by the zoom and
    // pan values of the main window's "Video Frame" menu.
    int UpdateEvrPosition(QWidget* host);
    long RepaintEvr();
    long SetImageAdjustment(int* brightness, int* contrast, int* hue, int* saturation);
    void ResetImageAdjustment();
    QImage CurrentImage() const;

    // Menus.
    void FillFiltersMenu();
    void ShowFilterProperties(const QString& name, QWidget* parent);
    void FillStreamMenus();
    // Appends one item per audio and subtitle stream; each carries its kind and number.
    void AppendStreamItems(QMenu* menu);
    void SelectStream(int kind, int number);

signals:
    void opened();
    void failed(const QString& reason);
    void ended();
    void stateChanged(int state);

private:
    bool OpenDvd(const QString& path);
    void onOpened();
    void onFailed(const QString& reason);
    QWidget* chooseHost() const;
    void ensureSurface(QWidget* host);

    QString path_;
    bool failed_ = false;
    qint64 pendingSeek_ = -1;  // a position set before the pipeline could seek
};
