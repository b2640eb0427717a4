#include "player/shell/RenderFailureWindow.h"

#include <QDesktopServices>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QUrl>
#include <QVBoxLayout>
#include <algorithm>

#include "platform/dialogs/MainWindow.h"
#include "player/core/Options.h"
#include "player/core/PlayerContext.h"
#include "player/core/Transport.h"
#include "player/shell/Forms.h"
#include "player/shell/GeneralMessages.h"

namespace kvl {

namespace {
RenderFailureReporter& reporter() {
    static RenderFailureReporter r;
    return r;
}
}  // namespace

void setRenderFailureReporter(RenderFailureReporter r) {
    reporter() = std::move(r);
}

void reportRenderFailure(const QString& path, const QString& reason) {
    if (reporter()) {
        reporter()(path, reason);
        return;
    }
    if (Form31) Form31->showFailure();
}

}  // namespace kvl

TForm31::TForm31(kvl::PlayerContext& context, QWidget* parent)
    : QWidget(parent, Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint), ctx_(context) {
    // A tool window with a caption and no title-bar buttons: it asks the window manager for moving
    // alone, and its fixed size leaves nothing to resize or maximise. (Some window managers draw
    // their buttons on every window whatever it asks; closing there hides it as "OK" does.)
    setObjectName(QStringLiteral("Form31"));
    setWindowTitle(QStringLiteral("Kelvo Media Player"));
    auto* layout = new QVBoxLayout(this);
    Label1 = new QLabel(
        QStringLiteral(
            "Failed to render the file. Check if required codecs are properly installed! "
            "Verify that the file has not been corrupted and that the file extension "
            "matches the format of the file."),
        this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setWordWrap(true);
    Button2 = new QPushButton(QStringLiteral("Download codecs"), this);
    Button2->setObjectName(QStringLiteral("Button2"));
    Button1 = new QPushButton(QStringLiteral("OK"), this);
    Button1->setObjectName(QStringLiteral("Button1"));
    auto* buttons = new QHBoxLayout();
    buttons->addWidget(Button2);
    buttons->addStretch();
    buttons->addWidget(Button1);
    layout->addWidget(Label1);
    layout->addLayout(buttons);
    setFixedSize(kWidth, kHeight);
    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->setInterval(2000);
    Timer1->setSingleShot(true);
    connect(Button1, &QPushButton::clicked, this, &TForm31::Button1Click);
    connect(Button2, &QPushButton::clicked, this, &TForm31::Button2Click);
    connect(Timer1, &QTimer::timeout, this, &TForm31::Timer1Timer);
}

void TForm31::startSkipTimer() {
    if (!Timer1->isActive()) Timer1->start();
}

void TForm31::showFailure() {
    if (ctx_.options().skipFailed()) startSkipTimer();
    show();
}

void TForm31::Button1Click() {
    hide();
}

void TForm31::Button2Click() {
    const QString page = ctx_.options().codecPage();
    if (!page.isEmpty()) QDesktopServices::openUrl(QUrl(page));
}

void TForm31::Timer1Timer() {
    Timer1->stop();
    hide();
    kvl::skipFailedEntry(ctx_.transport());
}

void TForm31::fitToText() {
    // The designed width stays; the height grows to what the text needs at the window's font (a
    // larger desktop font or a longer text from the language file), never below the design.
    layout()->activate();
    const int needed = layout()->totalHeightForWidth(width());
    setFixedSize(width(), std::max(kHeight, needed));
}

void TForm31::showEvent(QShowEvent* event) {
    fitToText();
    QWidget::showEvent(event);
    kvl::centreOnMainWindow(this);
}

void TForm31::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    if (event->type() == QEvent::FontChange && isVisible()) fitToText();
}
