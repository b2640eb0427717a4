/*
 * Shows five fields of a playlist entry in text boxes and, on the button, sends the texts by
 * signal together with the playlist given to editEntry. The window changes no entry itself; that
 * is left to the receiver of editRequested.
 */
#include "player/playlists/EntryEditor.h"

#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>

#include "platform/dialogs/MainWindow.h"

TForm27::TForm27(kvl::PlayerContext& context, QWidget* parent)
    : QWidget(parent, Qt::Tool | Qt::WindowTitleHint | Qt::WindowCloseButtonHint), ctx_(context) {
    setObjectName(QStringLiteral("Form27"));
    setWindowTitle(QStringLiteral("Edit playlist Entry"));
    resize(321, 173);
    auto* form = new QFormLayout(this);
    static constexpr const char* kCaptions[] = {"Title", "Artist", "Album", "Year", "Genre"};
    // Pointers to the members let one loop create and store the boxes: index 0 makes Edit1 and
    // Label1 with the caption Title.
    QLineEdit** edits[] = {&Edit1, &Edit2, &Edit3, &Edit4, &Edit5};
    for (int i = 0; i < 5; ++i) {
        *edits[i] = new QLineEdit(this);
        (*edits[i])->setObjectName(QStringLiteral("Edit%1").arg(i + 1));
        // The labels keep their design names, so a language file finds them.
        auto* label = new QLabel(QString::fromLatin1(kCaptions[i]), this);
        label->setObjectName(QStringLiteral("Label%1").arg(i + 1));
        form->addRow(label, *edits[i]);
    }
    Button1 = new QPushButton(QStringLiteral("Edit"), this);
    Button1->setObjectName(QStringLiteral("Button1"));
    form->addRow(Button1);
    connect(Button1, &QPushButton::clicked, this, &TForm27::Button1Click);
}

void TForm27::editEntry(kvl::Playlist* playlist, const kvl::PlaylistEntry& entry) {
    target_ = playlist;
    const auto edits = boxes();
    // Boxes and kFields are matched by index, so their orders must agree. The entry is read only
    // during this call.
    for (size_t i = 0; i < edits.size(); ++i) edits[i]->setText(entry.field(kFields[i]));
    show();
    raise();
    activateWindow();
}

void TForm27::Button1Click() {
    QStringList values;
    // The texts go out as typed, in the order of boxes().
    for (QLineEdit* box : boxes()) values.append(box->text());
    emit editRequested(target_, values);
}

void TForm27::showEvent(QShowEvent* event) {
    if (!event->spontaneous()) kvl::centreOnMainWindow(this);
    QWidget::showEvent(event);
}
