/*
 * Finds and starts other programs, from a path, a bare name or a web address. Launches by name go
 * through resolveProgram, which tries one folder before PATH, while the web opener is looked up on
 * PATH alone. The override of that folder is one value for the whole process, so setProgramFolder
 * affects only lookups made after it.
 */
#include "platform/shell/Programs.h"

#include <QDesktopServices>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QUrl>
#include <vector>

#include "platform/core/Paths.h"

namespace kvl::shell {

namespace {
QString& programFolder() {
    static QString folder;
    return folder;
}

// The file test matters because folders usually carry execute permission too.
bool isExecutableFile(const QString& path) {
    const QFileInfo info(path);
    return info.isFile() && info.isExecutable();
}
}  // namespace

QString resolveProgram(const QString& program) {
    if (program.isEmpty()) return {};
    // A relative path counts from the current folder, and a failed one is not retried on PATH.
    if (program.contains(QLatin1Char('/')))
        return isExecutableFile(program) ? QFileInfo(program).absoluteFilePath() : QString();
    const QString folder = programFolder().isEmpty() ? executableFolder() : programFolder();
    const QString beside = folder + QLatin1Char('/') + program;
    if (isExecutableFile(beside)) return beside;
    return QStandardPaths::findExecutable(program);
}

bool startProgram(const QString& program, const QStringList& arguments) {
    const QString path = resolveProgram(program);
    if (path.isEmpty()) return false;
    return QProcess::startDetached(path, arguments);
}

bool openUrl(const QUrl& url) {
    if (!url.isValid() || url.isEmpty()) return false;
    const QString opener = QStandardPaths::findExecutable(QStringLiteral("xdg-open"));
    // The address goes percent-encoded as a single argument. Success means only that xdg-open
    // started, not that a page appeared.
    if (!opener.isEmpty())
        return QProcess::startDetached(opener, {QString::fromUtf8(url.toEncoded())});
    return QDesktopServices::openUrl(url);
}

bool openSoundSettings() {
    struct Call {
        const char* program;
        QStringList arguments;
    };
    // Order is preference: with "ubuntu:GNOME" the list becomes pavucontrol, then
    // gnome-control-center with "sound".
    std::vector<Call> calls{{"pavucontrol", {}}};
    // XDG_CURRENT_DESKTOP is a colon-separated list, such as "ubuntu:GNOME".
    const QStringList desktops =
        qEnvironmentVariable("XDG_CURRENT_DESKTOP").toUpper().split(QLatin1Char(':'));
    if (desktops.contains(QLatin1String("KDE")))
        calls.push_back({"systemsettings", {QStringLiteral("kcm_pulseaudio")}});
    if (desktops.contains(QLatin1String("X-CINNAMON")) ||
        desktops.contains(QLatin1String("CINNAMON")))
        calls.push_back({"cinnamon-settings", {QStringLiteral("sound")}});
    if (desktops.contains(QLatin1String("MATE"))) calls.push_back({"mate-volume-control", {}});
    if (desktops.contains(QLatin1String("GNOME")) || desktops.contains(QLatin1String("UNITY")) ||
        desktops.contains(QLatin1String("BUDGIE")))
        calls.push_back({"gnome-control-center", {QStringLiteral("sound")}});
    for (const Call& call : calls) {
        // A missing program or failed start moves on to the next candidate; the first that starts
        // ends the search.
        if (startProgram(QString::fromLatin1(call.program), call.arguments)) return true;
    }
    return false;
}

void setProgramFolder(const QString& folder) {
    programFolder() = folder;
}

}  // namespace kvl::shell
