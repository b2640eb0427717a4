/*
 * An empty tool window titled "Explorer" that signals when it is closed.
 */
#include "player/playlists/FolderTreeWindow.h"

#include <QCloseEvent>

#include "platform/dialogs/MainWindow.h"

TForm36::TForm36(kvl::PlayerContext& context, QWidget* parent)
    : QWidget(parent, Qt::Tool | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                          Qt::WindowCloseButtonHint),
      ctx_(context) {
    setObjectName(QStringLiteral("Form36"));
    kvl::centreOnMainWindowWhenShown(this);
    setWindowTitle(QStringLiteral("Explorer"));
    resize(631, 328);
}

// Qt hides the window only after this handler returns, so receivers of closed() still find it
// visible.
void TForm36::closeEvent(QCloseEvent* event) {
    QWidget::closeEvent(event);
    emit closed();
}
