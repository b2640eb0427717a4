#pragma once
// needlegauge's window: two needle meters side by side (left channel left, right channel right)
// showing the peaks of a playback or recording endpoint. A level thread moves the two levels
// towards the peaks every 16 ms; a timer on the user-interface thread repaints when a needle's
// frame changed. The right-click menu holds the commands: About, the playback and recording
// endpoints, the three meter sizes and Always on Top. The window keeps the meter's 760 : 240
// aspect through the window manager's aspect hints (X11), and draws the meters letterboxed where
// a window manager ignores them.
//
// Threads: the user-interface thread owns the window and every member; the level thread
// (UpdateLevels) reads the peaks from meter_ (locked inside PeakMeter) and writes only LevelLeft
// and LevelRight (atomics), which the draw timer reads. stopMutex_ guards stopping_; the level
// thread waits on stopEvent_ between steps, and StopThreads sets stopping_, wakes it and joins it.
// No other lock is held while stopMutex_ is.
#include <QImage>
#include <QList>
#include <QWidget>
#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>

#include "tools/needlegauge/MeterSettings.h"
#include "tools/needlegauge/PeakMeter.h"

class QAction;
class QMenu;
class QTimer;

namespace kvl {
class MessageWindow;
}

namespace needlegauge {

// Resource texts and command numbers.
inline constexpr const char* kTitle = "needlegauge";
inline constexpr const char* kWindowClass = "NEEDLEGAUGE";
enum Command : int {
    CmdAbout = 104,
    CmdTopmost = 105,
    CmdSize50 = 118,
    CmdSize100 = 119,
    CmdSize200 = 120,
    CmdFirstDevice = 200,
    CmdLastDevice = 300,
};
// The message by which a second start brings the running window back: a system command to
// restore it.
inline constexpr quint32 kSysCommand = 0x0112;
inline constexpr qint64 kScRestore = 0xF120;

class MeterWindow : public QWidget {
    Q_OBJECT
public:
    explicit MeterWindow(const MeterSettings& settings, QWidget* parent = nullptr);
    ~MeterWindow() override;

    MeterSettings Settings;
    std::atomic<float> LevelLeft{0.0f};
    std::atomic<float> LevelRight{0.0f};
    QList<Endpoint> PlaybackDevices;
    QList<Endpoint> RecordingDevices;
    QString OpenDeviceId;  // the endpoint open now; empty when none
    int ChannelCount = 0;

    void EnumerateDevices();
    void OpenMeterDevice(const QString& id);
    void BuildMeterMenu(QMenu* menu);
    void StartThreads();
    void StopThreads();
    void UpdateLevels();  // one step of the level thread
    void DrawMeters();    // one step of the draw timer
    // Runs a menu command; false for a number that names none.
    bool MenuCommand(int command);
    void ShowAbout();
    // Restores a minimised window and brings it to the front.
    void bringToFront();

    // The rectangle of the two meters: the largest 760 : 240 area, centred.
    QRect meterArea() const;
    int appliedFrame(int side) const { return applied_[side]; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    void setMeterSize(int width, int height);
    void applyAspectHints();
    void setTopmost(bool on);
    bool ApplyNeedleFrame(int side, int frame);

    PeakMeter meter_;
    QImage face_;
    int applied_[2] = {-1, -1};
    QTimer* drawTimer_ = nullptr;
    kvl::MessageWindow* messages_ = nullptr;

    std::thread levelThread_;
    std::mutex stopMutex_;
    std::condition_variable stopEvent_;
    bool stopping_ = false;
};

// Start-up: a running window of the class is brought back instead; otherwise the window runs
// until closed and the settings are written.
int runNeedlegauge(int argc, char** argv);

}  // namespace needlegauge
