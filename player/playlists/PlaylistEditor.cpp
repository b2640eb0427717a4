#include "player/playlists/PlaylistEditor.h"

TForm25* Form25 = nullptr;

TForm25::TForm25(QWidget* parent) : QWidget(parent, Qt::Window) {
    setObjectName(QStringLiteral("Form25"));
}
