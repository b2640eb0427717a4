/*
 * Provides a top-level window for the picture, moved by dragging anywhere inside it, together with
 * the helper that changes window flags without hiding a visible window. Dragging and the
 * Fullscreen action both end in putOnTop, which sets the stay-on-top flag through that helper.
 * Every close passes through closeEvent, so the closed signal is sent whether the user picks the
 * menu item or the window's own close button.
 */
#include "player/playback/VideoWindow.h"

#include <QAction>
#include <QCloseEvent>
#include <QContextMenuEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QScreen>
#include <QWindow>

namespace kvl {
void changeWindowFlag(QWidget* window, Qt::WindowType flag, bool on) {
    const Qt::WindowFlags flags = on ? window->windowFlags() | flag : window->windowFlags() & ~flag;
    if (flags == window->windowFlags()) return;
    QWindow* handle = window->windowHandle();
    // setWindowFlags hides a visible widget, so it is used only while the window is hidden or has
    // no native handle.
    if (!handle || !window->isVisible()) {
        window->setWindowFlags(flags);
        return;
    }
    // A shown window keeps showing: the flag goes to the window system directly.
    window->overrideWindowFlags(flags);
    handle->setFlags(flags);
}
}  // namespace kvl

TForm13::TForm13(kvl::PlayerContext& context, QWidget* parent)
    : QWidget(parent, Qt::Window), ctx_(context) {
    setObjectName(QStringLiteral("Form13"));
    setWindowTitle(QStringLiteral("Kelvo Media Player"));
    // The black palette shows only because the background is filled; it covers whatever area the
    // picture leaves free.
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Qt::black);
    setPalette(pal);
    resize(554, 292);

    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    Border1 = PopupMenu1->addAction(QStringLiteral("Border"));
    Border1->setObjectName(QStringLiteral("Border1"));
    Border1->setCheckable(true);
    Border1->setChecked(true);
    Fullscreen1 = PopupMenu1->addAction(QStringLiteral("Fullscreen"));
    Fullscreen1->setObjectName(QStringLiteral("Fullscreen1"));
    PopupMenu1->addSeparator();
    Close1 = PopupMenu1->addAction(QStringLiteral("Close"));
    Close1->setObjectName(QStringLiteral("Close1"));
    connect(Border1, &QAction::triggered, this, &TForm13::Border1Click);
    connect(Fullscreen1, &QAction::triggered, this, &TForm13::Fullscreen1Click);
    connect(Close1, &QAction::triggered, this, &TForm13::Close1Click);
}

void TForm13::closeEvent(QCloseEvent* event) {
    QWidget::closeEvent(event);
    FormClose();
}

void TForm13::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) FormMouseDown();
    QWidget::mousePressEvent(event);
}

void TForm13::contextMenuEvent(QContextMenuEvent* event) {
    PopupMenu1->popup(event->globalPos());
}

void TForm13::FormClose() {
    emit closed();
}

void TForm13::putOnTop() {
    kvl::changeWindowFlag(this, Qt::WindowStaysOnTopHint, true);
    show();
}

void TForm13::FormMouseDown() {
    // The window moves with the mouse, as by its caption; then it stays above other windows.
    if (QWindow* w = windowHandle()) w->startSystemMove();
    // The test limits the flag change to the first press; later drags only move the window.
    if (!(windowFlags() & Qt::WindowStaysOnTopHint)) putOnTop();
}

void TForm13::Border1Click() {
    // triggered arrives after the check mark has flipped, so isChecked() is already the new
    // choice: unchecked means frameless.
    kvl::changeWindowFlag(this, Qt::FramelessWindowHint, !Border1->isChecked());
}

void TForm13::Fullscreen1Click() {
    putOnTop();
    // The window state stays normal; only the geometry takes the screen's size.
    if (QScreen* s = screen()) setGeometry(QRect(QPoint(0, 0), s->size()));
}

void TForm13::Close1Click() {
    close();
}
