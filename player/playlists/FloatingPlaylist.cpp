#include "player/playlists/FloatingPlaylist.h"

TForm37* Form37 = nullptr;

TForm37::TForm37(QWidget* parent) : QWidget(parent, Qt::Window) {
    setObjectName(QStringLiteral("Form37"));
}
