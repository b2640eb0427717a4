#pragma once
// The toolbar customisation (`TForm40`, "Customize"): a check list with one line per button of
// the main window's playlist toolbar, in the toolbar's order. A tick shows the button at once;
// "Reset" shows the nine buttons of the default set and hides the rest. The buttons' visibility is
// kept in [Toolbar] of options.ini under each button's name: read when the buttons are handed to
// the window at start-up (a button without a key takes its place in the default set, so a first
// start shows what "Reset" shows), written when the window is destroyed at exit.
//
// The window names no other window: the shell hands it the toolbar's button actions.
#include <QList>
#include <QWidget>

class QAction;
class QListWidget;
class QPushButton;

namespace kvl {
class PlayerContext;
}

class TForm40 : public QWidget {
    Q_OBJECT
public:
    explicit TForm40(kvl::PlayerContext& context, QWidget* parent = nullptr);
    ~TForm40() override;

    QListWidget* CheckListBox1 = nullptr;
    QPushButton* Button1 = nullptr;  // "Reset"
    QPushButton* Button2 = nullptr;  // "Close"

    // The toolbar's buttons, left to right; their visibility is read from options.ini at once.
    void setButtons(const QList<QAction*>& buttons);
    const QList<QAction*>& buttons() const { return buttons_; }

    void FormCreate();
    void FormShow();
    void FormClose();
    // Writes the [Toolbar] keys; false when options.ini could not be written.
    bool FormDestroy();
    void CheckListBox1ClickCheck();
    void Button1Click();
    void Button2Click();

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    QList<QAction*> buttons_;
    bool filling_ = false;
    bool destroyed_ = false;

private:
    kvl::PlayerContext& ctx_;
};
