/*
 * Collects the choices for a file search and runs the search from start to end. The controls
 * themselves hold the choices; small getters read them when the search starts, so no second copy
 * can go stale. Button2Click checks the input, sees to a playlist, hides this window while the
 * scan window works, and shows it again afterwards. Changes of the two scan check boxes are also
 * announced by a signal as they happen.
 */
#include "player/playlists/ScanOptions.h"

#include <QCheckBox>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QTabBar>

#include "platform/dialogs/FileDialog.h"
#include "platform/dialogs/MainWindow.h"
#include "player/core/Options.h"
#include "player/core/PlayerContext.h"
#include "player/core/PlaylistTabs.h"
#include "player/playlists/SearchFiles.h"

namespace {

// Bounds both the edit's validator and the spin button, which have to agree because they show one
// number.
constexpr int kMaximumKb = 10000000;

// Returns the control so that it can be created, named and placed in one expression; it belongs to
// the parent given to its constructor.
template <typename T>
T* named(T* control, const char* name, QRect geometry) {
    control->setObjectName(QLatin1String(name));
    control->setGeometry(geometry);
    return control;
}

}  // namespace

TForm28::TForm28(kvl::PlayerContext& context, QWidget* parent)
    : QWidget(parent, Qt::Tool), ctx_(context) {
    setObjectName(QStringLiteral("Form28"));
    kvl::centreOnMainWindowWhenShown(this);
    setWindowTitle(QStringLiteral("Search"));
    setFixedSize(397, 328);
    Label1 = named(new QLabel(QStringLiteral("Location:"), this), "Label1", {16, 12, 200, 17});
    Edit1 = named(new QLineEdit(this), "Edit1", {16, 32, 320, 23});
    Edit1->setReadOnly(true);
    Button1 = named(new QPushButton(QStringLiteral("..."), this), "Button1", {344, 31, 37, 25});
    RadioButton1 = named(new QRadioButton(QStringLiteral("Audio files"), this), "RadioButton1",
                         {16, 72, 200, 19});
    RadioButton1->setChecked(true);
    RadioButton2 = named(new QRadioButton(QStringLiteral("Video files"), this), "RadioButton2",
                         {16, 96, 200, 19});
    RadioButton3 =
        named(new QRadioButton(QStringLiteral("Custom"), this), "RadioButton3", {16, 120, 200, 19});
    Edit2 = named(new QLineEdit(QStringLiteral("mp3; flac; avi; ape; ogg"), this), "Edit2",
                  {36, 144, 345, 23});
    // Matches the initial choice of "Audio files". Setting a radio button from code emits no
    // clicked signal, so the handlers below would not do this.
    Edit2->setEnabled(false);
    CheckBox1 = named(new QCheckBox(QStringLiteral("Add to new playlist"), this), "CheckBox1",
                      {16, 180, 300, 19});
    Label2 = named(new QLabel(QStringLiteral("Ignore files less then"), this), "Label2",
                   {16, 212, 150, 17});
    Edit3 = named(new QLineEdit(QStringLiteral("100"), this), "Edit3", {170, 209, 90, 23});
    Edit3->setValidator(new QIntValidator(0, kMaximumKb, Edit3));
    UpDown1 = named(new QSpinBox(this), "UpDown1", {260, 209, 18, 23});
    // The range has to come before the value: a spin box goes up to 99 by default and would cut
    // 100 down.
    UpDown1->setRange(0, kMaximumKb);
    UpDown1->setValue(100);
    UpDown1->setButtonSymbols(QAbstractSpinBox::UpDownArrows);
    // The box is just wide enough for its arrows; its own digits are made invisible because Edit3
    // shows the number.
    UpDown1->setStyleSheet(QStringLiteral("QSpinBox { color: transparent; }"));
    Label3 = named(new QLabel(QStringLiteral("KB"), this), "Label3", {284, 212, 40, 17});
    CheckBox2 = named(new QCheckBox(QStringLiteral("Include subfolders"), this), "CheckBox2",
                      {16, 244, 300, 19});
    CheckBox2->setChecked(true);
    CheckBox3 = named(new QCheckBox(QStringLiteral("Search new files"), this), "CheckBox3",
                      {16, 268, 300, 19});
    Button2 = named(new QPushButton(QStringLiteral("Search"), this), "Button2", {306, 292, 75, 25});

    // Sends both choices whichever box changed. It is connected after CheckBox2 got its initial
    // tick, so building the window announces nothing.
    const auto announceChoices = [this] {
        emit scanChoicesChanged(includeSubfolders(), newFilesOnly());
    };
    connect(CheckBox2, &QCheckBox::toggled, this, announceChoices);
    connect(CheckBox3, &QCheckBox::toggled, this, announceChoices);
    connect(Button1, &QPushButton::clicked, this, [this] { Button1Click(); });
    connect(Button2, &QPushButton::clicked, this, [this] { Button2Click(); });
    connect(RadioButton1, &QRadioButton::clicked, this, [this] { RadioButton1Click(); });
    connect(RadioButton2, &QRadioButton::clicked, this, [this] { RadioButton2Click(); });
    connect(RadioButton3, &QRadioButton::clicked, this, [this] { RadioButton3Click(); });
    // The spin button and the edit show one number.
    connect(UpDown1, &QSpinBox::valueChanged, this, [this](int kb) {
        const QSignalBlocker block(Edit3);
        Edit3->setText(QString::number(kb));
    });
    connect(Edit3, &QLineEdit::textEdited, this, [this](const QString& text) {
        // Without the block, valueChanged would write the number back into the edit during typing.
        // Clearing the field gives 0 here, and the edit would at once show "0" instead of staying
        // empty.
        const QSignalBlocker block(UpDown1);
        UpDown1->setValue(text.toInt());
    });
}

void TForm28::Button1Click() {
    // A cancelled dialog leaves the earlier folder in place.
    if (FolderDialog && FolderDialog->execute(this)) Edit1->setText(FolderDialog->FileName);
}

void TForm28::RadioButton1Click() {
    Edit2->setEnabled(false);
}

void TForm28::RadioButton2Click() {
    Edit2->setEnabled(false);
}

void TForm28::RadioButton3Click() {
    Edit2->setEnabled(true);
}

// Gives 0 when no button is checked, and Button2Click then skips the scan.
int TForm28::chosenMode() const {
    if (RadioButton3->isChecked()) return kvl::ScanCustom;
    if (RadioButton1->isChecked()) return kvl::ScanAudio;
    if (RadioButton2->isChecked()) return kvl::ScanVideo;
    return 0;
}

// "100" gives 102400, and an empty field gives 0. The largest entry, 10000000, gives 10240000000,
// which does not fit in 32 bits, hence the 64-bit conversion before multiplying.
qint64 TForm28::minimumSizeBytes() const {
    return Edit3->text().toLongLong() * 1024;
}

bool TForm28::includeSubfolders() const {
    return CheckBox2->isChecked();
}

bool TForm28::newFilesOnly() const {
    return CheckBox3->isChecked();
}

void TForm28::Button2Click() {
    const kvl::PlaylistTabs* tabs = &ctx_.tabs();
    TForm7* scan = scanWindow_;
    // A scan already under way is left alone; nothing is hidden or requested in that case.
    if (!scan || scan->scanRunning()) return;
    // Checked before a playlist is requested, so that a search without a folder does not leave a
    // new playlist behind.
    if (Edit1->text().isEmpty()) {
        emit messageLine(ctx_.options().message(9));
        return;
    }
    if (tabs->isEmpty() || CheckBox1->isChecked()) emit newPlaylistRequested();
    hide();
    // The receiver of newPlaylistRequested has to create the tab before the emit returns, because
    // the result is tested right here.
    if (tabs->currentTab() < 0) return;
    scan->showForScan();
    const int mode = chosenMode();
    if (mode != 0) {
        // The extensions are passed on for the custom mode alone; in the other modes Edit2 still
        // holds text, but it is disabled and does not count.
        const QString custom = mode == kvl::ScanCustom ? Edit2->text() : QString();
        // The folder shown in "Location:" is the one scanned.
        scan->ScanFolder(Edit1->text(), mode, minimumSizeBytes(), custom);
    }
    scan->close();
    // A close event can be refused, so hide() takes the window off the screen either way.
    scan->hide();
    // The main window is restored and activated first, and this window is shown again after it.
    if (QWidget* main = kvl::mainWindow()) {
        if (main->isMinimized()) main->showNormal();
        main->raise();
        main->activateWindow();
    }
    show();
}
