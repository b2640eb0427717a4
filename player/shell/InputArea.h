#pragma once
// The main window's input: the keyboard (the fixed keys and the shortcut table), the mouse wheel,
// files dropped from the file manager, the global hotkeys and the media keys (the MPRIS service).
// The rules are the core's (player/core/KeyAndWheelActions.h); the handlers here read the event,
// ask the rules and run the command of the item the rules name, through the window's registry of
// commands, so a key and a hotkey see the item's enabled state as a menu would.
#include <QObject>
#include <QStringList>

class QEvent;
class QKeyEvent;
class TForm1;

namespace kvl {
class Options;
class PlayerContext;
class Transport;
namespace shell {

class Windows;
class MprisService;

class InputArea : public QObject {
    Q_OBJECT
public:
    // Hooks the application's events, the drop targets, the hotkey table and the media keys.
    InputArea(PlayerContext& context, TForm1& form);

    // The application-wide hook: every event of the application passes it first. Takes the
    // double click and the wheel on the tabs, the wheel's settings, the click that ends a tab
    // rename, and the keys of the main and full-screen windows (FormShortCut). True when the event
    // was used up.
    bool ApplicationEvents1Message(QObject* watched, QEvent* event);
    // A key pressed in the main or the full-screen window: the fixed keys, the size presets, the
    // time jumps and the shortcut table. True when the key was used up.
    bool FormShortCut(const QKeyEvent& event);
    // A global hotkey (its table row) or a multimedia key (row -1) was pressed.
    void WMHotKey(int id, quint32 keysym);
    // The action of a table row, as its menu command runs it.
    void runHotkeyAction(int action);
    // True while the table's keys and global hotkeys are to do nothing: a dialog of the list shows,
    // or a folder-tree label is being edited.
    bool hotkeyCommandsBlocked() const;
    void SeekByWheel(int delta);
    void VolumeByWheel(int delta);
    void WindowSizeByWheel(int delta);
    void BrightnessByWheel(int delta);
    void ContrastByWheel(int delta);
    // Files dropped from the file manager on the playlist view or (onVideoPanel) the video panel.
    void FormDropFiles(const QStringList& paths, bool onVideoPanel);
    // The MPRIS service is offered while "Support multimedia keyboard" is ticked.
    void applyMediaKeysService();
    MprisService* mediaKeysService() const { return mprisService_; }

private:
    Options& options() const;
    Transport& transport() const;
    void offerMediaKeys();

    PlayerContext& ctx_;
    TForm1& form_;
    const Windows& windows_;  // the other windows, as the main window reaches them
    MprisService* mprisService_ = nullptr;
};

}  // namespace shell
}  // namespace kvl
