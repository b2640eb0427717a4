/*
 * Runs a folder scan behind a small progress window. ScanFolder builds the readers, a target and
 * the scanner for one run; the scanner hands its entries to the target, which passes them to
 * AddTrack and so to the current playlist and the counter. During the run the target lets the
 * event loop work, which is how "Abort" and other windows stay usable and why a second scan has to
 * be turned away. Showing the window resets the counter and the abort flag, so it belongs before
 * the scan.
 */
#include "player/playlists/SearchFiles.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "platform/dialogs/MainWindow.h"
#include "platform/loader/MediaInfo.h"
#include "player/core/Options.h"
#include "player/core/PlayerContext.h"
#include "player/core/PlaylistTabs.h"
#include "player/playlists/ScanOptions.h"

namespace {

// The scan's entries go to the main window's current playlist through the scan window.
class ScanWindowTarget final : public kvl::ScanTarget {
public:
    ScanWindowTarget(TForm7& window, kvl::PlaylistTabs& tabs) : window_(window), tabs_(tabs) {}

    // Looked up on each call instead of being stored, since the current tab may change while
    // events are processed.
    const kvl::Playlist* playlist() const override { return tabs_.current(); }
    void append(const std::vector<kvl::ScanTrack>& tracks) override {
        for (const kvl::ScanTrack& t : tracks) {
            window_.AddTrack(t.Title, t.Artist, t.Album, t.Track, t.Year, t.Duration, t.Genre,
                             t.Bitrate, t.FileName, t.Path, t.Extension);
        }
    }
    void folderEntered(const QString& path) override { window_.Edit1->setText(path); }
    void refused(const QString& line) override { tabs_.refuseEntry(line); }
    // Events run before the flag is read, so a click on "Abort" waiting in the queue already shows
    // in this call's result.
    bool keepAlive() override {
        QCoreApplication::processEvents();
        return window_.AbortRequested;
    }

private:
    TForm7& window_;
    kvl::PlaylistTabs& tabs_;
};

}  // namespace

// The window flags ask for a title bar without a close button, which leaves "Abort" as the
// window's own way to close it.
TForm7::TForm7(kvl::PlayerContext& context, QWidget* parent)
    : QWidget(parent,
              Qt::Tool | Qt::WindowStaysOnTopHint | Qt::CustomizeWindowHint | Qt::WindowTitleHint),
      ctx_(context) {
    setObjectName(QStringLiteral("Form7"));
    setFixedSize(564, 63);
    Edit1 = new QLineEdit(this);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    Edit1->setReadOnly(true);
    Edit1->setFont(QFont(QStringLiteral("Segoe UI")));
    Edit1->setGeometry(8, 8, 548, 21);
    Label1 = new QLabel(this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setGeometry(8, 36, 200, 21);
    Button1 = new QPushButton(QStringLiteral("Abort"), this);
    Button1->setObjectName(QStringLiteral("Button1"));
    Button1->setGeometry(481, 34, 75, 25);
    connect(Button1, &QPushButton::clicked, this, [this] { Button1Click(); });
    MediaInfoHandle = new kvl::MediaInfo;
}

TForm7::~TForm7() {
    // The handle is lent to each scan's readers and to the file-information window, so neither may
    // use it after this window is gone.
    delete MediaInfoHandle;
}

// show() raises the show event, which resets FoundCount and AbortRequested through FormShow; only
// the label has to be cleared here.
void TForm7::showForScan() {
    Label1->clear();
    show();
}

void TForm7::setScanChoices(bool includeSubfolders, bool newFilesOnly) {
    includeSubfolders_ = includeSubfolders;
    newFilesOnly_ = newFilesOnly;
}

// Returns a copy of the settings, taken once as a scan starts. Ticking a box in the search dialog
// during a scan therefore affects the next one.
kvl::ScanOptions TForm7::currentOptions(int mode, qint64 minimumSize, const QString& customList) {
    kvl::ScanOptions o;
    o.mode = mode;
    o.minimumSize = minimumSize;
    o.customList = customList;
    o.includeSubfolders = includeSubfolders_;
    o.newFilesOnly = newFilesOnly_;
    const kvl::Options& settings = ctx_.options();
    o.noDuplicates = settings.skipDuplicates();
    o.videoMasks = settings.videoMasks();
    o.audioMasks = settings.audioMasks();
    return o;
}

void TForm7::ScanFolder(const QString& folder, int mode, qint64 minimumSize,
                        const QString& customList) {
    // A running scan processes events, so a click or a drop can call this again from within
    // itself. The second call returns without doing anything and without telling the caller;
    // scanRunning() shows the state.
    if (scanning_) return;
    scanning_ = true;
    kvl::ScanReaders readers(MediaInfoHandle);
    // LastBitrate, CurrentPath and CurrentExtension are copied in before the scan and back after
    // it, so their values carry over from one scan to the next although the readers and the
    // scanner are new each time.
    readers.LastBitrate = LastBitrate;
    ScanWindowTarget target(*this, ctx_.tabs());
    // The readers and the target are declared before the scanner that uses them, so they are
    // destroyed after it. Destroying the readers also releases an engine device they opened.
    kvl::FolderScanner scanner(currentOptions(mode, minimumSize, customList), readers, target);
    scanner.setKeepAliveInterval(KeepAliveMs);
    scanner.CurrentPath = CurrentPath;
    scanner.CurrentExtension = CurrentExtension;
    scanner.scan(folder);
    CurrentPath = scanner.CurrentPath;
    CurrentExtension = scanner.CurrentExtension;
    LastBitrate = readers.LastBitrate;
    scanning_ = false;
}

void TForm7::AddTrack(const QString& title, const QString& artist, const QString& album,
                      const QString& track, const QString& year, qint64 seconds,
                      const QString& genre, int bitrate, const QString& fileName,
                      const QString& path, const QString& extension) {
    kvl::Playlist* playlist = ctx_.tabs().current();
    if (!playlist) return;
    kvl::appendTrack(*playlist, title, artist, album, track, year, seconds, genre, bitrate,
                     fileName, path, extension);
    // Reached only after an append, so the label counts entries really added.
    ++FoundCount;
    Label1->setText(QString::number(FoundCount));
}

void TForm7::Button1Click() {
    // Closing does not end the scan by itself: the flag does, the next time keepAlive returns it.
    // It stays set until the window is shown again.
    AbortRequested = true;
    close();
}

void TForm7::FormShow() {
    FoundCount = 0;
    AbortRequested = false;
}

void TForm7::FormHide() {
    emit hidden();
}

void TForm7::showEvent(QShowEvent* event) {
    // Only a window without a parent is centred here.
    if (parentWidget() == nullptr) kvl::centreOnMainWindow(this);
    FormShow();
    QWidget::showEvent(event);
}

void TForm7::hideEvent(QHideEvent* event) {
    FormHide();
    QWidget::hideEvent(event);
}
