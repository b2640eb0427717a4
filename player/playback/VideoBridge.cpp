/*
 * Keeps one Playercore in form->Player and uses that pointer as the sign that a video graph is
 * open: the volume, balance and equalizer calls do nothing while it is null. openItem creates the
 * engine, opens the item and then settles form->Duration, in 100-ns units, before it starts
 * Timer1. When the open fails, it stops playback and destroys the engine, so the pointer is null
 * again when it returns false.
 */
#include "player/playback/VideoBridge.h"

#include <QAction>
#include <QTimer>

#include "player/core/Options.h"
#include "player/playback/Eq.h"
#include "player/playback/Playercore.h"
#include "player/playback/StartPlayback.h"
#include "player/shell/Kelvoplayer.h"

namespace kvl::video {

namespace {
constexpr qint64 kUnitsPerSecond = 10000000;  // the video engine counts 100-ns units
}

bool openItem(TForm1* form, const QString& path, bool dvd, const QString& extension,
              const PlaylistEntry* entry) {
    form->Player = new Playercore(form);
    if (!form->Player->Open(path, dvd)) {
        // The engine has reported the cause itself.
        form->NowPlayingText.clear();
        form->ShowNowPlayingText();
        form->Stop3Click();
        destroyPlayer(form);
        return false;
    }
    setButtonImage(form->ToolButton3, 2);
    // An MLP entry's length is its Duration text; one without a length is probed and written back.
    PlaylistEntry* playing = nullptr;
    // Both indexes are checked before use. If either is out of range, playing stays null and a
    // probed length reaches only the form.
    if (form->PlayingPlaylist >= 0 &&
        form->PlayingPlaylist < static_cast<int>(form->Playlists.size())) {
        Playlist& p = *form->Playlists[static_cast<size_t>(form->PlayingPlaylist)];
        if (p.CurrentIndex >= 0 && p.CurrentIndex < p.count()) playing = &p[p.CurrentIndex];
    }
    const QString durationText =
        entry ? entry->Duration : (playing ? playing->Duration : QString());
    if (extension == QLatin1String("mlp") && options().mlpLength()) {
        // The shortest text taken as a length is four characters, such as "3:45"; anything
        // shorter, the empty string included, leads to a probe.
        if (durationText.size() < 4) {
            form->Duration = form->Player->ProbeDuration();
            if (playing && (!entry || entry->Path == playing->Path)) {
                playing->Duration = FormatDuration(form->Duration / kUnitsPerSecond);
            }
        } else {
            const QStringList fields = durationText.split(QLatin1Char(':'));
            // The text is read as minutes and seconds: "3:45" gives 3 * 60 + 45 = 225 seconds, or
            // 2250000000 units.
            form->Duration = (fields.value(0).toLongLong() * 60 + fields.value(1).toLongLong()) *
                             kUnitsPerSecond;
        }
        form->refreshPlaylistView();
    } else {
        form->Duration = form->Player->GetDuration();
    }
    if (form->IsCueTrack) {
        // A cue track replaces the length found above with its own and starts inside the file. The
        // cast comes before the multiplication because 215 seconds in these units already exceed
        // 32 bits.
        form->Duration = static_cast<qint64>(form->CueLength) * kUnitsPerSecond;
        form->Player->SetPosition(static_cast<qint64>(form->CueStart) * kUnitsPerSecond);
    }
    form->Timer1->start();
    form->ShowCoverArt(1);
    if (form->Whileplaying2 && form->Whileplaying2->isChecked()) {
        form->setWindowFlag(Qt::WindowStaysOnTopHint, true);
        form->show();
    }
    return true;
}

void destroyPlayer(TForm1* form) {
    delete form->Player;
    form->Player = nullptr;
}

void setVolume(TForm1* form, long hundredthsOfDb) {
    if (form->Player) form->Player->SetVolume(hundredthsOfDb);
}

void setBalance(TForm1* form, long balance) {
    if (form->Player) form->Player->SetBalance(balance);
}

void applyEqualizer(TForm1* form) {
    if (form->Player) form->Player->ApplyEqualizer();
}

}  // namespace kvl::video
