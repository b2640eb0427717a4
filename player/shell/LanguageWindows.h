#pragma once
// The player's windows handed to the language loader (player/settings/Language.h).

namespace kvl {

// Hands every window that is made to the loader with its table of keys; handing them again
// replaces the entries.
void registerLanguageWindows();

}  // namespace kvl
