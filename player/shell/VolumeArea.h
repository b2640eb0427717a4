#pragma once
// The volume controls of the main window: the two volume buttons of the control toolbar (a click
// steps once; held down they repeat after five ticks of Timer3), the "Volume" menu's Up and Down,
// Mute, the volume label `Label5` on the control toolbar, the hint that shows the level for a
// second, and the openers of the volume popup (the buttons, the label, the tray menu). The
// transport owns the level and the mute state; the area shows what it reports.
#include <QObject>

class QAction;
class QLabel;
class QTimer;
class TForm1;

namespace kvl {
class PlayerContext;
class Options;
class Transport;
}  // namespace kvl

namespace kvl::shell {

class Windows;

class VolumeArea : public QObject {
    Q_OBJECT
public:
    // Makes the label and the timers; the buttons are wired by build(), once the toolbars exist.
    VolumeArea(PlayerContext& context, TForm1& form);

    QLabel* Label5 = nullptr;         // the level, on the control toolbar
    QTimer* Timer3 = nullptr;         // volume buttons' auto-repeat (40 ms)
    int volumeRepeatTicks = 0;        // was Timer3's Tag: ticks while a volume button is held
    QTimer* Timer8 = nullptr;         // ends the volume hint (1000 ms)
    QAction* ToolButton20 = nullptr;  // "Volume Down"
    QLabel* HintWindow = nullptr;     // the volume and seek hint, when shown

    // Wires the volume buttons and the label, binds the volume items by name and follows the
    // transport's level and mute state.
    void build();

    void ToolButton21Click();
    void ToolButton20Click();
    void VolumeButtonMouseDown(bool up, bool rightButton);
    void VolumeButtonMouseUp();
    void Timer3Timer();
    void Timer8Timer();
    void ShowVolume1Click();
    void Mute2Click();
    void Up1Click();
    void Down1Click();
    // The volume popup opened by a click on the label, and by the tray menu's "Volume" at the
    // cursor, above the bottom of the work area.
    void Label5Click();
    void TrayVolClick();
    // The popup as the tray icon's click opens it: at the cursor, above the bottom of the work
    // area; a second click closes it.
    void toggleTrayPopup();
    // The level as a percentage in the volume label and, after a volume button, in the hint.
    void showVolume();
    void showMute(bool muted);

private:
    void replaceHintWindow();
    // Shows the popup with its frame at the cursor's x and its bottom `above` pixels over the
    // work area's bottom, kept inside the work area.
    void showPopupAtCursor(int shiftX, int above);
    Options& options() const;
    Transport& transport() const;

    PlayerContext& ctx_;
    TForm1& form_;
    const Windows& windows_;  // the other windows, as the main window reaches them
};

}  // namespace kvl::shell
