/*
 * A check list that edits the visibility of a set of toolbar actions. The actions themselves hold
 * the state: the list is filled from them at each show and emptied at each close, and a tick is
 * written straight back to them. Row i of the list stands for action i, so both must keep the same
 * order. setButtons comes first, as it loads the stored visibility; the destructor saves it unless
 * FormDestroy was called earlier.
 */
#include "player/settings/ToolbarCustomize.h"

#include <QAction>
#include <QCloseEvent>
#include <QDir>
#include <QFrame>
#include <QHBoxLayout>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include "platform/core/Paths.h"
#include "platform/dialogs/MainWindow.h"
#include "platform/dialogs/MessageBox.h"
#include "platform/ini/IniFile.h"
#include "player/core/OptionsFile.h"
#include "player/core/ToolbarChoice.h"

// The window keeps its slot among the auto-created windows current itself: set while it exists
// (windows made on their own, as tests make them, are reached through it) and emptied when it goes.
TForm40* Form40 = nullptr;

namespace {
const QString kSection = QStringLiteral("Toolbar");
}

TForm40::TForm40(kvl::PlayerContext& context, QWidget* parent)
    : QWidget(parent, Qt::Tool | Qt::WindowStaysOnTopHint), ctx_(context) {
    setObjectName(QStringLiteral("Form40"));
    setWindowTitle(QStringLiteral("Customize"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(6, 6, 6, 6);
    CheckListBox1 = new QListWidget(this);
    CheckListBox1->setObjectName(QStringLiteral("CheckListBox1"));
    layout->addWidget(CheckListBox1, 1);
    auto* line = new QFrame(this);
    line->setFrameShape(QFrame::HLine);
    layout->addWidget(line);
    auto* row = new QHBoxLayout;
    row->addStretch(1);
    Button1 = new QPushButton(QStringLiteral("Reset"), this);
    Button1->setObjectName(QStringLiteral("Button1"));
    Button2 = new QPushButton(QStringLiteral("Close"), this);
    Button2->setObjectName(QStringLiteral("Button2"));
    row->addWidget(Button1);
    row->addWidget(Button2);
    layout->addLayout(row);
    resize(345, 226);
    connect(Button1, &QPushButton::clicked, this, &TForm40::Button1Click);
    connect(Button2, &QPushButton::clicked, this, &TForm40::Button2Click);
    // itemChanged also fires when code alters a row, so filling_ mutes the handler while rows are
    // built or reset.
    connect(CheckListBox1, &QListWidget::itemChanged, this, [this] {
        if (!filling_) CheckListBox1ClickCheck();
    });
    Form40 = this;
}

// The settings are written here, while buttons_ still exists. The pointer is cleared only if it
// still names this window, so a newer one keeps its place.
TForm40::~TForm40() {
    FormDestroy();
    if (Form40 == this) Form40 = nullptr;
}

void TForm40::setButtons(const QList<QAction*>& buttons) {
    buttons_ = buttons;
    // A toolbar that goes first (a test's main window) leaves nothing to show or write.
    for (QAction* button : buttons_)
        connect(button, &QObject::destroyed, this, [this] { buttons_.clear(); });
    FormCreate();
}

void TForm40::FormCreate() {
    const kvl::IniFile ini(kvl::OptionsFile::defaultPath());
    for (int i = 0; i < buttons_.size(); ++i) {
        // The default depends on the position i, while the key is the object name: reordering the
        // actions changes the defaults but not the stored choices.
        const bool shown =
            ini.readBool(kSection, buttons_[i]->objectName(), kvl::toolbar::shownByReset(i));
        buttons_[i]->setVisible(shown);
    }
}

void TForm40::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    kvl::centreOnMainWindow(this);
    FormShow();
}

void TForm40::closeEvent(QCloseEvent* event) {
    FormClose();
    QWidget::closeEvent(event);
}

void TForm40::FormShow() {
    // Built at each show, so the lines carry the hints of the language now in use.
    filling_ = true;
    CheckListBox1->clear();
    for (QAction* button : buttons_) {
        // Giving the list as parent already adds the row, so the two calls below raise
        // itemChanged. Unmuted, the first would run the handler while the row has no tick yet,
        // hide its button, and the visibility read next would be wrong.
        auto* item = new QListWidgetItem(button->toolTip(), CheckListBox1);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(button->isVisible() ? Qt::Checked : Qt::Unchecked);
    }
    filling_ = false;
}

void TForm40::FormClose() {
    CheckListBox1->clear();
}

// Applies all rows rather than only the changed one; the second bound covers a list with fewer
// rows than buttons.
void TForm40::CheckListBox1ClickCheck() {
    for (int i = 0; i < buttons_.size() && i < CheckListBox1->count(); ++i)
        buttons_[i]->setVisible(CheckListBox1->item(i)->checkState() == Qt::Checked);
}

void TForm40::Button1Click() {
    filling_ = true;
    for (int i = 0; i < buttons_.size(); ++i) {
        const bool shown = kvl::toolbar::shownByReset(i);
        buttons_[i]->setVisible(shown);
        // A closed window has no rows, so item(i) is null; the buttons are reset all the same.
        if (QListWidgetItem* item = CheckListBox1->item(i))
            item->setCheckState(shown ? Qt::Checked : Qt::Unchecked);
    }
    filling_ = false;
}

void TForm40::Button2Click() {
    close();
}

bool TForm40::FormDestroy() {
    // True also means there was nothing to write, or that an earlier call has already run. The
    // flag is set before writing, so a failed write is reported once and not tried again by the
    // destructor.
    if (destroyed_ || buttons_.isEmpty()) return true;
    destroyed_ = true;
    // At a first start the data folder does not exist yet: the settings are written after this.
    QDir().mkpath(kvl::dataFolder());
    kvl::IniFile ini(kvl::OptionsFile::defaultPath());
    for (QAction* button : buttons_)
        ini.writeBool(kSection, button->objectName(), button->isVisible());
    if (ini.flush()) return true;
    kvl::showMessageBox(nullptr, QStringLiteral("Unable to write to %1").arg(ini.fileName()),
                        QString(), kvl::MB_ICONERROR);
    return false;
}
