#pragma once
// The About box (`TForm2`): the player's name and version, a line about it, the project's web
// page and the author's mail address as links, and "License", which opens license.txt from the
// program's folder. The links open through the desktop (xdg-open); the two addresses are settings
// of the build (BuildSettings.h).
#include <QDialog>

class QGroupBox;
class QLabel;
class QPushButton;

namespace kvl {
class PlayerContext;
}

class TForm2 : public QDialog {
    Q_OBJECT
public:
    explicit TForm2(kvl::PlayerContext& context, QWidget* parent = nullptr);

    QGroupBox* GroupBox1 = nullptr;
    QLabel* Label5 = nullptr;        // "Kelvo Media Player"
    QLabel* Label2 = nullptr;        // "Version: 08.12.14"
    QLabel* StaticText1 = nullptr;   // a line about the player
    QLabel* Label3 = nullptr;        // the project's web page
    QLabel* Label1 = nullptr;        // the author's mail address
    QLabel* Label4 = nullptr;        // "License"
    QPushButton* Button1 = nullptr;  // "OK"

    // Shows the box centred on owner, on owner's monitor.
    void showOver(QWidget* owner);

    void Button1Click();
    void Label1Click();
    void Label3Click();
    void Label4Click();
    // A link turns blue under the mouse and back to the highlight colour when it leaves.
    void linkHovered(QLabel* link, bool inside);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    kvl::PlayerContext& ctx_;
};
