#include "player/core/Playercore.h"

#include <QEventLoop>
#include <QPointer>
#include <QTimer>

#include "platform/core/Paths.h"
#include "platform/video/VideoRules.h"
#include "player/core/VideoWindowRules.h"

Playercore::Playercore(QObject* parent) : QObject(parent), Graph(new kvl::VideoPipeline(this)) {
    connect(Graph, &kvl::VideoPipeline::opened, this, &Playercore::onOpened);
    connect(Graph, &kvl::VideoPipeline::failed, this, &Playercore::onFailed);
    connect(Graph, &kvl::VideoPipeline::ended, this, &Playercore::ended);
    connect(Graph, &kvl::VideoPipeline::stateChanged, this, &Playercore::stateChanged);
}

Playercore::~Playercore() {
    // The pipeline stops drawing before the window it draws into may go.
    Graph->close();
}

bool Playercore::Open(const QString& path, bool isDvd, const OpenOptions& options) {
    path_ = path;
    options_ = options;
    failed_ = false;
    pendingSeek_ = -1;
    LastResult = 0;
    if (isDvd) return OpenDvd();

    FileExt = kvl::GetFileExtension(path);
    IsVideo = kvl::maskMatches(FileExt, options.videoMasks);

    kvl::VideoPipeline::Options pipeline;
    pipeline.equalizer = options.equalizer;
    pipeline.equalizerGains = options.equalizerGains;
    pipeline.audioDevice = options.audioDevice;
    pipeline.windowHandle = options.windowHandle;
    if (!Graph->open(path, pipeline)) {
        LastResult = -1;
        return false;  // failed() was reported already
    }
    SetVolume(options.volume);
    SetBalance(options.balance);
    ApplyEqualizer(options.equalizerGains);
    return true;
}

bool Playercore::OpenDvd() {
    // DVD playback (rsndvdbin with its navigation) has its own layer; until it stands a DVD is
    // reported as a render failure.
    LastResult = -1;
    failed_ = true;
    emit failed(QStringLiteral("DVD playback is not available."));
    return false;
}

void Playercore::onOpened() {
    ResetImageAdjustment();
    if (pendingSeek_ >= 0) {
        Graph->seek(pendingSeek_);
        pendingSeek_ = -1;
    }
    emit opened();
}

void Playercore::onFailed(const QString& reason) {
    LastResult = -1;
    failed_ = true;
    emit failed(reason);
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
        Graph->play();
    } else {
        Graph->pause();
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
    if (p >= 0) Position = p;
    return Position;
}

qint64 Playercore::GetDuration() {
    const qint64 d = Graph->duration();
    LastResult = d >= 0 ? 0 : -1;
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
