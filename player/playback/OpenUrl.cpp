/*
 * Starts playback of a typed address and closes the dialog once the address plays. Button1Click()
 * asks the transport to start, then either closes at once or connects to the engine's answer, with
 * waiting_ as the context object of those connections. Deleting waiting_ cuts them, so a new
 * attempt or Cancel drops the earlier wait.
 */
#include "player/playback/OpenUrl.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "player/core/PlayerContext.h"
#include "player/core/Playercore.h"
#include "player/core/Transport.h"

TForm33::TForm33(kvl::PlayerContext& context, QWidget* parent)
    : QWidget(parent, Qt::Dialog | Qt::WindowCloseButtonHint), ctx_(context) {
    setObjectName(QStringLiteral("Form33"));
    setWindowTitle(QStringLiteral("Enter URL"));
    resize(530, 108);
    auto* label = new QLabel(QStringLiteral("URL:"), this);
    label->setObjectName(QStringLiteral("Label1"));
    Edit1 = new QLineEdit(this);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    auto* line = new QFrame(this);
    line->setObjectName(QStringLiteral("Bevel1"));
    line->setFrameShape(QFrame::HLine);
    Button1 = new QPushButton(QStringLiteral("OK"), this);
    Button1->setObjectName(QStringLiteral("Button1"));
    Button1->setDefault(true);
    Button2 = new QPushButton(QStringLiteral("Cancel"), this);
    Button2->setObjectName(QStringLiteral("Button2"));

    auto* top = new QHBoxLayout;
    top->addWidget(label);
    top->addWidget(Edit1, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(Button1);
    buttons->addWidget(Button2);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(line);
    layout->addLayout(buttons);

    connect(Button1, &QPushButton::clicked, this, &TForm33::Button1Click);
    connect(Button2, &QPushButton::clicked, this, &TForm33::Button2Click);
    connect(Edit1, &QLineEdit::returnPressed, this, &TForm33::Button1Click);
}

void TForm33::Button1Click() {
    const QString url = Edit1->text().trimmed();
    kvl::Transport* t = &ctx_.transport();
    if (url.isEmpty()) return;
    // Comes after the empty check, so pressing OK on a blank line leaves a pending wait alone.
    // With nothing pending the pointer is null and the delete does nothing.
    delete waiting_;
    t->setNowPlayingText(QString());
    if (!t->start(url, false)) return;  // the engines report the failure; the text stays
    Playercore* player = t->player();
    if (!player && !t->opening()) {  // the audio engine plays a file already
        close();
        return;
    }
    // The engine connects in the background and answers: the audio engine with
    // addressAnswered(), the video engine with opened() or failed().
    waiting_ = new QObject(this);
    const auto answered = [this](bool opened) {
        // Deleted later and not at once, because the running lambda belongs to a connection whose
        // context is waiting_. A failure also ends the wait but leaves the dialog open for another
        // try.
        waiting_->deleteLater();
        if (opened) close();
    };
    if (!player) {
        connect(t, &kvl::Transport::addressAnswered, waiting_, answered);
        return;
    }
    connect(player, &Playercore::opened, waiting_, [answered] { answered(true); });
    connect(player, &Playercore::failed, waiting_, [answered] { answered(false); });
}

void TForm33::Button2Click() {
    // The wait is dropped before closing, so a late answer cannot close the dialog after it has
    // been shown again.
    delete waiting_;
    close();
}
