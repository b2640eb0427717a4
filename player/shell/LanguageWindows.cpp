// Hands the player's windows to the language loader, each with its table of keys, and carries
// the texts a language gives one window over to another (the sleep timer's trigger texts, the
// tag editor's confirmation).
#include "player/shell/LanguageWindows.h"

#include <QComboBox>
#include <QPointer>
#include <QSignalBlocker>
#include <string_view>

#include "player/core/Options.h"
#include "player/playback/AddSilence.h"
#include "player/playback/AudioCdDialog.h"
#include "player/playback/Eq.h"
#include "player/playback/FiltersDialog.h"
#include "player/playback/FullscreenWindow.h"
#include "player/playback/ImageAdjust.h"
#include "player/playback/MovieSearch.h"
#include "player/playback/OpenUrl.h"
#include "player/playback/RepeatAB.h"
#include "player/playback/SeekThumbnail.h"
#include "player/playback/SleepTimerWindow.h"
#include "player/playback/SubtitleWindow.h"
#include "player/playback/VideoWindow.h"
#include "player/playback/VolumePopup.h"
#include "player/playlists/AdvancedSearch.h"
#include "player/playlists/Bookmarks.h"
#include "player/playlists/EntryEditor.h"
#include "player/playlists/Favorites.h"
#include "player/playlists/FilteredFolders.h"
#include "player/playlists/FloatingPlaylist.h"
#include "player/playlists/FolderNamePrompt.h"
#include "player/playlists/FolderTreeWindow.h"
#include "player/playlists/JumpToTrack.h"
#include "player/playlists/PlayQueueWindow.h"
#include "player/playlists/PlaylistEditor.h"
#include "player/playlists/PlaylistNamePrompt.h"
#include "player/playlists/ProgressWindow.h"
#include "player/playlists/ScanOptions.h"
#include "player/playlists/SearchFiles.h"
#include "player/settings/Language.h"
#include "player/settings/Settings.h"
#include "player/settings/ToolbarCustomize.h"
#include "player/shell/About.h"
#include "player/shell/Forms.h"
#include "player/shell/GeneralMessages.h"
#include "player/shell/InfoBar.h"
#include "player/shell/Kelvoplayer.h"
#include "player/shell/MiniPlayer.h"
#include "player/shell/RenderFailureWindow.h"
#include "player/shell/TrayPopup.h"
#include "player/tags/TagsInfo.h"

namespace kvl {

namespace {

// The window of this object name (the name language files know it by), or nullptr when it is not
// made.
QWidget* windowNamed(const shell::Windows& windows, std::string_view name) {
#define KVL_FORM_BY_NAME(slot, type, accessor, role, file) \
    if (name == #slot) return windows.accessor();
    KVL_AUTO_FORMS(KVL_FORM_BY_NAME)
#undef KVL_FORM_BY_NAME
    return nullptr;
}

// After its lists are translated the sleep timer's lists show their first items, without running
// a handler (a running sleep timer goes on), and its third and fourth trigger texts are kept.
void afterSleepTimer(TForm12* sleepTimer, TForm3* settings) {
    if (!sleepTimer) return;
    if (settings) {
        settings->TimerComboItem2Text = sleepTimer->ComboBox2->itemText(2);
        settings->TimerComboItem3Text = sleepTimer->ComboBox2->itemText(3);
    }
    sleepTimer->keepTriggerTexts();
    for (QComboBox* list : {sleepTimer->ComboBox1, sleepTimer->ComboBox2}) {
        const QSignalBlocker block(list);
        list->setCurrentIndex(0);
    }
}

}  // namespace

void registerLanguageWindows(const shell::Windows& windows, const Options& options) {
    language::Loader& loader = language::loader();
    for (const language::WindowTable& table : language::windowTables()) {
        QWidget* window = windowNamed(windows, table.window);
        if (!window) continue;
        std::function<void()> after;
        if (std::string_view(table.window) == "Form12") {
            after = [sleepTimer = QPointer<TForm12>(windows.sleepTimer()),
                     settings = QPointer<TForm3>(windows.settings())] {
                afterSleepTimer(sleepTimer, settings);
            };
        }
        loader.addWindow(window, table.keys(), after);
    }
    if (TForm3* settings = windows.settings()) {
        // Windows that keep a message text of their own take it from the messages once a
        // language is applied: the tag editor's confirmation, repeat A-B's refusal.
        static QMetaObject::Connection connection;
        QObject::disconnect(connection);
        connection = QObject::connect(settings, &TForm3::languageApplied,
                                      [&options, fileInfo = QPointer<TForm5>(windows.fileInfo()),
                                       repeatAB = QPointer<TForm23>(windows.repeatAB())] {
                                          if (fileInfo) {
                                              fileInfo->SaveConfirmText = options.message(17);
                                              fileInfo->SaveConfirmCaption = options.message(18);
                                          }
                                          if (repeatAB)
                                              repeatAB->EndBeforeStartText = options.message(16);
                                      });
    }
}

}  // namespace kvl
