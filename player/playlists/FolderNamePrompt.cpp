/*
 * Asks for a name in a small modal dialog; askName() blocks in exec() until it ends and then reads
 * the box, ignoring the dialog's result.
 */
#include "player/playlists/FolderNamePrompt.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>

#include "platform/dialogs/MainWindow.h"

TForm26::TForm26(kvl::PlayerContext& context, QWidget* parent)
    : QDialog(parent, Qt::Tool), ctx_(context) {
    setObjectName(QStringLiteral("Form26"));
    kvl::centreOnMainWindowWhenShown(this);
    resize(223, 79);
    auto* row = new QHBoxLayout(this);
    Edit1 = new QLineEdit(this);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    auto* ok = new QPushButton(QStringLiteral("OK"), this);
    ok->setObjectName(QStringLiteral("Button1"));
    // Lets Enter in the name box press "OK".
    ok->setDefault(true);
    row->addWidget(Edit1);
    row->addWidget(ok);
    connect(ok, &QPushButton::clicked, this, &TForm26::Button1Click);
}

void TForm26::Button1Click() {
    accept();
}

QString TForm26::askName() {
    Edit1->clear();
    Edit1->setFocus();
    exec();  // closing by the close box keeps what was typed, as "OK" does
    // Blank input comes back empty, so callers must test for that.
    return Edit1->text().trimmed();
}
