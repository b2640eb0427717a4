/*
 * Builds a small fixed-size window with a bar and a button that raises a flag, and places it anew
 * each time it is shown.
 */
#include "player/playlists/ProgressWindow.h"

#include <QHBoxLayout>
#include <QProgressBar>
#include <QPushButton>

#include "platform/dialogs/MainWindow.h"

// CustomizeWindowHint drops the default title bar controls and only the title is asked for, so
// there is no close button beside "Abort".
TForm17::TForm17(kvl::PlayerContext& context, QWidget* parent)
    : QWidget(parent, Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint), ctx_(context) {
    setObjectName(QStringLiteral("Form17"));
    setFixedSize(395, 65);
    auto* layout = new QHBoxLayout(this);
    ProgressBar1 = new QProgressBar(this);
    ProgressBar1->setObjectName(QStringLiteral("ProgressBar1"));
    ProgressBar1->setTextVisible(false);
    ProgressBar1->setRange(0, 100);
    Button1 = new QPushButton(QStringLiteral("Abort"), this);
    Button1->setObjectName(QStringLiteral("Button1"));
    layout->addWidget(ProgressBar1, 1);
    layout->addWidget(Button1);
    connect(Button1, &QPushButton::clicked, this, &TForm17::Button1Click);
}

void TForm17::Button1Click() {
    Aborted = true;
}

void TForm17::showEvent(QShowEvent* event) {
    // Centred on its owner, the main window unless it was given another.
    if (const QWidget* owner = parentWidget()) {
        // With the owner's centre at (800, 500) and this window's own at (197, 32), the window
        // moves to (603, 468).
        move(owner->geometry().center() - rect().center());
    } else {
        kvl::centreOnMainWindow(this);
    }
    QWidget::showEvent(event);
}
