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
