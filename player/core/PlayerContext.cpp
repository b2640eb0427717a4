/*
 * Builds the player's core objects in dependency order and takes them down in reverse, so that an
 * object holding a reference to another never outlives it.
 */
#include "player/core/PlayerContext.h"

#include <QDateTime>

#include "player/core/AudioOutput.h"
#include "player/core/GlobalHotkeyTable.h"
#include "player/core/OpenFileTypes.h"
#include "player/core/Options.h"
#include "player/core/PlaylistTabs.h"
#include "player/core/TrackChoice.h"
#include "player/core/Transport.h"
#include "player/core/WinampPlugins.h"

namespace kvl {

// Members initialise in the header's declaration order, whatever the order here: options_ and
// dspModules_ must stay declared before the objects built from them, and transport_ last, since it
// receives the whole context.
PlayerContext::PlayerContext()
    : options_(std::make_unique<Options>()),
      openFileTypes_(std::make_unique<OpenFileTypes>()),
      shuffleRandom_(std::make_unique<ShuffleRandom>(
          static_cast<quint32>(QDateTime::currentSecsSinceEpoch()))),
      dspModules_(std::make_unique<std::vector<KvlDspModule*>>()),
      audioOutput_(std::make_unique<AudioOutputSetup>(*options_)),
      winampPlugins_(std::make_unique<WinampPlugins>(*dspModules_)),
      hotkeys_(std::make_unique<GlobalHotkeyTable>(*options_)),
      tabs_(std::make_unique<PlaylistTabs>()),
      transport_(std::make_unique<Transport>(*this)) {}

// Defined here because unique_ptr needs the complete types the header only forward-declares. After
// the body, the rest go from tabs_ back to options_.
PlayerContext::~PlayerContext() {
    // What plays goes first: it holds the output, the plug-ins' modules and the playlists.
    transport_.reset();
}

}  // namespace kvl
