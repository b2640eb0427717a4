/*
 * A bare tool window that reports its closing and its destruction by signals.
 */
#include "player/playlists/FloatingPlaylist.h"

#include <QCloseEvent>
#include <QShowEvent>

#include "platform/dialogs/MainWindow.h"

TForm37::TForm37(kvl::PlayerContext& context, QWidget* parent)
    : QWidget(parent, Qt::Tool | Qt::WindowStaysOnTopHint | Qt::WindowTitleHint |
                          Qt::WindowCloseButtonHint),
      ctx_(context) {
    setObjectName(QStringLiteral("Form37"));
    setWindowTitle(QStringLiteral("Playlist"));
    resize(760, 327);
}

TForm37::~TForm37() {
    // Sent before the QWidget base deletes its children, so a receiver can still move them out.
    emit destroying();
}

void TForm37::closeEvent(QCloseEvent* event) {
    QWidget::closeEvent(event);
    emit closed();
}

void TForm37::showEvent(QShowEvent* event) {
    // On the main window's screen, centred on it.
    if (!event->spontaneous()) kvl::centreOnMainWindow(this);
    QWidget::showEvent(event);
}
