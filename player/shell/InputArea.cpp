/*
 * Turns keys, wheel turns, dropped files, global hotkeys and desktop media commands into calls on
 * the main window's areas. ApplicationHook passes events to ApplicationEvents1Message(), which
 * picks out a few types and sends key presses on to FormShortCut(); that and WMHotKey() meet in
 * runHotkeyAction(), which runs a command by its item name. DropTarget filters feed
 * FormDropFiles(), and the MPRIS callbacks trigger toolbar actions. A filter that returns true
 * ends the event's delivery, so handlers return false for whatever the widgets should still
 * receive. The video panel and the playlist view must exist before the constructor runs.
 */
#include "player/shell/InputArea.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QDropEvent>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QSlider>
#include <QTabBar>
#include <QTextEdit>
#include <QToolBar>
#include <QTreeView>
#include <QTreeWidget>
#include <QWheelEvent>
#include <QWindow>
#include <array>

#include "platform/shell/MprisService.h"
#include "player/core/GlobalHotkeyTable.h"
#include "player/core/KeyAndWheelActions.h"
#include "player/core/KeyStrokes.h"
#include "player/core/Options.h"
#include "player/core/PlayerContext.h"
#include "player/core/Transport.h"
#include "player/playback/FullscreenWindow.h"
#include "player/playback/ImageAdjust.h"
#include "player/playback/SeekBar.h"
#include "player/playback/VolumePopup.h"
#include "player/playlists/PlaylistViewModel.h"
#include "player/playlists/SearchFiles.h"
#include "player/shell/Commands.h"
#include "player/shell/FolderTreeArea.h"
#include "player/shell/Kelvoplayer.h"
#include "player/shell/MenusArea.h"
#include "player/shell/PlaybackMenu.h"
#include "player/shell/PlaylistTabsArea.h"
#include "player/shell/PlaylistViewArea.h"
#include "player/shell/RemoteControl.h"
#include "player/shell/SeekArea.h"
#include "player/shell/StatusArea.h"
#include "player/shell/VideoArea.h"
#include "player/shell/VolumeArea.h"

// The dialogs whose showing silences the table's keys and the global hotkeys.
#include "player/playback/AddSilence.h"
#include "player/playback/MovieSearch.h"
#include "player/playback/OpenUrl.h"
#include "player/playback/RepeatAB.h"
#include "player/playback/SleepTimerWindow.h"
#include "player/playlists/AdvancedSearch.h"
#include "player/playlists/EntryEditor.h"
#include "player/playlists/Favorites.h"
#include "player/playlists/FolderNamePrompt.h"
#include "player/playlists/JumpToTrack.h"
#include "player/playlists/PlaylistEditor.h"
#include "player/playlists/PlaylistNamePrompt.h"
#include "player/playlists/ScanOptions.h"
#include "player/settings/Settings.h"
#include "player/tags/TagsInfo.h"

namespace {

using kvl::keys::KeyStroke;

// The time-jump keys' seconds when their box holds no usable number.
constexpr int kCtrlAltJumpDefault = 10;
constexpr int kShiftAltJumpDefault = 30;

// The area itself counts as inside, which isAncestorOf() alone would deny. A null widget or area
// gives false, so callers can pass windows and views that may not exist.
bool within(const QWidget* widget, const QWidget* area) {
    return widget && area && (widget == area || area->isAncestorOf(widget));
}

// qobject_cast gives null for a null pointer, so having no focus widget simply counts as no text
// field.
bool isTextField(const QWidget* w) {
    return qobject_cast<const QLineEdit*>(w) || qobject_cast<const QAbstractSpinBox*>(w) ||
           qobject_cast<const QTextEdit*>(w) || qobject_cast<const QPlainTextEdit*>(w);
}

// Hands every event of the application to the main window's hook. The window's filters are its
// own children, so that it takes them down first when it goes.
class ApplicationHook : public QObject {
public:
    ApplicationHook(QWidget* form, kvl::shell::InputArea* input) : QObject(form), input_(input) {
        // TForm1's destructor finds its direct children by this name and deletes them before
        // anything else. Under another name or parent the filter would still be passing events on
        // while the window is being torn down.
        setObjectName(QStringLiteral("formEventFilter"));
    }
    bool eventFilter(QObject* watched, QEvent* event) override {
        return input_->ApplicationEvents1Message(watched, event);
    }

private:
    // Not owned. The input area is a child of the same form, and the form deletes its filters
    // first, so the pointer outlives its use here.
    kvl::shell::InputArea* input_;
};

// The playlist view and the video panel take files dropped from the file manager.
class DropTarget : public QObject {
public:
    DropTarget(QWidget* form, kvl::shell::InputArea* input, bool videoPanel)
        : QObject(form), input_(input), videoPanel_(videoPanel) {
        setObjectName(QStringLiteral("formEventFilter"));
    }
    bool eventFilter(QObject*, QEvent* event) override {
        switch (event->type()) {
            case QEvent::DragEnter:
            case QEvent::DragMove: {
                // Qt's drag-enter and drag-move events both derive from QDropEvent, so one cast
                // serves the two cases.
                auto* drag = static_cast<QDropEvent*>(event);
                // A drag without local files is left to the widget's own handling. Both enter and
                // move must be accepted here, or Qt would not deliver the drop.
                if (localPaths(drag->mimeData()).isEmpty()) return false;
                drag->acceptProposedAction();
                return true;
            }
            case QEvent::Drop: {
                auto* drop = static_cast<QDropEvent*>(event);
                const QStringList paths = localPaths(drop->mimeData());
                if (paths.isEmpty()) return false;
                drop->acceptProposedAction();
                input_->FormDropFiles(paths, videoPanel_);
                return true;
            }
            default:
                return false;
        }
    }

private:
    // Keeps the local files in the order of the drop and leaves out other URLs: two files and a
    // web link give two paths. The result is empty when the data is null or holds no URLs.
    static QStringList localPaths(const QMimeData* data) {
        QStringList paths;
        if (!data || !data->hasUrls()) return paths;
        for (const QUrl& url : data->urls()) {
            if (url.isLocalFile()) paths.append(url.toLocalFile());
        }
        return paths;
    }

    kvl::shell::InputArea* input_;
    bool videoPanel_;
};

}  // namespace

namespace kvl::shell {

InputArea::InputArea(PlayerContext& context, TForm1& form)
    : QObject(&form), ctx_(context), form_(form), windows_(form.windows()) {
    setObjectName(QStringLiteral("InputArea"));
    qApp->installEventFilter(new ApplicationHook(&form_, this));
    QWidget* videoPanel = form_.video().Panel2;
    for (QWidget* target :
         {videoPanel, form_.playlistView().ListView1->viewport(),
          form_.playlistView().ListStyleView ? form_.playlistView().ListStyleView->viewport()
                                             : nullptr}) {
        if (!target) continue;
        // Item views receive drag events on their viewport, not on the view itself, which is why
        // the viewports are the targets. A widget that does not accept drops gets no drag events
        // for the filter to see.
        target->setAcceptDrops(true);
        target->installEventFilter(new DropTarget(&form_, this, target == videoPanel));
    }
    connect(&ctx_.hotkeys(), &GlobalHotkeyTable::activated, this, &InputArea::WMHotKey);
    offerMediaKeys();
}

Options& InputArea::options() const {
    return ctx_.options();
}

Transport& InputArea::transport() const {
    return ctx_.transport();
}

void InputArea::offerMediaKeys() {
    // The media keys arrive through the MPRIS service as the buttons' commands.
    const auto click = [this](const char* button) {
        // The closure keeps only the pointer to the name, so callers must pass string literals,
        // which live for the whole run. The action is looked up at each press, and a name without
        // an action does nothing.
        return [this, button] {
            if (QAction* b = form_.commands().item(QLatin1String(button))) b->trigger();
        };
    };
    kvl::shell::MprisService::Commands mediaCommands;
    mediaCommands.playPause = click("ToolButton3");
    // ToolButton3 serves both play and pause, so the state is checked first: a Play command that
    // arrives during playback must not pause it. The Pause command below has the opposite test and
    // does nothing while paused or stopped.
    mediaCommands.play = [this] {
        if (transport().state() != Transport::State::Playing) form_.ToolButton3->trigger();
    };
    mediaCommands.pause = [this] {
        if (transport().state() == Transport::State::Playing) form_.ToolButton3->trigger();
    };
    mediaCommands.stop = click("ToolButton4");
    mediaCommands.next = click("ToolButton5");
    mediaCommands.previous = click("ToolButton1");
    mediaCommands.raise = [this] { form_.bringToFront(); };
    mediaCommands.quit = [this] { form_.close(); };
    // The service must exist before applyMediaKeysService() runs, since that uses the pointer
    // without a check. As a child of this object it is deleted with it.
    mprisService_ = new MprisService(std::move(mediaCommands), this);
    connect(&transport(), &Transport::stateChanged, this, [this](Transport::State s) {
        using State = Transport::State;
        mprisService_->setPlaybackStatus(s == State::Playing  ? QStringLiteral("Playing")
                                         : s == State::Paused ? QStringLiteral("Paused")
                                                              : QStringLiteral("Stopped"));
    });
    connect(&transport(), &Transport::itemStarted, this, [this](const QString& path) {
        const std::optional<PlaylistEntry> entry = form_.status().playingEntry();
        // An empty title or a lone "-" counts as no title, and the file name stands in for it:
        // "/music/a.b.mp3" is announced as "a.b", since only the last suffix is dropped.
        const bool named = entry && !entry->Title.isEmpty() && entry->Title != QLatin1String("-");
        const QString title = named ? entry->Title : QFileInfo(path).completeBaseName();
        mprisService_->setTrack(title, entry ? entry->Artist : QString(),
                                entry ? entry->Album : QString(), 0, path);
    });
    connect(&options(), &Options::changed, this, [this](OptionId id) {
        if (id == OptionId::multimediaKeys) applyMediaKeysService();
    });
    // The signal above reports only later changes, so the value the setting already has is applied
    // once here.
    applyMediaKeysService();
}

void InputArea::applyMediaKeysService() {
    if (options().multimediaKeys())
        mprisService_->start();
    else
        mprisService_->stop();
}

// --- The application-wide hook ---

bool InputArea::ApplicationEvents1Message(QObject* watched, QEvent* event) {
    // Runs for every event in the application, so the types of no interest leave at once through
    // the default case.
    switch (event->type()) {
        case QEvent::MouseButtonDblClick: {
            if (watched != form_.TabControl1) return false;
            if (static_cast<QMouseEvent*>(event)->button() != Qt::LeftButton) return false;
            if (options().closeTabOnDoubleClick())
                form_.tabsArea().DeletePlaylist2Click();
            else
                form_.tabsArea().RenamePlaylist3Click();
            // The event is used up, so the tab bar does not handle the double click as well.
            return true;
        }
        case QEvent::MouseButtonPress: {
            // A click anywhere but the rename box ends a tab rename.
            const auto button = static_cast<QMouseEvent*>(event)->button();
            const QLineEdit* renameBox = form_.tabsArea().Edit2;
            // Qt delivers a press to the native window first and then to the widget. Without the
            // isWidgetType() test, the window's turn would end the rename even for a click inside
            // the box. The handler returns false afterwards, so the click still does its normal
            // work.
            if (renameBox->isVisible() && watched->isWidgetType() && watched != renameBox &&
                (button == Qt::LeftButton || button == Qt::RightButton))
                form_.tabsArea().Edit2KeyEnter();
            return false;
        }
        case QEvent::Wheel: {
            // Taken where it enters a native window of the main or the full-screen window (the
            // window itself, or the video panel's own); the widget under the cursor decides.
            const auto* entered = qobject_cast<const QWindow*>(watched);
            // Acting at the native window handles each wheel event once, before Qt passes it from
            // widget to widget. find() maps the window back to its widget and gives null for a
            // window that belongs to no widget.
            QWidget* host = entered ? QWidget::find(entered->winId()) : nullptr;
            if (!windows_.settings() || !host) return false;
            if (host->window() != &form_ &&
                !(windows_.fullscreen() && host->window() == windows_.fullscreen()))
                return false;
            auto* wheel = static_cast<QWheelEvent*>(event);
            // The position is relative to the host. childAt() gives null where no child lies under
            // the cursor, and then the host itself counts.
            QWidget* under = host->childAt(wheel->position().toPoint());
            if (!under) under = host;
            const QPoint angle = wheel->angleDelta();
            // Some platforms report a wheel turned with Alt held as horizontal movement, so x is
            // used when y is 0: (0, 120) gives 120 and (-120, 0) gives -120.
            const int delta = angle.y() != 0 ? angle.y() : angle.x();
            if (delta == 0) return false;
            // The tabs come before the checks on the wheel settings and the transport, so the
            // wheel changes playlists even with nothing open. The raw delta is used, so the invert
            // setting has no effect here.
            if (within(under, form_.TabControl1)) {
                if (delta > 0)
                    form_.tabsArea().NextPlaylist2Click();
                else
                    form_.tabsArea().PreviousPlaylist2Click();
                return true;
            }
            const Options& o = options();
            const input::WheelSettings settings{o.wheelAction(), o.altWheelAction(),
                                                o.ctrlWheelAction(), o.shiftWheelAction(),
                                                o.invertWheel()};
            if (!input::wheelActs(settings) || !transport().isOpen()) return false;
            // Over the lists and the folder tree the wheel keeps its ordinary meaning, scrolling.
            if (within(under, form_.playlistView().ListView1) ||
                within(under, form_.playlistView().ListStyleView) ||
                within(under, form_.folderTree().TreeView1))
                return false;
            if (form_.isVisible()) form_.seek().Panel5->setFocus();
            // Only the direction is kept: a delta of 240 gives one step, just as 120 does.
            const int forward = input::wheelForward(settings, delta) ? 1 : -1;
            // The wheel actions, in the order of the settings' items.
            switch (input::wheelAction(settings, keys::modifiersOf(wheel->modifiers()))) {
                case 0:
                    SeekByWheel(forward);
                    return true;
                case 1:
                    VolumeByWheel(forward);
                    return true;
                case 2:
                    WindowSizeByWheel(forward);
                    return true;
                case 3:
                    BrightnessByWheel(forward);
                    return true;
                case 4:
                    ContrastByWheel(forward);
                    return true;
                default:
                    return false;
            }
        }
        case QEvent::KeyPress: {
            // Only the keys that reach the main or the full-screen window, once, where they land.
            auto* target = qobject_cast<QWidget*>(watched);
            if (!target) return false;
            QWidget* focus = QApplication::focusWidget();
            // A key press that a widget ignores climbs to its parents and passes this hook at each
            // stop. Comparing with the focus widget, or with the window when nothing has the
            // focus, lets only the first stop through.
            if (target != (focus ? focus : target->window())) return false;
            if (target->window() != &form_ &&
                !(windows_.fullscreen() && target->window() == windows_.fullscreen()))
                return false;
            return FormShortCut(*static_cast<QKeyEvent*>(event));
        }
        default:
            return false;
    }
}

// --- The shortcut handler ---

bool InputArea::FormShortCut(const QKeyEvent& event) {
    const KeyStroke stroke = keys::strokeOf(event);
    const bool ctrl = stroke.modifiers & keys::Ctrl;
    if (ctrl && stroke.keysym == 'q') {
        // Ctrl+Q toggles the popup, closing it when visible and otherwise showing it at the
        // toolbar widget of ToolButton21. The key is used up even when there is no popup.
        if (windows_.volumePopup() && windows_.volumePopup()->isVisible())
            windows_.volumePopup()->close();
        else if (windows_.volumePopup())
            windows_.volumePopup()->showAt(
                &form_, form_.ToolBar1->widgetForAction(form_.ToolButton21), true);
        return true;
    }
    // Outside a visible full-screen window Escape is not a fixed key and goes through the tests
    // below like any other.
    if (stroke.keysym == keys::sym::Escape && windows_.fullscreen() &&
        windows_.fullscreen()->isVisible()) {
        windows_.fullscreen()->Fullscreen1Click();
        return true;
    }
    if (ctrl && stroke.keysym == 'w') {
        // The playing entry comes near the top of the view.
        const Playlist* playlist = form_.currentPlaylist();
        // Scrolls to the row before the current one, so with index 5 row 4 is at the top and the
        // entry itself is second. Index 0 has no row before it, and a negative index means there
        // is no entry to show; both leave the view where it is.
        if (playlist && playlist->currentIndex() > 0 &&
            playlist->currentIndex() < playlist->count())
            form_.playlistView().ListView1->scrollTo(
                form_.playlistView().ListModel->index(playlist->currentIndex() - 1, 0),
                QAbstractItemView::PositionAtTop);
        return true;
    }
    if (form_.tabsArea().Edit2->hasFocus() || isTextField(QApplication::focusWidget()))
        return false;
    if (kvl::keys::isModifierKey(stroke.keysym)) return false;
    if (hotkeyCommandsBlocked()) return false;

    // The table is read afresh at each key press, so an edited shortcut works from the next key
    // on. A row's place in the array is its action number, which runHotkeyAction() takes.
    std::array<QString, hotkeys::kActionCount> rows;
    for (int i = 0; i < hotkeys::kActionCount; ++i)
        rows[static_cast<size_t>(i)] = options().hotkey(i);
    const input::KeyCommand command = input::keyCommand(
        stroke, rows, input::timeJumpSeconds(options().ctrlAltJump(), kCtrlAltJumpDefault),
        input::timeJumpSeconds(options().shiftAltJump(), kShiftAltJumpDefault));
    switch (command.kind) {
        case input::KeyCommand::SizePreset:
            form_.video().applySizePreset(command.value);
            return true;
        case input::KeyCommand::Seek:
            form_.menus().playback().SeekBySeconds(command.value, command.backward);
            return true;
        case input::KeyCommand::Action:
            runHotkeyAction(command.value);
            return true;
        case input::KeyCommand::None:
            break;
    }
    return false;
}

bool InputArea::hotkeyCommandsBlocked() const {
    // Windows that have not been created are null and are skipped below. The array size is written
    // out, so adding a dialog means raising it too.
    const std::array<const QWidget*, 15> dialogs = {
        windows_.fileInfo(),           windows_.sleepTimer(),     windows_.settings(),
        windows_.movieSearch(),        windows_.addSilence(),     windows_.advancedSearch(),
        windows_.favorites(),          windows_.scanOptions(),    windows_.jumpToTrack(),
        windows_.playlistNamePrompt(), windows_.playlistEditor(), windows_.entryEditor(),
        windows_.repeatAB(),           windows_.openUrl(),        windows_.folderNamePrompt()};
    for (const QWidget* dialog : dialogs) {
        if (dialog && dialog->isVisible()) return true;
    }
    // A folder-tree label being edited: its editor has the focus.
    const QWidget* focus = QApplication::focusWidget();
    // Focus on the tree alone does not block the keys; the focused widget must also be a text
    // field inside it.
    return within(focus, form_.folderTree().TreeView1) && isTextField(focus);
}

// Keys from the shortcut table and global hotkeys both end here, so a row does the same thing
// either way. An action number without a binding is ignored.
void InputArea::runHotkeyAction(int action) {
    const remote::CommandBinding* binding = remote::hotkeyBinding(action);
    if (!binding) return;
    // The layout commands act only while the "Layout" menu shows.
    QMenu* layouts = form_.video().Layout2;
    if (binding->onlyWithLayoutMenu && !(layouts && layouts->menuAction()->isVisible())) return;
    menus::Commands::run(form_.commands().item(QLatin1String(binding->item)));
}

// --- Global hotkeys and the media keys ---

void InputArea::WMHotKey(int id, quint32 keysym) {
    namespace sym = keys::sym;
    struct MediaButton {
        quint32 keysym;
        const char* button;
    };
    static constexpr MediaButton kButtons[] = {
        {sym::AudioMute, "ToolButton6"},
        {sym::AudioLowerVolume, "ToolButton20"},
        {sym::AudioRaiseVolume, "form_.ToolButton21"},
        {sym::AudioNext, "ToolButton5"},
        {sym::AudioPrev, "ToolButton1"},
        {sym::AudioStop, "ToolButton4"},
        {sym::AudioPlay, "ToolButton3"},
        {sym::AudioPause, "ToolButton3"},
    };
    for (const MediaButton& b : kButtons) {
        if (b.keysym != keysym) continue;
        if (QAction* button = form_.commands().item(QLatin1String(b.button))) button->trigger();
    }
    // A multimedia key comes with id -1 and ends here, as it has no table row. The button loop
    // above runs before these tests, so an open dialog or a tab rename does not hold it back.
    if (id < 0 || form_.tabsArea().Edit2->hasFocus() || hotkeyCommandsBlocked()) return;
    runHotkeyAction(id);
}

// --- Wheel actions ---

void InputArea::SeekByWheel(int delta) {
    // The wheel does not seek within a cue track, though the hook still uses up the event.
    if (transport().isCueTrack()) return;
    // The second argument means backward, so a step of -1 goes back 5 seconds and a step of 1 goes
    // forward 5.
    form_.menus().playback().SeekBySeconds(5, delta < 0);
}

void InputArea::VolumeByWheel(int delta) {
    if (form_.isVisible()) form_.seek().Panel5->setFocus();
    if (delta > 0)
        form_.volume().Up1Click();
    else
        form_.volume().Down1Click();
}

void InputArea::WindowSizeByWheel(int delta) {
    // Width and height change by the same 5 pixels, so 900 by 600 becomes 905 by 605 and the
    // proportions shift slightly. resize() keeps the window within its minimum and maximum size.
    const int step = delta > 0 ? 5 : -5;
    form_.resize(form_.width() + step, form_.height() + step);
}

// Moves the slider of the image window by one instead of setting the picture directly, so the
// slider's position and the value in use stay together. At the end of its range the slider stays
// put, and without that window nothing happens.
void InputArea::BrightnessByWheel(int delta) {
    if (windows_.imageAdjust())
        windows_.imageAdjust()->TrackBar1->setValue(windows_.imageAdjust()->TrackBar1->value() +
                                                    (delta > 0 ? 1 : -1));
}

// Works as BrightnessByWheel() does, on the second slider.
void InputArea::ContrastByWheel(int delta) {
    if (windows_.imageAdjust())
        windows_.imageAdjust()->TrackBar2->setValue(windows_.imageAdjust()->TrackBar2->value() +
                                                    (delta > 0 ? 1 : -1));
}

// --- Dropped files ---

void InputArea::FormDropFiles(const QStringList& paths, bool onVideoPanel) {
    if (paths.isEmpty()) return;
    // A file dropped on the video panel plays at once; only the first path counts, and the others
    // are neither played nor added. When the first path is a folder, the whole drop is added to
    // the playlist instead.
    if (onVideoPanel && !QFileInfo(paths.first()).isDir()) {
        transport().start(paths.first(), false);
        return;
    }
    // With no tab there is no playlist to receive the files, so one is made before the loop.
    if (form_.TabControl1->count() == 0) form_.playlistView().NewPlaylist6Click();
    for (const QString& path : paths) {
        if (QFileInfo(path).isDir()) {
            // Folders need the scan window. Without it a folder is passed over and the rest of the
            // drop is still added.
            if (!windows_.folderScan()) continue;
            windows_.folderScan()->show();
            windows_.folderScan()->ScanFolder(path, -1, 0, QString());
            windows_.folderScan()->close();
            windows_.folderScan()->hide();
        } else {
            form_.playlistView().AddFileToPlaylist(path);
        }
    }
    // Called once after the whole drop and not for each path, so the view catches up a single
    // time.
    form_.playlistView().ListView1Change();
}

}  // namespace kvl::shell
