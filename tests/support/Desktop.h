#pragma once
// A desktop of its own for a test: a private X server (Xvfb) with openbox on it, so that windows
// get frames and are placed, moved, stacked and closed by a real window manager, as on a user's
// desktop. display() is empty when Xvfb, openbox or xprop is missing or did not come up.
#include <QProcess>
#include <QProcessEnvironment>
#include <QSize>
#include <QString>
#include <QStringList>

namespace kvltest {

class Desktop {
public:
    explicit Desktop(QSize screen = {1280, 1024});
    ~Desktop();
    Desktop(const Desktop&) = delete;
    Desktop& operator=(const Desktop&) = delete;

    const QString& display() const { return display_; }

    // This process's environment with the display set and the toolkit on X11.
    static QProcessEnvironment environment(const QString& display);
    // True when xprop finds the property asked for on the display.
    static bool xprop(const QString& display, const QStringList& args);
    // True when a window manager runs on the display this process draws on.
    static bool windowManagerRuns();

private:
    QProcess server_;
    QProcess wm_;
    QString display_;
};

}  // namespace kvltest
