/*
 * Builds the modal prompt and runs it until a name is confirmed or the window is closed. Each
 * change of the edit box goes through the name cleaner, so OK looks at text that has already been
 * through it. A confirmed name leaves by accept(), and askName() turns any other ending into an
 * empty string; the two cannot be confused, because OK does not accept an empty box.
 */
#include "player/playlists/PlaylistNamePrompt.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

#include "platform/dialogs/MainWindow.h"
#include "player/core/Options.h"
#include "player/core/PlayerContext.h"
#include "player/core/TabNamesAndOrder.h"

TForm29::TForm29(kvl::PlayerContext& context, QWidget* parent)
    : QDialog(parent, Qt::Tool | Qt::WindowTitleHint | Qt::WindowCloseButtonHint), ctx_(context) {
    setObjectName(QStringLiteral("Form29"));
    setWindowTitle(QStringLiteral("New Playlist"));
    resize(321, 73);
    auto* column = new QVBoxLayout(this);
    auto* label = new QLabel(QStringLiteral("Playlist name:"), this);
    label->setObjectName(QStringLiteral("Label1"));
    column->addWidget(label);
    auto* row = new QHBoxLayout;
    Edit1 = new QLineEdit(this);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    Button1 = new QPushButton(QStringLiteral("OK"), this);
    Button1->setObjectName(QStringLiteral("Button1"));
    // Enter in the box runs OK; OK itself decides whether the prompt closes.
    Button1->setDefault(true);
    Button1->setAutoDefault(true);
    row->addWidget(Edit1, 1);
    row->addWidget(Button1);
    column->addLayout(row);
    connect(Edit1, &QLineEdit::textChanged, this, &TForm29::Edit1Change);
    connect(Button1, &QPushButton::clicked, this, &TForm29::Button1Click);
}

QString TForm29::askName() {
    Edit1->clear();
    Edit1->setFocus();
    if (exec() != QDialog::Accepted) return {};
    return Edit1->text();
}

// setText() emits textChanged again, so this slot runs a second time inside the call; the
// comparison ends that once cleaning changes nothing.
void TForm29::Edit1Change(const QString& text) {
    const QString clean = kvl::tabs::cleanName(text);
    if (clean != text) Edit1->setText(clean);
}

void TForm29::Button1Click() {
    if (Edit1->text().isEmpty()) {
        emit messageLine(ctx_.options().message(12));
        return;
    }
    accept();
}

void TForm29::showEvent(QShowEvent* event) {
    kvl::centreOnMainWindow(this);
    QDialog::showEvent(event);
}
