#include "player/playback/VideoBridge.h"

#include "player/shell/Kelvoplayer.h"

// Until the video engine is linked in, no item opens through it: the open fails as a graph that
// cannot be built would, and there is never a graph to pass changes to.
namespace kvl::video {

bool openItem(TForm1* form, const QString&, bool, const QString&, const PlaylistEntry*) {
    form->NowPlayingText.clear();
    form->ShowNowPlayingText();
    form->Stop3Click();
    form->Player = nullptr;
    return false;
}

void destroyPlayer(TForm1* form) {
    form->Player = nullptr;
}
void setVolume(TForm1*, long) {}
void setBalance(TForm1*, long) {}
void applyEqualizer(TForm1*) {}

}  // namespace kvl::video
