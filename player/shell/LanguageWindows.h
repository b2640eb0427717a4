#pragma once
// The player's windows handed to the language loader (player/settings/Language.h).

namespace kvl {

class Options;
namespace shell {
class Windows;
}

// Hands every window that is made to the loader with its table of keys; handing them again
// replaces the entries. The message texts that some windows keep come from this store.
void registerLanguageWindows(const shell::Windows& windows, const Options& options);

}  // namespace kvl
