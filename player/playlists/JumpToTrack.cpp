#include "player/playlists/JumpToTrack.h"

TForm18* Form18 = nullptr;

TForm18::TForm18(QWidget* parent) : QWidget(parent, Qt::Window) {
    setObjectName(QStringLiteral("Form18"));
}
