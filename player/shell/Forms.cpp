#include "player/shell/Forms.h"

#include "player/core/Options.h"
#include "player/shell/Kelvoplayer.h"
#include "player/playback/FullscreenWindow.h"
#include "player/shell/About.h"
#include "player/tags/TagsInfo.h"
#include "player/playlists/SearchFiles.h"
#include "player/playback/Eq.h"
#include "player/playback/SleepTimer.h"
#include "player/playback/VideoWindow.h"
#include "player/playback/ImageAdjust.h"
#include "player/shell/InfoBar.h"
#include "player/playback/AudioCdDialog.h"
#include "player/playback/SubtitleWindow.h"
#include "player/playlists/Favorites.h"
#include "player/playlists/ProgressWindow.h"
#include "player/playlists/JumpToTrack.h"
#include "player/playlists/AdvancedSearch.h"
#include "player/playback/VolumePopup.h"
#include "player/playlists/PlayQueue.h"
#include "player/playback/AddSilence.h"
#include "player/playback/RepeatAB.h"
#include "player/playback/MovieSearch.h"
#include "player/playlists/PlaylistEditor.h"
#include "player/playlists/EntryEditor.h"
#include "player/playlists/ScanOptions.h"
#include "player/playlists/PlaylistNamePrompt.h"
#include "player/shell/RenderFailureWindow.h"
#include "player/shell/MiniPlayer.h"
#include "player/playback/OpenUrl.h"
#include "player/playback/SeekThumbnail.h"
#include "player/playlists/Bookmarks.h"
#include "player/playback/FiltersDialog.h"
#include "player/playlists/FolderTreeWindow.h"
#include "player/settings/Settings.h"
#include "player/core/AudioOutput.h"
#include "player/playback/AudioOutputBinding.h"
#include "player/playlists/FloatingPlaylist.h"
#include "player/playlists/FilteredFolders.h"
#include "player/playlists/FolderNamePrompt.h"
#include "player/shell/TrayPopup.h"
#include "player/shell/GeneralMessages.h"
#include "player/settings/ToolbarCustomize.h"

namespace kvl {

void createAutoForms() {
    // The options store stands before the windows; the settings window fills it from the file.
    options();
    Form1 = new TForm1();
    Form8 = new TForm8();
    Form2 = new TForm2();
    Form5 = new TForm5();
    Form7 = new TForm7();
    Form11 = new TForm11();
    Form12 = new TForm12();
    Form13 = new TForm13();
    Form4 = new TForm4();
    Form15 = new TForm15();
    Form16 = new TForm16();
    Form6 = new TForm6();
    Form10 = new TForm10();
    Form17 = new TForm17();
    Form18 = new TForm18();
    Form19 = new TForm19();
    Form20 = new TForm20();
    Form21 = new TForm21();
    Form22 = new TForm22();
    Form23 = new TForm23();
    Form24 = new TForm24();
    Form25 = new TForm25();
    Form27 = new TForm27();
    Form28 = new TForm28();
    Form29 = new TForm29();
    Form31 = new TForm31();
    Form32 = new TForm32();
    Form33 = new TForm33();
    Form34 = new TForm34();
    Form35 = new TForm35();
    Form14 = new TForm14();
    Form36 = new TForm36();
    Form3 = new TForm3();
    attachAudioOutput(audioOutput(), Form3);
    Form37 = new TForm37();
    Form9 = new TForm9();
    Form26 = new TForm26();
    Form38 = new TForm38();
    Form39 = new TForm39();
    Form40 = new TForm40();
}

void destroyAutoForms() {
    delete Form40;
    Form40 = nullptr;
    delete Form39;
    Form39 = nullptr;
    delete Form38;
    Form38 = nullptr;
    delete Form26;
    Form26 = nullptr;
    delete Form9;
    Form9 = nullptr;
    delete Form37;
    Form37 = nullptr;
    delete Form3;
    Form3 = nullptr;
    delete Form36;
    Form36 = nullptr;
    delete Form14;
    Form14 = nullptr;
    delete Form35;
    Form35 = nullptr;
    delete Form34;
    Form34 = nullptr;
    delete Form33;
    Form33 = nullptr;
    delete Form32;
    Form32 = nullptr;
    delete Form31;
    Form31 = nullptr;
    delete Form29;
    Form29 = nullptr;
    delete Form28;
    Form28 = nullptr;
    delete Form27;
    Form27 = nullptr;
    delete Form25;
    Form25 = nullptr;
    delete Form24;
    Form24 = nullptr;
    delete Form23;
    Form23 = nullptr;
    delete Form22;
    Form22 = nullptr;
    delete Form21;
    Form21 = nullptr;
    delete Form20;
    Form20 = nullptr;
    delete Form19;
    Form19 = nullptr;
    delete Form18;
    Form18 = nullptr;
    delete Form17;
    Form17 = nullptr;
    delete Form10;
    Form10 = nullptr;
    delete Form6;
    Form6 = nullptr;
    delete Form16;
    Form16 = nullptr;
    delete Form15;
    Form15 = nullptr;
    delete Form4;
    Form4 = nullptr;
    delete Form13;
    Form13 = nullptr;
    delete Form12;
    Form12 = nullptr;
    delete Form11;
    Form11 = nullptr;
    delete Form7;
    Form7 = nullptr;
    delete Form5;
    Form5 = nullptr;
    delete Form2;
    Form2 = nullptr;
    delete Form8;
    Form8 = nullptr;
    delete Form1;
    Form1 = nullptr;
}

}  // namespace kvl
