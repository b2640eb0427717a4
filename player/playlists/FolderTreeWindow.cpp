#include "player/playlists/FolderTreeWindow.h"

#include <QCloseEvent>

TForm36* Form36 = nullptr;

TForm36::TForm36(kvl::PlayerContext& context, QWidget* parent)
    : QWidget(parent, Qt::Tool | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                          Qt::WindowCloseButtonHint),
      ctx_(context) {
    setObjectName(QStringLiteral("Form36"));
    setWindowTitle(QStringLiteral("Explorer"));
    resize(631, 328);
}

void TForm36::closeEvent(QCloseEvent* event) {
    QWidget::closeEvent(event);
    emit closed();
}
