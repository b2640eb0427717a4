/*
 * Shows message boxes in three ways: waiting for the answer, modeless, and queued for the event
 * loop. All three end at the replacement handler when one is set, else at a QMessageBox filled in
 * by setUp(). Queued boxes live in one static PostedBoxes; postMessageBox() adds to it and
 * showPostedBoxes() empties it through showMessageBox(). Nothing here takes a lock, so the calls
 * belong on the GUI thread.
 */
#include "platform/dialogs/MessageBox.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <deque>

#include "platform/dialogs/MainWindow.h"

namespace kvl {

namespace {
MessageBoxHandler& currentHandler() {
    static MessageBoxHandler handler;
    return handler;
}

void setUp(QMessageBox& box, const MessageBoxCall& call) {
    box.setText(call.text);
    box.setWindowTitle(call.caption.isEmpty() ? QApplication::applicationName() : call.caption);
    // The icon is a number in these four bits, not a set of flags: MB_ICONWARNING (0x30) contains
    // the bits of both MB_ICONERROR and MB_ICONQUESTION, so the whole field is compared.
    switch (call.flags & 0xF0) {
        case MB_ICONERROR:
            box.setIcon(QMessageBox::Critical);
            break;
        case MB_ICONQUESTION:
            box.setIcon(QMessageBox::Question);
            break;
        case MB_ICONWARNING:
            box.setIcon(QMessageBox::Warning);
            break;
        case MB_ICONINFORMATION:
            box.setIcon(QMessageBox::Information);
            break;
        default:
            break;
    }
    // The buttons are a number in the low four bits; MB_OK and values without a case here get a
    // single OK button.
    switch (call.flags & 0xF) {
        case MB_OKCANCEL:
            box.setStandardButtons(QMessageBox::Ok | QMessageBox::Cancel);
            break;
        case MB_YESNOCANCEL:
            box.setStandardButtons(QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
            break;
        case MB_YESNO:
            box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
            break;
        default:
            box.setStandardButtons(QMessageBox::Ok);
            break;
    }
    // With a single button there is no second one, and the flag has no effect.
    if (call.flags & MB_DEFBUTTON2) {
        const QList<QAbstractButton*> buttons = box.buttons();
        if (buttons.size() > 1) box.setDefaultButton(qobject_cast<QPushButton*>(buttons.at(1)));
    }
}

// The boxes of postMessageBox(): the one that shows and those that wait, in order.
struct PostedBox {
    QPointer<QWidget> parent;
    bool hadParent = false;  // a box whose owner went meanwhile is not shown
    MessageBoxCall call;
};
// At most one run of showPostedBoxes() is queued or active: drainQueued covers the time until it
// starts, showing the time while it runs.
struct PostedBoxes {
    std::deque<PostedBox> waiting;
    bool drainQueued = false;
    bool showing = false;
    QString shownText;
};
PostedBoxes& postedBoxes() {
    static PostedBoxes boxes;
    return boxes;
}

// Shows the waiting boxes one after another. A box's own event loop lets further boxes be posted
// meanwhile: they join the queue, and this loop shows them in their turn.
void showPostedBoxes() {
    PostedBoxes& boxes = postedBoxes();
    boxes.drainQueued = false;
    if (boxes.showing) return;
    boxes.showing = true;
    while (!boxes.waiting.empty()) {
        // Taken off the queue before it shows, so waiting holds only boxes still to come;
        // shownText stands for the one on the screen.
        const PostedBox box = boxes.waiting.front();
        boxes.waiting.pop_front();
        if (box.hadParent && !box.parent) continue;
        boxes.shownText = box.call.text;
        showMessageBox(box.parent, box.call.text, box.call.caption, box.call.flags);
    }
    boxes.shownText.clear();
    boxes.showing = false;
}

int showReal(QWidget* parent, const MessageBoxCall& call) {
    QMessageBox box(shownOwner(parent));
    setUp(box, call);
    switch (box.exec()) {
        case QMessageBox::Yes:
            return IDYES;
        case QMessageBox::No:
            return IDNO;
        case QMessageBox::Cancel:
            return IDCANCEL;
        default:
            return IDOK;
    }
}
}  // namespace

int showMessageBox(QWidget* parent, const QString& text, const QString& caption, unsigned flags) {
    const MessageBoxCall call{text, caption, flags};
    if (currentHandler()) return currentHandler()(call);
    return showReal(parent, call);
}

void showModelessMessageBox(QPointer<QMessageBox>& box, QWidget* parent, const QString& text,
                            const QString& caption, unsigned flags) {
    const MessageBoxCall call{text, caption, flags};
    if (currentHandler()) {
        currentHandler()(call);
        return;
    }
    // The box deletes itself when closed, which clears the caller's pointer, so the next call
    // makes a new one. The owner is chosen only at that point; a box that is reused keeps its
    // first owner.
    if (!box) {
        box = new QMessageBox(shownOwner(parent));
        box->setAttribute(Qt::WA_DeleteOnClose);
        box->setModal(false);
    }
    setUp(*box, call);
    box->show();
    box->raise();
}

void postMessageBox(QWidget* parent, const QString& text, const QString& caption, unsigned flags) {
    PostedBoxes& boxes = postedBoxes();
    // Only the text is compared: the same text with another caption or icon still counts as a
    // repeat.
    if (boxes.showing && boxes.shownText == text) return;
    for (const PostedBox& waiting : boxes.waiting) {
        if (waiting.call.text == text) return;
    }
    // A QPointer is null both for no parent and for a parent that has gone, so whether there was
    // one is noted now.
    boxes.waiting.push_back({parent, parent != nullptr, {text, caption, flags}});
    if (boxes.showing || boxes.drainQueued) return;
    boxes.drainQueued = true;
    QMetaObject::invokeMethod(qApp, &showPostedBoxes, Qt::QueuedConnection);
}

MessageBoxHandler setMessageBoxHandler(MessageBoxHandler handler) {
    MessageBoxHandler old = std::move(currentHandler());
    currentHandler() = std::move(handler);
    return old;
}

}  // namespace kvl
