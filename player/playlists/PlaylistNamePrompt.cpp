#include "player/playlists/PlaylistNamePrompt.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>

TForm29* Form29 = nullptr;

TForm29::TForm29(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("Form29"));
    setWindowTitle(QStringLiteral("New Playlist"));
    auto* layout = new QHBoxLayout(this);
    Edit1 = new QLineEdit(this);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    Button1 = new QPushButton(QStringLiteral("OK"), this);
    Button1->setObjectName(QStringLiteral("Button1"));
    Button1->setDefault(true);
    layout->addWidget(Edit1);
    layout->addWidget(Button1);
    connect(Button1, &QPushButton::clicked, this, &QDialog::accept);
}

bool TForm29::askName(QString* name) {
    Edit1->setText(*name);
    Edit1->selectAll();
    if (exec() != QDialog::Accepted || Edit1->text().isEmpty()) return false;
    *name = Edit1->text();
    return true;
}
