#include "player/playlists/FolderNamePrompt.h"

TForm26* Form26 = nullptr;

TForm26::TForm26(QWidget* parent) : QWidget(parent, Qt::Window) {
    setObjectName(QStringLiteral("Form26"));
}
