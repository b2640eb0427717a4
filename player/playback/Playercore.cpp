/*
 * Plays video files through a pipeline and shows the picture on a native child surface placed in
 * one of the program's windows. Open() prepares the surface, passes its handle to the pipeline and
 * may return before the media is ready; onOpened() or onFailed() then completes the start and
 * emits the matching signal. A seek asked for in between is kept in pendingSeek_. The surface
 * moves between hosts, so code that reparents it must pass the handle on again, as
 * AttachVideoWindow() does. Window pointers such as Form1 may be null and are checked before use.
 */
#include "player/playback/Playercore.h"

#include <QAbstractButton>
#include <QAction>
#include <QDialog>
#include <QEventLoop>
#include <QGuiApplication>
#include <QMenu>
#include <QScreen>
#include <QSlider>
#include <QTimer>
#include <QWidget>

#include "platform/core/Paths.h"
#include "platform/video/VideoRules.h"
#include "player/core/Options.h"
#include "player/playback/Eq.h"
#include "player/playback/FilterProperties.h"
#include "player/playback/FullscreenWindow.h"
#include "player/playback/ImageAdjust.h"
#include "player/playback/VideoWindow.h"
#include "player/playback/VideoWindowRules.h"
#include "player/settings/Settings.h"
#include "player/shell/GeneralMessages.h"
#include "player/shell/Kelvoplayer.h"
#include "player/shell/RenderFailureWindow.h"

namespace kvl {

namespace {
RenderFailureReporter& reporter() {
    static RenderFailureReporter r;
    return r;
}

void addMessageLine(const QString& line) {
    if (Form39) Form39->addLine(line);
}

void clickMenuItem(QAction* item) {
    if (item && item->isEnabled()) item->trigger();
}

// A caption shows "&" only when it is doubled; the real text stays in the item's data.
QString menuCaption(const QString& text) {
    QString caption = text;
    return caption.replace(QLatin1Char('&'), QStringLiteral("&&"));
}
}  // namespace

// An empty function brings the failure window back, since reportRenderFailure() tests the stored
// one before calling it.
void setRenderFailureReporter(RenderFailureReporter r) {
    reporter() = std::move(r);
}

void reportRenderFailure(const QString& path, const QString& reason) {
    if (reporter()) {
        reporter()(path, reason);
        return;
    }
    if (!Form31) return;
    if (kvl::options().skipFailed()) {
        if (auto* timer = Form31->findChild<QTimer*>(QStringLiteral("Timer1"))) timer->start();
    }
    Form31->show();
}

}  // namespace kvl

namespace {

// The native child window the sink draws into. Qt paints nothing on it.
class VideoSurface : public QWidget {
public:
    explicit VideoSurface(QWidget* parent) : QWidget(parent) {
        setObjectName(QStringLiteral("VideoSurface"));
        setAttribute(Qt::WA_NativeWindow);
        setAttribute(Qt::WA_DontCreateNativeAncestors);
        setAttribute(Qt::WA_PaintOnScreen);  // the sink draws; the backing store keeps off
        setAttribute(Qt::WA_NoSystemBackground);
        setAttribute(Qt::WA_OpaquePaintEvent);
        setAttribute(Qt::WA_TransparentForMouseEvents);  // clicks go to the host
        QPalette pal = palette();
        pal.setColor(QPalette::Window, Qt::black);
        setPalette(pal);
    }
    QPaintEngine* paintEngine() const override { return nullptr; }

protected:
    void paintEvent(QPaintEvent*) override {}
};

}  // namespace

// The pipeline is a child of the player and goes with it. Its opened and failed signals pass
// through slots that update the player first, while ended and stateChanged are forwarded directly.
Playercore::Playercore(QObject* parent) : QObject(parent), Graph(new kvl::VideoPipeline(this)) {
    connect(Graph, &kvl::VideoPipeline::opened, this, &Playercore::onOpened);
    connect(Graph, &kvl::VideoPipeline::failed, this, &Playercore::onFailed);
    connect(Graph, &kvl::VideoPipeline::ended, this, &Playercore::ended);
    connect(Graph, &kvl::VideoPipeline::stateChanged, this, &Playercore::stateChanged);
}

Playercore::~Playercore() {
    if (Form1 && Form1->ToolButton32) Form1->ToolButton32->setVisible(false);
    // The pipeline stops drawing before its window goes.
    Graph->close();
    // The surface is a child of the host window, not of the player, so it would stay behind in the
    // host if it were not deleted here.
    delete VideoWindow.data();
}

// For a file, true means that the pipeline has accepted it; whether it plays is told later by
// opened() or failed(). State from the previous file is cleared first, so an old pending seek or
// failure does not act on the new one.
bool Playercore::Open(const QString& path, bool isDvd) {
    if (Form3) Form3->CurrentFile = path;
    path_ = path;
    failed_ = false;
    pendingSeek_ = -1;
    LastResult = 0;
    if (isDvd) return OpenDvd(path);

    FileExt = kvl::GetFileExtension(path);
    const kvl::Options& settings = kvl::options();
    IsVideo = kvl::maskMatches(FileExt, settings.videoMasks());
    if (IsVideo && Form1) {
        if (settings.fullSizeOnPlay() && Form1->VideoMode1 && !Form1->VideoMode1->isChecked()) {
            Form1->VideoMode1Click();
        }
        kvl::clickMenuItem(Form1->NoVisualization1);
    }

    kvl::VideoPipeline::Options options;
    options.equalizer = settings.videoEqualizer();
    options.audioDevice = settings.audioRenderer();
    ensureSurface(chooseHost());
    // winId() creates the native window if needed, so the pipeline knows its target from the
    // start. A new surface stays hidden until onOpened() finds a picture.
    if (VideoWindow) options.windowHandle = static_cast<quintptr>(VideoWindow->winId());

    if (!Graph->open(path, options)) {
        LastResult = -1;
        return false;  // failed() was reported already
    }
    if (Form1) SetVolume(Form1->PlayerVolume);
    ApplyEqualizer();

    if (settings.fullscreenOnPlay() && Form1) kvl::clickMenuItem(Form1->Fullscreen3);
    if (settings.centreOnPlay() && Form1) {
        const QRect screen =
            Form1->screen() ? Form1->screen()->geometry() : QRect(0, 0, 1280, 1024);
        Form1->move(screen.width() / 2 - Form1->width() / 2,
                    screen.height() / 2 - Form1->height() / 2);
    }
    return true;
}

bool Playercore::OpenDvd(const QString& path) {
    // DVD playback (rsndvdbin with its navigation) has its own layer; until it stands a DVD is
    // reported as a render failure.
    LastResult = -1;
    failed_ = true;
    kvl::reportRenderFailure(path, QStringLiteral("DVD playback is not available."));
    emit failed(QStringLiteral("DVD playback is not available."));
    return false;
}

void Playercore::onOpened() {
    // Attach the picture to whichever window hosts the video now.
    if (Graph->hasVideo()) {
        QWidget* host = chooseHost();
        AttachVideoWindow(host, host ? host->width() : 0, host ? host->height() : 0);
    } else if (VideoWindow) {
        VideoWindow->hide();
    }
    ResetImageAdjustment();
    if (pendingSeek_ >= 0) {
        Graph->seek(pendingSeek_);
        pendingSeek_ = -1;
    }
    // The length becomes known only now; the main window keeps it for the clock and seek bar.
    if (Form1 && Form1->Player == this && Form1->Duration <= 0 && !Form1->IsCueTrack) {
        Form1->Duration = GetDuration();
    }
    if (kvl::options().showFilters()) {
        FillFiltersMenu();
        if (Form1 && Form1->ToolButton32) Form1->ToolButton32->setVisible(true);
    }
    // Emitted last, so that receivers, among them the loop in ProbeDuration(), find the length and
    // the menu already set.
    emit opened();
}

void Playercore::onFailed(const QString& reason) {
    LastResult = -1;
    // Keeps Play() from resuming a pipeline that failed and ProbeDuration() from waiting for it.
    failed_ = true;
    if (VideoWindow) VideoWindow->hide();
    kvl::reportRenderFailure(path_, reason);
    emit failed(reason);
}

// The order matters when several windows are visible: Form13 wins over Form8, and the main
// window's panel is the fallback without a visibility test.
QWidget* Playercore::chooseHost() const {
    if (Form13 && Form13->isVisible()) return Form13;
    if (Form8 && Form8->isVisible()) return Form8;
    return Form1 ? Form1->Panel2 : nullptr;
}

void Playercore::ensureSurface(QWidget* host) {
    if (!host) return;
    if (!VideoWindow) {
        VideoWindow = new VideoSurface(host);
        VideoWindow->setGeometry(host->rect());
        VideoWindow->hide();
    } else if (VideoWindow->parentWidget() != host) {
        // setParent() hides the widget and can give it a new native handle, so the caller has to
        // show it and pass winId() on again.
        VideoWindow->setParent(host);
    }
    Host = host;
}

// An empty path means the current file. With "a.mkv" open and paused, Play("") resumes it, while
// Play("b.mkv") opens the other file.
void Playercore::Play(const QString& path) {
    if (!Graph->isOpen() || (!path.isEmpty() && path != path_)) {
        Open(path.isEmpty() ? path_ : path, false);
        return;
    }
    // A running pipeline keeps running; a paused or stopped one resumes.
    if (failed_ || GetState() == 2) return;
    Graph->play();
}

void Playercore::TogglePause() {
    const bool paused = GetState() == 1;
    if (paused) {
        Graph->play();
    } else {
        Graph->pause();
    }
    // Both windows may have the button, so both are updated. The variable paused is the state
    // before the switch: coming from running it is false, and the buttons become checked.
    for (QWidget* w : {static_cast<QWidget*>(Form1), static_cast<QWidget*>(Form8)}) {
        if (!w) continue;
        if (auto* button = w->findChild<QAction*>(QStringLiteral("ToolButton3"))) {
            if (button->isCheckable()) button->setChecked(!paused);
        }
    }
}

long Playercore::Pause() {
    return Graph->pause() ? 0 : -1;
}

int Playercore::GetState() {
    return static_cast<int>(Graph->state());
}

qint64 Playercore::GetPosition() {
    const qint64 p = Graph->position();
    // A negative answer means that the position is unknown just now, so the last known one is
    // returned: after 5000, an answer of -1 still gives 5000.
    if (p >= 0) Position = p;
    return Position;
}

qint64 Playercore::GetDuration() {
    const qint64 d = Graph->duration();
    LastResult = d >= 0 ? 0 : -1;
    // An unknown length comes out as 0; LastResult tells it from a real zero.
    return std::max<qint64>(d, 0);
}

void Playercore::SetPosition(qint64 position) {
    // Before the pipeline has prerolled there is nothing to seek in yet: the position waits.
    if (!Graph->hasOpened()) {
        pendingSeek_ = position;
        LastResult = 0;
        return;
    }
    LastResult = Graph->seek(position) ? 0 : -1;
}

bool Playercore::IsComplete() {
    return Graph->takeEnded();
}

long Playercore::SetVolume(long volume) {
    Graph->setVolume(kvl::video::linearVolume(volume));
    return 0;
}

long Playercore::SetBalance(long balance) {
    Graph->setBalance(kvl::video::panorama(balance));
    return 0;
}

// May hold its caller for up to ten seconds in a nested event loop. Clicks, timers and other
// events run meanwhile, so the caller must expect changed state afterwards. After a timeout the
// result is whatever length the pipeline knows, or 0.
qint64 Playercore::ProbeDuration() {
    // The length is known once the pipeline has prerolled; until then the window keeps running.
    if (!Graph->hasOpened() && !failed_ && Graph->isOpen()) {
        QPointer<Playercore> self(this);
        QEventLoop loop;
        connect(this, &Playercore::opened, &loop, &QEventLoop::quit);
        connect(this, &Playercore::failed, &loop, &QEventLoop::quit);
        connect(this, &QObject::destroyed, &loop, &QEventLoop::quit);
        QTimer::singleShot(10000, &loop, &QEventLoop::quit);
        loop.exec();
        // An event in the loop may have deleted the player; no member may be touched then.
        if (!self) return 0;
    }
    return GetDuration();
}

void Playercore::ApplyEqualizer() {
    if (!kvl::options().videoEqualizer() || !Graph->hasEqualizer()) return;
    std::array<double, 18> gains{};
    bool on = false;
    if (Form11) {
        if (auto* box = Form11->findChild<QAbstractButton*>(QStringLiteral("CheckBox1")))
            on = box->isChecked();
        // Band i is read from the slider numbered i + 2, so the 18 bands use TrackBar2 to
        // TrackBar19. A slider at -60 gives 6.0 dB. With the box off the loop does not run and
        // zero gains go out.
        for (size_t i = 0; i < gains.size() && on; ++i) {
            // A band slider holds tenths of a dB with the sign reversed (its top is its minimum).
            if (auto* s = Form11->findChild<QSlider*>(QStringLiteral("TrackBar%1").arg(i + 2))) {
                gains[i] = -s->value() / 10.0;
            }
        }
    }
    ApplyEqualizer(gains);
}

void Playercore::ApplyEqualizer(const std::array<double, 18>& gainsDb) {
    Graph->setEqualizerGains(gainsDb);
}

void Playercore::AttachVideoWindow(QWidget* host, int width, int height) {
    if (!host) return;
    ensureSurface(host);
    if (!VideoWindow) return;
    // Passed on at each call, because ensureSurface() may just have moved the surface to another
    // parent.
    Graph->setWindowHandle(static_cast<quintptr>(VideoWindow->winId()));
    VideoWindow->show();
    VideoWindow->raise();
    // In fullscreen the chosen aspect ratio decides the rectangle, and width and height are not
    // used. Elsewhere the tags of three menu actions carry the shrink and the two offsets.
    if (Form1 && Form1->FullscreenActive && host == static_cast<QWidget*>(Form8)) {
        UpdateEvrPosition(host);
    } else {
        FitVideoWindow(width, height, tagOf(Form1 ? Form1->IncreaseSize2 : nullptr),
                       tagOf(Form1 ? Form1->MoveRight3 : nullptr),
                       tagOf(Form1 ? Form1->MoveUp2 : nullptr));
    }
}

void Playercore::FitVideoWindow(int width, int height, int shrink, int offsetX, int offsetY) {
    if (!VideoWindow) return;
    const auto rect =
        kvl::video::fitVideo(Graph->displaySize(), QSize(width, height), shrink, offsetX, offsetY);
    if (!rect) return;
    VideoWindow->setGeometry(*rect);
    Graph->setWindowSize(rect->size());
    Graph->expose();
}

int Playercore::UpdateEvrPosition(QWidget* host) {
    if (!VideoWindow || !host) return 0;
    kvl::video::Aspect aspect = kvl::video::Aspect::Source;
    if (Form1) {
        const std::pair<QAction*, kvl::video::Aspect> choices[] = {
            {Form1->DisplayAspectRatio1, kvl::video::Aspect::Display},
            {Form1->N13343TV1, kvl::video::Aspect::Tv4x3},
            {Form1->N1781169HDTV1, kvl::video::Aspect::Hdtv16x9},
            {Form1->N1851WideScreen1, kvl::video::Aspect::WideScreen},
            {Form1->N2351CinemaScope1, kvl::video::Aspect::CinemaScope}};
        // The loop does not stop at a match, so a later checked item wins; with none checked the
        // aspect stays Source.
        for (const auto& [item, value] : choices) {
            if (item && item->isChecked()) aspect = value;
        }
    }
    const QSize screen = host->screen() ? host->screen()->size() : QSize(1280, 1024);
    const QRect rect = kvl::video::aspectRectangle(aspect, Form1 && Form1->FullscreenActive,
                                                   host->size(), Graph->displaySize(), screen);
    if (rect.isEmpty()) return 0;
    VideoWindow->setGeometry(rect);
    Graph->setWindowSize(rect.size());
    Graph->expose();
    return 0;
}

long Playercore::RepaintEvr() {
    Graph->expose();
    return 0;
}

long Playercore::SetImageAdjustment(int* brightness, int* contrast, int* hue, int* saturation) {
    if (!brightness || !contrast || !hue || !saturation) return -1;
    Graph->setPictureAdjustment(*brightness, *contrast, *hue, *saturation);
    return 0;
}

void Playercore::ResetImageAdjustment() {
    // The window applies its values to the transport's player, which need not be this one, and the
    // window may not exist. The direct call below sends the neutral values to this pipeline either
    // way.
    if (Form4) Form4->Button1Click();
    int neutral = 50;
    SetImageAdjustment(&neutral, &neutral, &neutral, &neutral);
}

QImage Playercore::CurrentImage() const {
    return Graph->currentFrame();
}

void Playercore::FillFiltersMenu() {
    if (!Form1 || !Form1->Filters) return;
    Form1->Filters->clear();
    for (const QString& name : Graph->elementNames()) {
        // The equalizer has its own window.
        if (name.startsWith(QLatin1String("kvleq"))) continue;
        QAction* item = Form1->Filters->addAction(kvl::menuCaption(name));
        item->setData(name);
        connect(item, &QAction::triggered, Form1, [item] {
            if (Form1) Form1->FilterMenuItemClick(item);
        });
    }
}

void Playercore::ShowFilterProperties(const QString& name, QWidget* parent) {
    const QList<kvl::ElementProperty> properties = Graph->properties(name);
    QDialog* dialog = kvl::makePropertyDialog(
        parent, name, properties, [this, name](const QString& property, const QVariant& value) {
            return Graph->setProperty(name, property, value);
        });
    if (!dialog) {
        LastResult = -1;
        kvl::addMessageLine(kvl::options().message(15));
        return;
    }
    // open() returns at once, so the dialog has to free itself when it is closed.
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->open();
}

// Only adds items: a caller that fills the same menu again must remove the earlier ones first. The
// kind and number in the item's data are the pair that SelectStream() takes.
void Playercore::AppendStreamItems(QMenu* menu) {
    if (!menu) return;
    for (const kvl::MediaStream& s : Graph->streams()) {
        QAction* item = menu->addAction(kvl::menuCaption(s.name));
        item->setObjectName(QStringLiteral("StreamItem"));
        item->setData(QVariantList{static_cast<int>(s.kind), s.number, s.name});
        connect(item, &QAction::triggered, menu, [item] {
            if (Form1) Form1->StreamMenuItemClick(item);
        });
    }
}

void Playercore::FillStreamMenus() {
    if (Form1) AppendStreamItems(Form1->PopupMenu1);
    if (Form8) AppendStreamItems(Form8->findChild<QMenu*>(QStringLiteral("PopupMenu1")));
}

void Playercore::SelectStream(int kind, int number) {
    // The cast reverses the one in AppendStreamItems(), so kind must be a value of that enum.
    LastResult = Graph->selectStream(static_cast<kvl::MediaStream::Kind>(kind), number) ? 0 : -1;
}
