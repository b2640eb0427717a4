#include "player/core/Playercore.h"

#include <QEventLoop>
#include <QPointer>
#include <QTimer>

#include "platform/core/Paths.h"
#include "platform/video/VideoRules.h"
#include "player/core/DvdBookmarks.h"
#include "player/core/DvdLanguages.h"
#include "player/core/VideoMasksAndWindowSizes.h"

Playercore::Playercore(QObject* parent) : QObject(parent), Graph(new kvl::VideoPipeline(this)) {
    connect(Graph, &kvl::VideoPipeline::opened, this, &Playercore::onOpened);
    connect(Graph, &kvl::VideoPipeline::failed, this, &Playercore::onFailed);
    connect(Graph, &kvl::VideoPipeline::ended, this, [this] {
        // A DVD's pipeline ends at each still and jump; the disc ends when its navigator has
        // ended and the pipeline has shown the rest.
        if (!DvdControl) {
            // A Blu-ray title's next clip follows; the item ends after its last.
            if (!bluray_.isEmpty() && blurayClip_ + 1 < bluray_.clips.size()) {
                reportedOpen_ = true;
                openGraph(QString(), blurayClip_ + 1);
                if (paused_) Graph->pause();
                return;
            }
            blurayEnded_ = !bluray_.isEmpty();
            emit ended();
            return;
        }
        dvdStreamEnded_ = true;
        if (restartPending_) {
            restartPending_ = false;
            restartDvd(false);
        } else if (DvdControl->isFinished()) {
            dvdEnded_ = true;
            emit ended();
        }
    });
    connect(Graph, &kvl::VideoPipeline::pointer, this, &Playercore::onPointer);
    connect(Graph, &kvl::VideoPipeline::stateChanged, this, &Playercore::stateChanged);
}

Playercore::~Playercore() {
    // The pipeline stops drawing before the window it draws into may go; then the DVD's reader.
    Graph->close();
    delete DvdControl;
}

bool Playercore::Open(const QString& path, bool isDvd, const OpenOptions& options) {
    path_ = path;
    options_ = options;
    failed_ = false;
    discUnreadable_ = false;
    pendingSeek_ = -1;
    reportedOpen_ = false;
    paused_ = false;
    LastResult = 0;
    if (isDvd) return OpenDvd();

    FileExt = kvl::GetFileExtension(path);
    IsVideo = kvl::maskMatches(FileExt, options.videoMasks);
    // A Blu-ray index plays its main title's clips as one item.
    if (kvl::isBlurayIndex(path)) {
        QString missing;
        const kvl::BlurayTitle title = kvl::readBlurayMainTitle(path, &missing);
        if (!missing.isEmpty()) {
            onFailed(missing);
            return false;
        }
        if (!title.isEmpty()) return OpenClips(title, options);
    }
    bluray_ = {};
    return openGraph(path);
}

bool Playercore::OpenClips(const kvl::BlurayTitle& title, const OpenOptions& options) {
    options_ = options;
    bluray_ = title;
    IsVideo = true;
    if (bluray_.isEmpty()) return false;
    return openGraph(QString(), 0);
}

bool Playercore::openGraph(const QString& address, int firstClip) {
    const OpenOptions& options = options_;
    kvl::VideoPipeline::Options pipeline;
    pipeline.equalizer = options.equalizer;
    pipeline.equalizerGains = options.equalizerGains;
    pipeline.audioDevice = options.audioDevice;
    pipeline.windowHandle = options.windowHandle;
    pipeline.networkTimeoutMs = options.networkTimeoutMs;
    if (DvdControl) {
        kvl::DvdNavigator* navigator = DvdControl;
        pipeline.sourceSetup = [navigator](GstElement* source) { navigator->feed(source); };
    }
    blurayClip_ = std::clamp(firstClip, 0, std::max(int(bluray_.clips.size()) - 1, 0));
    const bool started =
        Graph->open(bluray_.isEmpty() ? address : bluray_.clips[blurayClip_].path, pipeline);
    if (!started) {
        LastResult = -1;
        return false;  // failed() was reported already
    }
    SetVolume(options.volume);
    SetBalance(options.balance);
    ApplyEqualizer(options.equalizerGains);
    return true;
}

bool Playercore::OpenDvd() {
    // The path is the folder holding VIDEO_TS (or a file in it, or a device); empty: a drive.
    FileExt.clear();
    IsVideo = true;
    delete DvdControl;
    DvdControl = new kvl::DvdNavigator;
    if (!DvdControl->open(kvl::DvdNavigator::discLocation(path_))) {
        const QString reason = DvdControl->errorText();
        delete DvdControl;
        DvdControl = nullptr;
        onDiscUnreadable(reason);
        return false;
    }
    connect(DvdControl, &kvl::DvdNavigator::restartNeeded, this, &Playercore::restartDvd);
    connect(DvdControl, &kvl::DvdNavigator::unreadable, this, &Playercore::onDiscUnreadable);
    connect(DvdControl, &kvl::DvdNavigator::finished, this, [this] {
        // The pipeline may have shown its last picture already (an ended still).
        if (dvdStreamEnded_ && !restartPending_) {
            dvdEnded_ = true;
            emit ended();
        }
    });
    return openGraph(QStringLiteral("appsrc://"));
}

void Playercore::restartDvd(bool drain) {
    // A jump on the disc: the pipeline starts again from the navigator's new stream (after it has
    // shown what it holds, when the disc went on by itself).
    if (!DvdControl || failed_) return;
    if (drain && !dvdStreamEnded_) {
        restartPending_ = true;
        return;
    }
    restartPending_ = false;
    dvdStreamEnded_ = false;
    openGraph(QStringLiteral("appsrc://"));
    if (paused_) Graph->pause();
}

void Playercore::onOpened() {
    ResetImageAdjustment();
    if (pendingSeek_ >= 0) {
        Graph->seek(pendingSeek_);
        pendingSeek_ = -1;
    }
    // A DVD's pipeline opens again after every jump; the item opened only once. The window is
    // told again, since the new sink must learn the window's size.
    if (reportedOpen_ && (DvdControl || !bluray_.isEmpty())) {
        emit reopened();
        return;
    }
    reportedOpen_ = true;
    emit opened();
}

void Playercore::onFailed(const QString& reason) {
    LastResult = -1;
    failed_ = true;
    emit failed(reason);
}

void Playercore::onDiscUnreadable(const QString& reason) {
    discUnreadable_ = true;
    onFailed(reason);
}

void Playercore::Play(const QString& path) {
    if (!Graph->isOpen() || (!path.isEmpty() && path != path_)) {
        Open(path.isEmpty() ? path_ : path, false, options_);
        return;
    }
    // A running pipeline keeps running; a paused or stopped one resumes.
    if (failed_ || GetState() == 2) return;
    Graph->play();
}

void Playercore::TogglePause() {
    if (GetState() == 1) {
        paused_ = false;
        Graph->play();
    } else {
        paused_ = true;
        Graph->pause();
    }
}

long Playercore::Pause() {
    paused_ = true;
    return Graph->pause() ? 0 : -1;
}

int Playercore::GetState() {
    return static_cast<int>(Graph->state());
}

qint64 Playercore::GetPosition() {
    if (DvdControl) {
        Position = DvdCurrentTime();
        return Position;
    }
    const qint64 p = Graph->position();
    if (p >= 0) Position = p + blurayClipStart();
    return Position;
}

qint64 Playercore::blurayClipStart() const {
    if (bluray_.isEmpty()) return 0;
    return bluray_.clips[blurayClip_].start;
}

qint64 Playercore::GetDuration() {
    if (DvdControl) {
        LastResult = 0;
        return DvdTitleTime();
    }
    if (!bluray_.isEmpty()) {
        LastResult = 0;
        return bluray_.length;
    }
    const qint64 d = Graph->duration();
    LastResult = d >= 0 ? 0 : -1;
    return std::max<qint64>(d, 0);
}

void Playercore::SetPosition(qint64 position) {
    if (DvdControl) {
        LastResult = DvdControl->playAtTime(position) ? 0 : -1;
        return;
    }
    if (!bluray_.isEmpty()) {
        // A time in another clip opens the title again at that clip.
        const int k = bluray_.clipAt(position);
        if (k != blurayClip_ || !Graph->hasOpened()) {
            const bool wasPaused = paused_;
            reportedOpen_ = true;  // the item is open already: a quiet open
            openGraph(QString(), k);
            if (wasPaused) Graph->pause();
            pendingSeek_ = std::max<qint64>(position - bluray_.clips[k].start, 0);
            LastResult = 0;
            return;
        }
        position -= bluray_.clips[k].start;
    }
    // Before the pipeline has prerolled there is nothing to seek in yet: the position waits.
    if (!Graph->hasOpened()) {
        pendingSeek_ = position;
        LastResult = 0;
        return;
    }
    LastResult = Graph->seek(position) ? 0 : -1;
}

bool Playercore::IsComplete() {
    if (!bluray_.isEmpty()) {
        const bool ended = blurayEnded_;
        blurayEnded_ = false;
        return ended;
    }
    if (DvdControl) {
        const bool ended = dvdEnded_;
        dvdEnded_ = false;
        return ended;
    }
    return Graph->takeEnded();
}

long Playercore::SetVolume(long volume) {
    options_.volume = volume;
    Graph->setVolume(kvl::video::linearVolume(volume));
    return 0;
}

long Playercore::SetBalance(long balance) {
    options_.balance = balance;
    Graph->setBalance(kvl::video::panorama(balance));
    return 0;
}

qint64 Playercore::ProbeDuration() {
    // The length is known once the pipeline has prerolled; until then the thread's events run.
    if (!Graph->hasOpened() && !failed_ && Graph->isOpen()) {
        QPointer<Playercore> self(this);
        QEventLoop loop;
        connect(this, &Playercore::opened, &loop, &QEventLoop::quit);
        connect(this, &Playercore::failed, &loop, &QEventLoop::quit);
        connect(this, &QObject::destroyed, &loop, &QEventLoop::quit);
        QTimer::singleShot(10000, &loop, &QEventLoop::quit);
        loop.exec();
        if (!self) return 0;
    }
    return GetDuration();
}

void Playercore::ApplyEqualizer(const std::array<double, 18>& gainsDb) {
    options_.equalizerGains = gainsDb;
    if (Graph->hasEqualizer()) Graph->setEqualizerGains(gainsDb);
}

void Playercore::setWindowHandle(quintptr handle) {
    options_.windowHandle = handle;
    Graph->setWindowHandle(handle);
}

void Playercore::setWindowSize(QSize size) {
    Graph->setWindowSize(size);
    Graph->expose();
}

long Playercore::RepaintEvr() {
    Graph->expose();
    return 0;
}

QSize Playercore::displaySize() const {
    return Graph->displaySize();
}

bool Playercore::hasVideo() const {
    return Graph->hasVideo();
}

long Playercore::SetImageAdjustment(int* brightness, int* contrast, int* hue, int* saturation) {
    if (!brightness || !contrast || !hue || !saturation) return -1;
    Graph->setPictureAdjustment(*brightness, *contrast, *hue, *saturation);
    return 0;
}

void Playercore::ResetImageAdjustment() {
    int neutral = 50;
    SetImageAdjustment(&neutral, &neutral, &neutral, &neutral);
}

QImage Playercore::CurrentImage() const {
    return Graph->currentFrame();
}

QList<kvl::MediaStream> Playercore::streams() const {
    return Graph->streams();
}

void Playercore::SelectStream(int kind, int number) {
    LastResult = Graph->selectStream(static_cast<kvl::MediaStream::Kind>(kind), number) ? 0 : -1;
}

QStringList Playercore::filterNames() const {
    QStringList names;
    for (const QString& name : Graph->elementNames()) {
        // The equalizer has its own window.
        if (!name.startsWith(QLatin1String("kvleq"))) names << name;
    }
    return names;
}

// --- DVD ---

void Playercore::SelectDefaultLanguages(int menuRow, int audioRow, int subtitleRow) {
    if (DvdControl)
        DvdControl->selectLanguages(kvl::isoLanguageCode(menuRow), kvl::isoLanguageCode(audioRow),
                                    kvl::isoLanguageCode(subtitleRow));
}

void Playercore::SelectDefaultMenuLanguage(int row) {
    if (DvdControl) DvdControl->selectLanguages(kvl::isoLanguageCode(row), {}, {});
}

void Playercore::SelectDefaultAudioLanguage(int row) {
    if (DvdControl) DvdControl->selectLanguages({}, kvl::isoLanguageCode(row), {});
}

void Playercore::SelectDefaultSubpictureLanguage(int row) {
    if (DvdControl) DvdControl->selectLanguages({}, {}, kvl::isoLanguageCode(row));
}

void Playercore::ShowMenu(kvl::DvdNavigator::Menu menu) {
    if (DvdControl) DvdControl->showMenu(menu);
}

void Playercore::Resume() {
    if (DvdControl) DvdControl->resume();
}

void Playercore::PlayNextChapter() {
    if (DvdControl) DvdControl->nextChapter();
}

void Playercore::PlayPrevChapter() {
    if (DvdControl) DvdControl->previousChapter();
}

qint64 Playercore::DvdTitleTime() const {
    return DvdControl ? DvdControl->titleLength() : 0;
}

qint64 Playercore::DvdCurrentTime() const {
    if (!DvdControl) return 0;
    // The navigator reads ahead of the picture: its time at the start of the stream the pipeline
    // plays, plus how far the pipeline has played it.
    return DvdControl->streamStart() + std::max<qint64>(Graph->position(), 0);
}

kvl::DvdNavigator::Place Playercore::DvdPlace() const {
    return DvdControl ? DvdControl->place(DvdCurrentTime()) : kvl::DvdNavigator::Place{};
}

QPoint Playercore::VideoPoint(QPoint windowPoint, QSize windowSize) const {
    // The picture fills the window (the window keeps the picture's shape through its placement).
    const QSize video = Graph->videoSize();
    if (video.isEmpty() || windowSize.isEmpty()) return windowPoint;
    return {static_cast<int>(qint64(windowPoint.x()) * video.width() / windowSize.width()),
            static_cast<int>(qint64(windowPoint.y()) * video.height() / windowSize.height())};
}

bool Playercore::SelectAtPosition(QPoint videoPoint) {
    return DvdControl && DvdControl->selectAt(videoPoint.x(), videoPoint.y());
}

bool Playercore::ActivateButton() {
    return DvdControl && DvdControl->activate();
}

bool Playercore::ActivateAtPosition(QPoint videoPoint) {
    return DvdControl && DvdControl->activateAt(videoPoint.x(), videoPoint.y());
}

bool Playercore::HasButtons() const {
    return DvdControl && DvdControl->hasButtons();
}

void Playercore::onPointer(kvl::VideoPipeline::PointerEvent kind, int button, int x, int y) {
    // Over a DVD's menu the mouse highlights the button under it and a left click activates it.
    if (!DvdControl) return;
    pointerFromSink_ = true;
    if (kind == kvl::VideoPipeline::PointerEvent::Move) {
        DvdControl->selectAt(x, y);
    } else if (kind == kvl::VideoPipeline::PointerEvent::Press && button == 1) {
        DvdControl->activateAt(x, y);
    }
}

bool Playercore::SaveDvdBookmark() {
    if (!DvdControl || !DvdControl->inTitle()) return false;
    const kvl::DvdNavigator::Place place = DvdPlace();
    kvl::DvdBookmark bookmark;
    bookmark.title = place.title;
    bookmark.chapter = place.chapter;
    bookmark.milliseconds = place.time / 10000;
    return kvl::saveDvdBookmark(kvl::dvdBookmarkFile(), DvdControl->discId(), bookmark);
}

bool Playercore::HasDvdBookmark() const {
    return DvdControl &&
           kvl::loadDvdBookmark(kvl::dvdBookmarkFile(), DvdControl->discId()).has_value();
}

bool Playercore::LoadDvdBookmark() {
    if (!DvdControl) return false;
    const auto bookmark = kvl::loadDvdBookmark(kvl::dvdBookmarkFile(), DvdControl->discId());
    if (!bookmark) return false;
    // The title and chapter first, then the time within the title.
    if (!DvdControl->playChapter(bookmark->title, bookmark->chapter)) return false;
    return DvdControl->playAtTime(bookmark->milliseconds * 10000);
}
