// The main window's commands whose areas are still to come. Each item of the menus and toolbars
// is connected to its handler from the start; the handlers below do nothing yet, and the comment
// before each group names the area that fills them (a filled handler moves to that area's file).
#include "player/shell/Kelvoplayer.h"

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
