#include "player/playlists/PlaylistNamePrompt.h"

TForm29* Form29 = nullptr;

TForm29::TForm29(QWidget* parent) : QWidget(parent, Qt::Window) {
    setObjectName(QStringLiteral("Form29"));
}
