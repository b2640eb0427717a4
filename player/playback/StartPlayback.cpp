/*
 * Opens one file for playback and readies its surroundings. StartPlayback clears the previous
 * item, resolves a CUE track to its audio file and start time, then either hands the item to the
 * video bridge or builds an engine stream. An engine stream gets its start position, effects,
 * equalizer and volume before it is started directly or added to the mixer. The CUE and format
 * helpers feed that path, while the failure counter at file level ties successive calls together,
 * so that automatic skipping through unplayable entries comes to an end.
 */
#include "player/playback/StartPlayback.h"

#include <QAction>
#include <QCheckBox>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QStatusBar>
#include <QTimer>
#include <QToolBar>

#include "platform/audio/AudioEngine.h"
#include "platform/audio/DspAttachment.h"
#include "platform/audio/LadspaEffect.h"
#include "platform/core/Paths.h"
#include "platform/core/TextFile.h"
#include "player/playback/AudioOutput.h"
#include "player/playback/EffectEditor.h"
#include "player/playback/Eq.h"
#include "player/playback/VideoBridge.h"
#include "player/playback/Volume.h"
#include "player/playlists/M3u_pls.h"
#include "player/settings/Settings.h"
#include "player/shell/GeneralMessages.h"
#include "player/shell/Kelvoplayer.h"

namespace audio = kvl::audio;

namespace kvl {

// The comparison is exact, including letter case. The first match gives the position in
// kEngineFormats; kNotAnEngineFormat makes StartPlayback pass the item to the video bridge.
int engineFormatIndex(const QString& extension) {
    for (size_t i = 0; i < kEngineFormats.size(); ++i) {
        if (extension == QLatin1String(kEngineFormats[i])) return static_cast<int>(i);
    }
    return kNotAnEngineFormat;
}

quint32 engineStreamFlags(const Options& settings, bool mixerOutput) {
    quint32 flags = audio::UNICODE_PATH;
    if (settings.floatOutput()) flags |= audio::SAMPLE_FLOAT;
    if (settings.softwareMixing()) flags |= audio::SAMPLE_SOFTWARE;
    // A decoding stream produces no sound by itself: the mixer pulls its data. The flag must
    // therefore agree with the choice between mixer and ChannelPlay at the end of StartPlayback.
    if (mixerOutput) flags |= audio::STREAM_DECODE;
    return flags;
}

// Reads the first two colon-separated fields as minutes and seconds, so " 03:25:40" from an INDEX
// line gives 3 * 60 + 25 = 205 and the frames are dropped. Text without a colon, or with a field
// that isn't a number, gives 0.
int minutesSecondsText(const QString& text) {
    const QStringList fields = text.trimmed().split(QLatin1Char(':'));
    if (fields.size() < 2) return 0;
    bool okMinutes = false, okSeconds = false;
    const int minutes = fields[0].trimmed().toInt(&okMinutes);
    const int seconds = fields[1].trimmed().toInt(&okSeconds);
    return okMinutes && okSeconds ? minutes * 60 + seconds : 0;
}

CueTrackTimes cueTrackTimes(const QStringList& sheet, const QString& track,
                            const QString& duration) {
    CueTrackTimes times;
    const QString wanted = QStringLiteral("TRACK ") + track;
    for (qsizetype i = 0; i < sheet.size(); ++i) {
        const QString line = sheet[i].trimmed();
        // Nine characters are compared: "TRACK " and the first three of the track text. A track of
        // "03 AUDIO" thus finds the line "TRACK 03 AUDIO", the space after the number included; a
        // track text under three characters matches nothing.
        if (track.isEmpty() || line.left(9) != wanted.left(9) || wanted.size() < 9) continue;
        for (qsizetype j = i + 1; j < sheet.size(); ++j) {
            const QString index = sheet[j].trimmed();
            if (index.left(8) == QLatin1String("INDEX 01")) {
                times.start = minutesSecondsText(index.mid(8));
                break;
            }
        }
        break;
    }
    // The length comes from the entry's duration text, not from the sheet, so it is set even when
    // no track line matched.
    times.length = minutesSecondsText(duration);
    return times;
}

QStringList effectFolders() {
    return {QDir(executableFolder()).filePath(QStringLiteral("VSTeffects")),
            QDir(dataFolder()).filePath(QStringLiteral("VSTeffects"))};
}

// Files of the program folder come before those of the data folder, sorted by name within each.
// StartPlayback uses the position in this list as the editor slot, so changing the order moves
// editors to other slots.
QStringList effectFiles() {
    QStringList files;
    for (const QString& folder : effectFolders()) {
        const QDir dir(folder);
        for (const QString& name :
             sortedNames(dir.entryList({QStringLiteral("*.so")}, QDir::Files))) {
            files << dir.filePath(name);
        }
    }
    return files;
}

// Returns the one shared list by reference, so a module added or removed through it counts from
// the next stream on. StartPlayback attaches the modules in list order.
std::vector<KvlDspModule*>& startedDspModules() {
    static std::vector<KvlDspModule*> modules;
    return modules;
}

// The property records the number even when the image list has no such picture; in that case the
// old icon stays.
void setButtonImage(QAction* button, int image) {
    if (!button || !Form1) return;
    button->setProperty("ImageIndex", image);
    if (image >= 0 && image < Form1->ImageList1.size()) button->setIcon(Form1->ImageList1[image]);
}

}  // namespace kvl

namespace {

// Failures in a row since the last item that opened. A skip runs Next from the event loop, after
// the failing open has returned; when every entry fails, the skips stop after one round.
int gFailuresInARow = 0;

void reportOpenFailure(const QString& path, int code) {
    if (!Form39) return;
    Form39->addLine(QStringLiteral("File:") + path);
    Form39->addLine(QString::number(code) + QStringLiteral(" can't open the file"));
}

int playingPlaylistCount() {
    if (!Form1) return 0;
    const int p = Form1->PlayingPlaylist;
    return p >= 0 && p < static_cast<int>(Form1->Playlists.size())
               ? Form1->Playlists[static_cast<size_t>(p)]->count()
               : 0;
}

// Runs Next after a failure, unless a chain of skips has already gone once round the playlist.
bool skipAfterFailure() {
    // With three entries, three failures in a row each schedule a Next and the fourth ends the
    // chain, resetting the counter for a later attempt. An empty or invalid playing playlist
    // counts 0 and so never skips.
    if (gFailuresInARow >= playingPlaylistCount()) {
        gFailuresInARow = 0;
        return false;
    }
    ++gFailuresInARow;
    QTimer::singleShot(0, Form1, [] {
        if (Form1) Form1->Next3Click();
    });
    return true;
}

}  // namespace

void TForm1::buildAudioControls() {
    auto makeTimer = [this](const char* name, int interval) {
        auto* t = new QTimer(this);
        t->setObjectName(QString::fromLatin1(name));
        t->setInterval(interval);
        return t;
    };
    Timer1 = makeTimer("Timer1", 100);
    Timer3 = makeTimer("Timer3", 40);
    Timer4 = makeTimer("Timer4", 250);
    Timer8 = makeTimer("Timer8", 1000);
    connect(Timer3, &QTimer::timeout, this, &TForm1::Timer3Timer);
    connect(Timer4, &QTimer::timeout, this, &TForm1::Timer4Timer);
    connect(Timer8, &QTimer::timeout, this, &TForm1::Timer8Timer);

    ToolButton20 = new QAction(QStringLiteral("Volume Down"), this);
    ToolButton20->setObjectName(QStringLiteral("ToolButton20"));
    ToolButton20->setToolTip(QStringLiteral("Volume Down"));
    setTag(ToolButton20, 0);
    // Inserted before ToolButton21, so Volume Down stands ahead of Volume Up. The toolbar and that
    // action must exist before this function runs.
    ToolBar2->insertAction(ToolButton21, ToolButton20);
    ToolButton21->setToolTip(QStringLiteral("Volume Up"));
    connect(ToolButton21, &QAction::triggered, this, &TForm1::ToolButton21Click);
    connect(ToolButton20, &QAction::triggered, this, &TForm1::ToolButton20Click);
    connect(ShowVolume1, &QAction::triggered, this, &TForm1::ShowVolume1Click);
    kvl::installVolumeButtonFilters(this);

    Panel7 = new QLabel(this);
    Panel7->setObjectName(QStringLiteral("Panel7"));
    Panel7->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    Panel7->setMinimumWidth(0);
    StatusBar->addWidget(Panel7, 1);

    Image1 = new QLabel(Panel2);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setAlignment(Qt::AlignCenter);
}

// Returns null unless both the playlist index and its current index are in range. The pointer
// refers to the playlist's own entry, so the caller must not delete it.
const kvl::PlaylistEntry* TForm1::playingEntry() const {
    if (PlayingPlaylist < 0 || PlayingPlaylist >= static_cast<int>(Playlists.size()))
        return nullptr;
    const kvl::Playlist& p = *Playlists[static_cast<size_t>(PlayingPlaylist)];
    if (p.CurrentIndex < 0 || p.CurrentIndex >= p.count()) return nullptr;
    return &p.at(p.CurrentIndex);
}

// The path is both input and output: it arrives as the sheet and leaves as the audio file. The
// sheet must be read, and compared with the playing entry, before the last line replaces it.
void TForm1::ReadCueTrackTimes(QString& path, int& start, int& length,
                               const kvl::PlaylistEntry* entry) {
    // Track and length come from the entry being opened; without one, from the playing entry when
    // it is this sheet (a sheet opened from elsewhere plays its first INDEX to the file's end).
    if (!entry) {
        const kvl::PlaylistEntry* playing = playingEntry();
        if (playing && playing->Path == path) entry = playing;
    }
    QStringList sheet;
    kvl::readTextLines(path, &sheet);
    const kvl::CueTrackTimes times = kvl::cueTrackTimes(sheet, entry ? entry->Track : QString(),
                                                        entry ? entry->Duration : QString());
    start = times.start;
    length = times.length;
    path = kvl::GetCueAudioFile(path, false);
}

// Returns true once the item runs. False can also mean that a skip is already queued, in which
// case the next entry is opened by a later call from the event loop. The extension is taken before
// a CUE path is replaced, so the later choices still see "cue".
bool TForm1::StartPlayback(const QString& requestedPath, bool dvd,
                           const kvl::PlaylistEntry* entry) {
    QString path = requestedPath;
    const kvl::Options& settings = kvl::options();
    // 1-3: release what the last item left.
    kvl::setButtonImage(ToolButton3, 1);
    Timer1->stop();
    if (Player) kvl::video::destroyPlayer(this);

    // 4: a CUE track plays its audio file from the track's start; the extension stays "cue".
    const QString ext = kvl::GetFileExtension(path);
    IsCueTrack = false;
    if (ext == QLatin1String("cue")) {
        ReadCueTrackTimes(path, CueStart, CueLength, entry);
        IsCueTrack = true;
    }
    if (!settings.useEngine()) return kvl::video::openItem(this, path, dvd, ext, entry);

    // 6: the previous channel goes first, also when the new item is not the engine's.
    if (AudioStream != 0) {
        audio::ChannelStop(AudioStream);
        audio::StreamFree(AudioStream);
        // Clearing the handle keeps a later call from freeing the same stream twice, also when
        // this item goes to the video bridge.
        AudioStream = 0;
    }
    FormatIndex = kvl::engineFormatIndex(ext);
    if (FormatIndex == kvl::kNotAnEngineFormat)
        return kvl::video::openItem(this, path, dvd, ext, entry);

    // 8: the stream, on the output the set-up initialised.
    if (Form3) Form3->CurrentFile = path;
    kvl::AudioOutputSetup& output = kvl::audioOutput();
    audio::SetDevice(audio::GetDevice());
    const bool mixerOutput = !output.UseDirectSound;
    const quint32 flags = kvl::engineStreamFlags(settings, mixerOutput);
    if (mixerOutput && !audio::OutputIsStarted()) audio::OutputStart();
    AudioStream = audio::StreamCreateFile(path, 0, 0, flags);

    if (AudioStream == 0) {
        // The error code is fetched at once, before another engine call can replace it.
        const int code = audio::ErrorGetCode();
        kvl::setButtonImage(ToolButton3, 1);
        // A queued skip suppresses the report here; the message appears only when skipping is off
        // or the round is used up.
        if (!settings.skipFailed() || !skipAfterFailure()) reportOpenFailure(path, code);
        return false;
    }

    // 9: start of a CUE track, effects, equalizer.
    if (IsCueTrack)
        audio::ChannelSetPosition(AudioStream, audio::ChannelSeconds2Bytes(AudioStream, CueStart));
    if (settings.vstEffects()) {
        // These editors belong to the effects of the previous stream, so they go before new ones
        // are made. Nulling each slot prevents a second delete next time.
        for (QWidget*& form : VstEditorForms) {
            delete form;
            form = nullptr;
        }
        const QStringList files = kvl::effectFiles();
        for (int k = 0; k < files.size(); ++k) {
            std::shared_ptr<audio::LadspaEffect> effect;
            // A result of 0 means the effect could not be attached. An effect without an editor
            // stays attached and only leaves its slot empty: if file 0 has none, the editor of
            // file 1 still goes to slot 1.
            if (audio::ChannelSetLadspaEffect(AudioStream, files[k], 0, &effect) == 0 ||
                !effect->hasEditor())
                continue;
            // Slots follow the files' order; effects past the hundredth play without an editor.
            if (k >= static_cast<int>(VstEditorForms.size())) continue;
            auto* editor = new kvl::EffectEditor(effect, this);
            VstEditorForms[static_cast<size_t>(k)] = editor;
            editor->show();
        }
    }
    // Effects are bound to a channel, so each band needs a new handle for every stream. The handle
    // is stored before BandChange is called for that band.
    if (Form11 && Form11->CheckBox1->isChecked()) {
        for (int b = 0; b < TForm11::kBands; ++b) {
            EqualizerFx[static_cast<size_t>(b)] =
                audio::ChannelSetFX(AudioStream, audio::FX_PARAMEQ, 0);
            Form11->BandChange(b);
        }
    }

    // 11: volume, DSP modules, start.
    const float volume =
        Mute2->isChecked()
            ? 0.0f
            : static_cast<float>(volumeLevel()) /
                  static_cast<float>(std::max(settings.volumeSensitivity(), 1) * 100);
    // Set before the start, so the first sound already has the right level. A level of 100 with
    // sensitivity 2 gives 100 / 200 = 0.5; the lower bound of 1 on the sensitivity prevents a
    // division by zero.
    audio::ChannelSetAttribute(AudioStream, audio::ATTRIB_VOL, volume);
    if (settings.dsp()) {
        for (KvlDspModule* module : kvl::startedDspModules())
            audio::ChannelSetDspModule(AudioStream, module, 0);
    }
    if (mixerOutput) {
        // Added once it is set up, so the running mixer never plays its first block unprepared.
        audio::MixerStreamAddChannel(output.MixerStream, AudioStream, audio::MIXER_CHAN_DOWNMIX);
    } else if (!audio::ChannelPlay(AudioStream, false)) {
        const int code = audio::ErrorGetCode();
        kvl::setButtonImage(ToolButton3, 1);
        if (settings.skipFailed()) skipAfterFailure();
        reportOpenFailure(path, code);
        return false;
    }
    const qint64 bytes = audio::ChannelGetLength(AudioStream);
    // An unknown length arrives as a non-positive value and becomes 0. Fractions of a second are
    // cut off.
    Duration = bytes > 0 ? static_cast<qint64>(audio::ChannelBytes2Seconds(AudioStream, bytes)) : 0;
    // For a CUE track the listed length wins. Without one the rest of the file counts: 3600
    // seconds with a start at 3400 leaves 200, and a start past the end gives 0.
    if (IsCueTrack) Duration = CueLength > 0 ? CueLength : std::max<qint64>(Duration - CueStart, 0);
    // With no known length Timer1 stays stopped, as it was left at the top of this function.
    if (Duration != 0) Timer1->start();
    ShowCoverArt(1);
    kvl::setButtonImage(ToolButton3, 2);
    // An engine stream that started ends the run of failures, so the next failure has a full round
    // of skips again.
    gFailuresInARow = 0;
    return true;
}
