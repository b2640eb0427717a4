#include "player/playlists/FolderTreeWindow.h"

TForm36* Form36 = nullptr;

TForm36::TForm36(QWidget* parent) : QWidget(parent, Qt::Window) {
    setObjectName(QStringLiteral("Form36"));
}
