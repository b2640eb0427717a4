#include "player/playlists/EntryEditor.h"

TForm27* Form27 = nullptr;

TForm27::TForm27(QWidget* parent) : QWidget(parent, Qt::Window) {
    setObjectName(QStringLiteral("Form27"));
}
