#pragma once
// The player's auto-created windows: made in a fixed order at a full start (the main window first,
// the settings window 33rd) and destroyed at exit in the reverse order, the main window last.
// Each is reached for the whole run through its global pointer (Form1 for TForm1 and so on).

namespace kvl {

void createAutoForms();
void destroyAutoForms();

}  // namespace kvl
