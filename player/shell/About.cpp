/*
 * A fixed-size dialog laid out by hand, with three plain labels acting as links. The labels have
 * no click signal of their own, so the dialog installs itself as their event filter and turns
 * enter, leave and release events into colour changes and calls of the click methods. Those
 * methods hand a URL to the desktop. Closing only hides the dialog, so showOver can be called on
 * the same object again.
 */
#include "player/shell/About.h"

#include <QDesktopServices>
#include <QEvent>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QUrl>

#include "platform/core/Paths.h"
#include "platform/dialogs/MainWindow.h"
#include "player/shell/BuildSettings.h"

namespace kvl::build {

// The macro must expand to a string literal, since QStringLiteral builds the string at compile
// time.
QString webAddress() {
    return QStringLiteral(KVL_WEB_ADDRESS);
}

QString mailAddress() {
    return QStringLiteral(KVL_MAIL_ADDRESS);
}

}  // namespace kvl::build

namespace {

// Makes a named label at a fixed spot in its parent. No layout manages these labels, so each has
// to be sized to its text here.
QLabel* label(QWidget* parent, const char* name, const QString& text, int left, int top) {
    auto* l = new QLabel(text, parent);
    l->setObjectName(QString::fromLatin1(name));
    l->move(left, top);
    l->adjustSize();
    return l;
}

}  // namespace

TForm2::TForm2(kvl::PlayerContext& context, QWidget* parent) : QDialog(parent), ctx_(context) {
    setObjectName(QStringLiteral("Form2"));
    setWindowTitle(QStringLiteral("About"));
    // A dialog border: a title and a close button, no resizing, minimising or maximising.
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                   Qt::MSWindowsFixedSizeDialogHint);
    setFixedSize(470, 192);
    GroupBox1 = new QGroupBox(this);
    GroupBox1->setObjectName(QStringLiteral("GroupBox1"));
    GroupBox1->setGeometry(9, 6, 451, 145);
    Label5 = label(GroupBox1, "Label5", QStringLiteral("Kelvo Media Player"), 48, 8);
    QFont big = Label5->font();
    // Four points above the inherited size, so a 9 point font gives a 13 point title.
    big.setPointSize(big.pointSize() + 4);
    big.setBold(true);
    Label5->setFont(big);
    // The helper sized the label for the smaller font; without a second adjustment the title would
    // be cut off.
    Label5->adjustSize();
    Label2 = label(GroupBox1, "Label2", QStringLiteral("Version: 08.12.14"), 48, 35);
    StaticText1 =
        label(GroupBox1, "StaticText1",
              QStringLiteral("Plays music, videos, DVDs and streams, with playlists."), 48, 54);
    Label3 = label(GroupBox1, "Label3", kvl::build::webAddress(), 48, 77);
    Label1 = label(GroupBox1, "Label1", kvl::build::mailAddress(), 48, 98);
    Label4 = label(GroupBox1, "Label4", QStringLiteral("License"), 48, 119);
    for (QLabel* link : {Label3, Label1, Label4}) {
        link->setCursor(Qt::PointingHandCursor);
        link->installEventFilter(this);
    }
    // Sets the resting colour through the same method that restores it when the mouse leaves.
    // Label4 is left out here and in the filter, so it keeps the normal text colour.
    for (QLabel* link : {Label3, Label1}) linkHovered(link, false);
    Button1 = new QPushButton(QStringLiteral("OK"), this);
    Button1->setObjectName(QStringLiteral("Button1"));
    Button1->setGeometry(197, 158, 75, 25);
    Button1->setDefault(true);
    connect(Button1, &QPushButton::clicked, this, &TForm2::Button1Click);
}

// Without an owner the position is left as it is. The screen is set before centring, so the window
// already belongs to the owner's monitor when it is moved.
void TForm2::showOver(QWidget* owner) {
    if (owner) {
        if (QScreen* s = owner->screen()) setScreen(s);
        kvl::centreOn(this, owner);
    }
    show();
    // If the box is already open, show() does nothing, and these two calls bring it to the front.
    raise();
    activateWindow();
}

void TForm2::Button1Click() {
    close();
}

void TForm2::Label3Click() {
    QDesktopServices::openUrl(QUrl(kvl::build::webAddress()));
}

void TForm2::Label1Click() {
    QDesktopServices::openUrl(QUrl(QStringLiteral("mailto:") + kvl::build::mailAddress()));
}

void TForm2::Label4Click() {
    // The licence text ships beside the program; the desktop opens it in the text editor.
    QDesktopServices::openUrl(
        QUrl::fromLocalFile(kvl::executableFolder() + QStringLiteral("/license.txt")));
}

void TForm2::linkHovered(QLabel* link, bool inside) {
    QPalette p = link->palette();
    // The resting colour comes from the dialog's palette, not the link's, whose text colour this
    // method overwrites.
    p.setColor(QPalette::WindowText,
               inside ? QColor(0, 0, 255) : palette().color(QPalette::Highlight));
    link->setPalette(p);
}

// Returning false lets the label handle the event as well, which hovering needs; a release returns
// true and ends here.
bool TForm2::eventFilter(QObject* watched, QEvent* event) {
    auto* link = qobject_cast<QLabel*>(watched);
    // The cast gives null for anything that is not a label, and such events pass through
    // unchanged.
    if (!link) return false;
    switch (event->type()) {
        case QEvent::Enter:
            if (link != Label4) linkHovered(link, true);
            return false;
        case QEvent::Leave:
            if (link != Label4) linkHovered(link, false);
            return false;
        case QEvent::MouseButtonRelease:
            if (link == Label3) Label3Click();
            if (link == Label1) Label1Click();
            if (link == Label4) Label4Click();
            return true;
        default:
            return false;
    }
}
