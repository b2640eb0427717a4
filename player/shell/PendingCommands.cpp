// The main window's commands whose areas are still to come. Each item of the menus and toolbars
// is connected to its handler from the start; the handlers below do nothing yet, and the comment
// before each group names the area that fills them (a filled handler moves to that area's file).
#include "player/shell/Kelvoplayer.h"

// --- DVD and Blu-ray ---

void TForm1::FromDrive2Click() {}
void TForm1::FromFolder3Click() {}
void TForm1::FromFolder1Click() {}
void TForm1::FromFile1Click() {}
void TForm1::RootMenu1Click() {}
void TForm1::itleMenu1Click() {}
void TForm1::SubtitleMenu1Click() {}
void TForm1::AudioMenu1Click() {}
void TForm1::AngleMenu1Click() {}
void TForm1::ChapterMenu1Click() {}
void TForm1::Resume1Click() {}

// --- Snapshots, subtitles and the open-URL, audio-CD and movie-search dialogs ---

void TForm1::Screenshot2Click() {}
void TForm1::Snapshot1Click() {}
void TForm1::LoadSubtitles3Click() {}
void TForm1::ShowSubtitles2Click() {}

// --- Sleep timer, add silence, repeat A-B and visualisation ---

void TForm1::ShowVisualization1Click() {}
void TForm1::NoVisualization1Click() {}
void TForm1::AddSilence2Click() {}
void TForm1::RepeatAB2Click() {}

// --- Advanced search, playlist editor, favorites and bookmarks ---

// The bookmark window's "Add" stores the playing item's position.
void TForm1::AddBookMark1Click() {}

// --- Playlist editing commands, queue and jump, playlist dialogs ---

void TForm1::Cut1Click() {}
void TForm1::Copy1Click() {}
void TForm1::Paste1Click() {}
void TForm1::DeleteSelected4Click() {}
void TForm1::ClearListBeforeSelected1Click() {}
void TForm1::RemoveDeadItems3Click() {}
void TForm1::RemoveDuplicates2Click() {}
void TForm1::Randomize2Click() {}
void TForm1::ShowFileswithMissingTags1Click() {}
void TForm1::SelectAll2Click() {}
void TForm1::InvertSelection2Click() {}
void TForm1::SelectNone2Click() {}
void TForm1::Copytoclipboard1Click() {}
void TForm1::CopyEntryClick() {}
// Rebuilds the "Send to" submenu when it opens.
void TForm1::SendtoNewplaylist1Click() {}
void TForm1::Newplaylist4Click() {}
void TForm1::AddtoQ1Click() {}
void TForm1::Jumptotrack2Click() {}
void TForm1::ReplaceitemwithFile1Click() {}
void TForm1::EditplaylistEntry1Click() {}

// --- Folder tree, folder filter list and file operations ---

// Prepares the folder tree's menu (its eject item among them).
void TForm1::PopupMenu7Popup() {}
void TForm1::Expand1Click() {}
void TForm1::Play5Click() {}
void TForm1::Copy2Click() {}
// Rebuilds the tree's "Add to" submenu when it opens.
void TForm1::AddtoNewplaylist1Click() {}
void TForm1::NewPlaylist5Click() {}
void TForm1::AddtoFavorites2Click() {}
void TForm1::Cut2Click() {}
void TForm1::Copy3Click() {}
void TForm1::Paste2Click() {}
void TForm1::Delete1Click() {}
void TForm1::Rename1Click() {}
void TForm1::NewFolder1Click() {}
void TForm1::Copytoclipboard2Click() {}
void TForm1::ShowAllFolders1Click() {}
void TForm1::ShowFilteredFoldersOnlyClick() {}
void TForm1::DShowFilteredFoldersClick() {}
void TForm1::AddtoFilterList1Click() {}
void TForm1::ChooseFilteredFolders1Click() {}
void TForm1::OpenContainingFolder1Click() {}
void TForm1::Properties1Click() {}
void TForm1::Moveto1Click() {}
void TForm1::Copyto1Click() {}
void TForm1::Delete3Click() {}

// --- Folder tree: its "Open in an external App" items pass the selected node's path to
//     kvl::startExternalApp (the programs of "External application 1" and "2") ---

void TForm1::OpeninanexternalApp3Click() {}
void TForm1::OpeninanexternalApp1Click() {}

// --- Tray icon and popups ---

// Rebuilds the tray menu's playlist and favorites submenus.
void TForm1::PopupMenu5Popup() {}
void TForm1::TrayVolClick() {}

// --- File-information window ---

// Writes the path and the entry's index into the window and shows it.
void TForm1::showFileInformation(const QString&, int) {}

// --- Advanced search, playlist editor, favorites and bookmarks ---

// Adds the favorite to the organizer's list, which keeps favorites.ini.
void TForm1::favoriteAdded(const QString&, const QString&) {}
