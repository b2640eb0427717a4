/*
 * Connects the sound server's peaks to two needles on screen and turns menu choices into device,
 * size and stacking changes. Data flows one way: the level thread steps LevelLeft and LevelRight,
 * DrawMeters turns them into frame numbers in applied_, and paintEvent draws those frames. Menu
 * items carry plain command numbers, so BuildMeterMenu and MenuCommand must agree on the
 * numbering. The level thread has to be joined before meter_ closes for good. Moves, resizes and
 * menu choices are written into Settings as they happen, and runNeedlegauge saves it after the
 * event loop ends.
 */
#include "tools/needlegauge/Needlegauge.h"

#include <QActionGroup>
#include <QApplication>
#include <QContextMenuEvent>
#include <QDialog>
#include <QDialogButtonBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QScreen>
#include <QTimer>
#include <QVBoxLayout>
#include <chrono>

#include "platform/dialogs/MainWindow.h"
#include "platform/messaging/WindowMessages.h"
#include "tools/needlegauge/AspectHints.h"
#include "tools/needlegauge/Ballistics.h"
#include "tools/needlegauge/MeterFace.h"

namespace needlegauge {

namespace {
// Shared by the level thread and the draw timer, about 62 steps a second. stepLevel gets no
// elapsed time, so another value here also changes how fast the levels move.
constexpr int kStepMs = 16;

// Each height must equal meterHeightForWidth(width), as in 380 x 240 / 760 = 120, because the size
// menu finds the current entry by height.
struct SizeChoice {
    int command;
    const char* text;
    int width;
    int height;
};
constexpr SizeChoice kSizes[] = {
    {CmdSize50, "50%", 380, 120}, {CmdSize100, "100%", 760, 240}, {CmdSize200, "200%", 1520, 480}};

// Cuts a 190 x 190 square out of the face, starting at x 95; being square, it fills the 64 x 64
// icon exactly.
QIcon programIcon(const QImage& face) {
    return QIcon(QPixmap::fromImage(
        face.copy(95, 0, 190, 190).scaled(64, 64, Qt::KeepAspectRatio, Qt::SmoothTransformation)));
}
}  // namespace

MeterWindow::MeterWindow(const MeterSettings& settings, QWidget* parent)
    : QWidget(parent), Settings(settings), face_(meterFace()) {
    setObjectName(QString::fromLatin1(kWindowClass));
    setWindowTitle(QString::fromLatin1(kTitle));
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
    setWindowIcon(programIcon(face_));
    // Qt then no longer clears the background, so paintEvent has to cover every pixel itself.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setMinimumSize(380, 120);
    setMaximumSize(1520, 480);
    // A width from the settings can be anything: 100 becomes 380, and 1000 stays and gives a
    // height of 315 (240000 / 760, truncated).
    const int width = std::clamp(Settings.width, 380, 1520);
    resize(width, meterHeightForWidth(width));
    // A saved position may lie off a screen that has since shrunk or gone, and a window system may
    // place a new window with its edge off the screen: it shows inside the work area either way.
    if (Settings.xpos != kSystemChoosesPosition) move(Settings.xpos, Settings.ypos);
    kvl::keepInsideWorkAreaWhenShown(this);

    // Created before OpenMeterDevice runs, since that sets the caption through messages_. The
    // handler answers 1 only for the restore command that a second start sends, and 0 for
    // everything else.
    messages_ = new kvl::MessageWindow(
        QString::fromLatin1(kWindowClass), windowTitle(),
        [this](const kvl::WindowMessage& m) -> qint64 {
            if (m.message != kSysCommand || m.wParam != kScRestore) return 0;
            bringToFront();
            return 1;
        },
        this);

    drawTimer_ = new QTimer(this);
    drawTimer_->setInterval(kStepMs);
    connect(drawTimer_, &QTimer::timeout, this, &MeterWindow::DrawMeters);

    // The lists come first because OpenMeterDevice looks the saved id up in them; with empty lists
    // it would fall back to the default endpoint.
    EnumerateDevices();
    OpenMeterDevice(Settings.device);
    StartThreads();
    drawTimer_->start();
    // Changing a window flag hides a visible window. This one has not been shown yet, so no second
    // show() is needed, unlike in setTopmost.
    if (Settings.topmost) setWindowFlag(Qt::WindowStaysOnTopHint, true);
}

// The thread is joined before meter_ closes and before the members it uses are destroyed. After
// runNeedlegauge's own StopThreads call, this one finds nothing left to join.
MeterWindow::~MeterWindow() {
    StopThreads();
    meter_.close();
}

void MeterWindow::EnumerateDevices() {
    // At most 101 entries together: the command numbers 200 to 300 address them.
    constexpr int kMaxEntries = CmdLastDevice - CmdFirstDevice + 1;
    // Playback endpoints take their share first: with 30 of them, at most 71 recording endpoints
    // are kept.
    PlaybackDevices = meter_.endpoints(true).mid(0, kMaxEntries);
    RecordingDevices = meter_.endpoints(false).mid(0, kMaxEntries - PlaybackDevices.size());
}

void MeterWindow::OpenMeterDevice(const QString& id) {
    ChannelCount = 0;
    OpenDeviceId.clear();
    meter_.close();
    if (!meter_.connected()) return;
    // A saved endpoint that is gone, or none: the default playback endpoint, which is the default
    // sink's monitor (never the default source, a microphone on most desktops).
    Endpoint endpoint;
    for (const QList<Endpoint>* list : {&RecordingDevices, &PlaybackDevices}) {
        for (const Endpoint& e : *list)
            if (!id.isEmpty() && e.id == id) endpoint = e;
    }
    // Settings.device is left alone here, so a saved endpoint that is missing today is looked for
    // again at the next start.
    if (endpoint.id.isEmpty()) endpoint = meter_.defaultPlayback();
    if (endpoint.id.isEmpty()) return;
    const QString title = endpoint.name.isEmpty()
                              ? QString::fromLatin1(kTitle)
                              : QString::fromLatin1(kTitle) + QStringLiteral(" - ") + endpoint.name;
    setWindowTitle(title);
    messages_->setCaption(title);
    ChannelCount = meter_.open(endpoint.id);
    OpenDeviceId = endpoint.id;
}

void MeterWindow::BuildMeterMenu(QMenu* menu) {
    menu->addAction(QStringLiteral("About needlegauge"))->setData(int(CmdAbout));
    menu->addSeparator();
    auto addDevices = [&](const QString& title, const QList<Endpoint>& list, int first) {
        QMenu* sub = menu->addMenu(title);
        auto* group = new QActionGroup(sub);
        for (int i = 0; i < list.size(); ++i) {
            QAction* item = sub->addAction(list[i].name);
            // The number is the item's position behind its list's first command. With 3 recording
            // endpoints these hold 200 to 202 and playback starts at 203; MenuCommand undoes the
            // same sum.
            item->setData(first + i);
            item->setCheckable(true);
            item->setChecked(list[i].id == OpenDeviceId);
            group->addAction(item);
        }
    };
    addDevices(QStringLiteral("Playback Devices"), PlaybackDevices,
               CmdFirstDevice + int(RecordingDevices.size()));
    addDevices(QStringLiteral("Recording Devices"), RecordingDevices, CmdFirstDevice);
    menu->addSeparator();
    QMenu* sizes = menu->addMenu(QStringLiteral("Meter Size"));
    auto* group = new QActionGroup(sizes);
    for (const SizeChoice& s : kSizes) {
        QAction* item = sizes->addAction(QString::fromLatin1(s.text));
        item->setData(s.command);
        item->setCheckable(true);
        // Only the height is compared, so a window dragged to a height between the three sizes has
        // no entry ticked.
        item->setChecked(height() == s.height);
        group->addAction(item);
    }
    QAction* topmost = menu->addAction(QStringLiteral("Always on Top"));
    topmost->setData(int(CmdTopmost));
    topmost->setCheckable(true);
    topmost->setChecked(Settings.topmost);
}

bool MeterWindow::MenuCommand(int command) {
    if (command == CmdAbout) {
        ShowAbout();
        return true;
    }
    if (command == CmdTopmost) {
        setTopmost(!Settings.topmost);
        return true;
    }
    for (const SizeChoice& s : kSizes) {
        if (command == s.command) {
            setMeterSize(s.width, s.height);
            return true;
        }
    }
    // With 3 recording endpoints, command 204 gives n = 4, past the recording list, and so picks
    // PlaybackDevices[1].
    const int n = command - CmdFirstDevice;
    if (n < 0 || command > CmdLastDevice) return false;
    const Endpoint* chosen = nullptr;
    if (n < RecordingDevices.size())
        chosen = &RecordingDevices[n];
    else if (n - RecordingDevices.size() < PlaybackDevices.size())
        chosen = &PlaybackDevices[n - RecordingDevices.size()];
    if (!chosen) return false;
    // Only a choice from the menu is remembered. chosen points into one of the lists, which
    // OpenMeterDevice reads but does not change, so it stays valid through the call.
    Settings.device = chosen->id;
    OpenMeterDevice(chosen->id);
    return true;
}

void MeterWindow::setMeterSize(int width, int height) {
    resize(width, height);
    applyAspectHints();
}

void MeterWindow::setTopmost(bool on) {
    Settings.topmost = on;
    // Read before the flag changes, because setWindowFlag hides the window and the answer would
    // then be false.
    const bool visible = isVisible();
    setWindowFlag(Qt::WindowStaysOnTopHint, on);
    if (visible) {
        show();
        applyAspectHints();
    }
}

void MeterWindow::applyAspectHints() {
    // Callers reach this through zero-delay timers too, by which time the window may be hidden
    // again.
    if (isVisible()) setAspectHints(this, kBaseWidth, kBaseHeight);
}

void MeterWindow::bringToFront() {
    if (isMinimized()) showNormal();
    show();
    raise();
    activateWindow();
}

void MeterWindow::ShowAbout() {
    QDialog about(this);
    about.setObjectName(QStringLiteral("AboutDlg"));
    about.setWindowTitle(QStringLiteral("About needlegauge"));
    auto* icon = new QLabel(&about);
    icon->setPixmap(windowIcon().pixmap(32, 32));
    auto* text = new QLabel(QStringLiteral("needlegauge, Version 3.0\n"
                                           "A needle level meter for the sound server's "
                                           "playback and recording devices."),
                            &about);
    text->setWordWrap(true);
    auto* ok = new QDialogButtonBox(QDialogButtonBox::Ok, &about);
    connect(ok, &QDialogButtonBox::accepted, &about, &QDialog::accept);
    auto* row = new QHBoxLayout;
    row->addWidget(icon, 0, Qt::AlignTop);
    row->addWidget(text, 1);
    auto* layout = new QVBoxLayout(&about);
    layout->addLayout(row);
    layout->addWidget(ok, 0, Qt::AlignHCenter);
    // exec() runs its own event loop, so the draw timer goes on moving the needles while the
    // dialog is open.
    about.exec();
}

void MeterWindow::StartThreads() {
    // No lock is needed, as the thread that reads the flag does not exist yet.
    stopping_ = false;
    levelThread_ = std::thread([this] {
        std::unique_lock lock(stopMutex_);
        while (!stopEvent_.wait_for(lock, std::chrono::milliseconds(kStepMs),
                                    [this] { return stopping_; })) {
            // The step runs unlocked, so StopThreads can set the flag meanwhile. A wake-up sent
            // during the step is not lost, because wait_for tests stopping_ before it sleeps.
            lock.unlock();
            UpdateLevels();
            lock.lock();
        }
    });
}

void MeterWindow::StopThreads() {
    {
        // Setting the flag under the lock keeps it from changing between the thread's test and its
        // sleep, where the notification would go unheard.
        const std::lock_guard lock(stopMutex_);
        stopping_ = true;
    }
    stopEvent_.notify_all();
    if (levelThread_.joinable()) levelThread_.join();
    if (drawTimer_) drawTimer_->stop();
}

void MeterWindow::UpdateLevels() {
    float left = 0.0f;
    float right = 0.0f;
    // The result can be ignored: without a stream both peaks are set to 0, and the levels step
    // towards that.
    meter_.peaks(&left, &right);
    LevelLeft = stepLevel(LevelLeft, left);
    LevelRight = stepLevel(LevelRight, right);
}

bool MeterWindow::ApplyNeedleFrame(int side, int frame) {
    // applied_ starts at -1, which tells a side that has had no frame yet from one resting at
    // frame 0.
    if (applied_[side] == frame) return false;
    applied_[side] = frame;
    return true;
}

void MeterWindow::DrawMeters() {
    // Only a changed frame costs a repaint; a hidden or minimised window skips it.
    const bool left = ApplyNeedleFrame(0, needleFrame(LevelLeft));
    // Both sides are applied before the test below; calling them inside the || would skip the
    // right needle whenever the left one moved.
    const bool right = ApplyNeedleFrame(1, needleFrame(LevelRight));
    if ((left || right) && isVisible() && !isMinimized()) update();
}

QRect MeterWindow::meterArea() const {
    const int w = width();
    const int h = height();
    // The widest 760 : 240 rectangle that fits, centred: letterboxed when the window manager
    // left the window another shape.
    if (qint64(w) * kBaseHeight <= qint64(h) * kBaseWidth) {
        // The width limits here: a 760 x 400 window gives a 760 x 240 area with 80 rows free above
        // and below.
        const int mh = meterHeightForWidth(w);
        return {0, (h - mh) / 2, w, mh};
    }
    // The height limits here: a 1000 x 240 window gives a 760 pixel wide area starting at x 120.
    // The 64-bit product avoids overflow.
    const int mw = int(qint64(h) * kBaseWidth / kBaseHeight);
    return {(w - mw) / 2, 0, mw, h};
}

void MeterWindow::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), Qt::black);
    const QRect area = meterArea();
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    for (int side = 0; side < 2; ++side) {
        // The halves are computed in floating point, so an odd width such as 761 splits into two
        // of 380.5 with no gap between them.
        const QRectF target(area.x() + area.width() / 2.0 * side, area.y(), area.width() / 2.0,
                            area.height());
        p.save();
        p.translate(target.topLeft());
        // From here on, face and needle are drawn in the face's own units, whatever the window
        // size.
        p.scale(target.width() / kMeterWidth, target.height() / kMeterHeight);
        p.drawImage(QPointF(0, 0), face_);
        // A paint may come before the first timer step, while the frame is still -1; frame 0 is
        // drawn then.
        drawNeedle(p, std::max(applied_[side], 0));
        p.restore();
    }
}

void MeterWindow::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // A minimised or maximised width is not the user's chosen size and would otherwise be restored
    // at the next start.
    if (!isMinimized() && !isMaximized()) Settings.width = width();
    // The toolkit rewrites the size hints when it changes the size itself; ours go on top.
    QTimer::singleShot(0, this, &MeterWindow::applyAspectHints);
}

void MeterWindow::moveEvent(QMoveEvent* event) {
    QWidget::moveEvent(event);
    // Moves made before the window shows, such as the constructor's, are not recorded, nor is the
    // place of a minimised window.
    if (isVisible() && !isMinimized()) {
        Settings.xpos = x();
        Settings.ypos = y();
    }
}

void MeterWindow::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    QTimer::singleShot(0, this, &MeterWindow::applyAspectHints);
}

void MeterWindow::contextMenuEvent(QContextMenuEvent* event) {
    QMenu menu(this);
    menu.setObjectName(QStringLiteral("MeterMenu"));
    BuildMeterMenu(&menu);
    // exec() returns null when the menu is dismissed. The action belongs to the local menu, so its
    // number is read before this function returns.
    if (const QAction* chosen = menu.exec(event->globalPos())) MenuCommand(chosen->data().toInt());
}

int runNeedlegauge(int argc, char** argv) {
    QApplication app(argc, argv);
    app.setApplicationName(QString::fromLatin1(kTitle));
    // One meter at a time, found by its window class: a second start brings it back.
    if (const auto running = kvl::findWindow(QString::fromLatin1(kWindowClass), {}, true)) {
        kvl::sendMessage(*running, {kSysCommand, kScRestore, 0, 0, {}});
        return 0;
    }
    int code = 0;
    {
        MeterWindow window(LoadSettings());
        window.show();
        code = app.exec();
        // The level thread and the draw timer end before the settings are written and the window
        // is destroyed.
        window.StopThreads();
        SaveSettings(window.Settings);
    }
    return code;
}

}  // namespace needlegauge
