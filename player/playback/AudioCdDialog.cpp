/*
 * Lists the optical drives whenever the window is shown and hands the chosen disc's tracks to the
 * playlist through the callbacks in actions. Play is built on adding: Button1Click makes a new
 * playlist, runs Button2Click on it, then either starts playback or drops the playlist again,
 * depending on the result.
 */
#include "player/playback/AudioCdDialog.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include "platform/shell/AudioCd.h"
#include "player/core/Options.h"
#include "player/core/PlayerContext.h"

TForm16::TForm16(kvl::PlayerContext& context, QWidget* parent)
    : QWidget(parent, Qt::Tool), ctx_(context) {
    setObjectName(QStringLiteral("Form16"));
    setWindowTitle(QStringLiteral("Open Audio CD"));
    resize(306, 145);
    auto* group = new QGroupBox(QStringLiteral("Select CD Drive"), this);
    group->setObjectName(QStringLiteral("GroupBox1"));
    ListBox1 = new QListWidget(group);
    ListBox1->setObjectName(QStringLiteral("ListBox1"));
    (new QVBoxLayout(group))->addWidget(ListBox1);
    Button1 = new QPushButton(QStringLiteral("Play"), this);
    Button1->setObjectName(QStringLiteral("Button1"));
    Button2 = new QPushButton(QStringLiteral("Add to Playlist"), this);
    Button2->setObjectName(QStringLiteral("Button2"));
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(Button1);
    buttons->addWidget(Button2);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(group);
    layout->addLayout(buttons);

    // Only these two callbacks get a default. The owner must set addFile, newPlaylist,
    // dropNewPlaylist and play before the buttons are used, since they are called without a check.
    actions.drives = [] { return kvl::shell::opticalDrives(); };
    actions.tracks = [](const QString& drive) { return kvl::shell::audioCdTrackFiles(drive); };
    connect(Button1, &QPushButton::clicked, this, &TForm16::Button1Click);
    connect(Button2, &QPushButton::clicked, this, [this] { Button2Click(); });
    connect(ListBox1, &QListWidget::itemDoubleClicked, this, &TForm16::Button1Click);
}

// Filling on each show picks up drives that came or went while the window was hidden. It also puts
// the selection back on the first drive.
void TForm16::showEvent(QShowEvent* event) {
    fillDrives();
    QWidget::showEvent(event);
}

void TForm16::fillDrives() {
    ListBox1->clear();
    for (const QString& drive : actions.drives()) {
        auto* item = new QListWidgetItem(QStringLiteral("CD Drive (%1)").arg(drive), ListBox1);
        // The device is kept apart from the label, so Button2Click need not take it out of the
        // text.
        item->setData(Qt::UserRole, drive);
    }
    if (ListBox1->count() > 0) ListBox1->setCurrentRow(0);
}

// Returns false when no drive is selected, no tab is current or the disc gives no tracks; an unset
// hasCurrentTab counts as no tab. Only the last case is reported, and the window then stays open.
bool TForm16::Button2Click() {
    QListWidgetItem* item = ListBox1->currentItem();
    if (!item || !actions.hasCurrentTab || !actions.hasCurrentTab()) return false;
    const QString drive = item->data(Qt::UserRole).toString();
    const QStringList tracks = actions.tracks(drive);
    if (tracks.isEmpty()) {
        if (actions.report) actions.report(ctx_.options().message(13) + QLatin1Char(' ') + drive);
        return false;
    }
    for (const QString& track : tracks) actions.addFile(track);
    close();
    return true;
}

// A disc without tracks leaves no empty playlist behind and plays nothing.
void TForm16::Button1Click() {
    // Checked before the playlist is made, so that Play with no drive selected changes nothing.
    // The new playlist must then come before Button2Click, because addFile adds to the current
    // one.
    if (!ListBox1->currentItem()) return;
    actions.newPlaylist();
    if (!Button2Click()) {
        actions.dropNewPlaylist();
        return;
    }
    actions.play();
}
