#pragma once
// Where the audio path hands over to the video engine (`Playercore`): opening an item that the
// audio engine does not play, and passing volume, balance and equalizer changes to a playing graph.
#include <QString>

class TForm1;

namespace kvl {
struct PlaylistEntry;
}

namespace kvl::video {

// The video steps of starting playback; true when the item plays.
bool openItem(TForm1* form, const QString& path, bool dvd, const QString& extension,
              const PlaylistEntry* entry);
// Destroys the open graph and clears TForm1::Player.
void destroyPlayer(TForm1* form);
void setVolume(TForm1* form, long hundredthsOfDb);
void setBalance(TForm1* form, long balance);
void applyEqualizer(TForm1* form);

}  // namespace kvl::video
