// MIDI files rendered by FluidSynth, driven by the samples it renders (no timer thread of its own),
// so that a MIDI channel behaves like any decoded file.
#include <fluidsynth.h>

#include <algorithm>
#include <vector>

#include "platform/audio/AudioEngine.h"
#include "platform/audio/Decoder.h"
#include "platform/core/RegularFile.h"

namespace kvl::audio {
namespace {

// Sets the synth's output rate and converts between seconds and frames in open() and seek(), so
// all of them have to use this constant.
constexpr int kMidiRate = 44100;

// Reads up to four bytes, most significant first: 01 E0 gives 480. There is no bounds test here.
// The cast to unsigned char keeps bytes from 0x80 up from being sign-extended into the result.
quint32 bigEndian(const QByteArray& b, qsizetype at, int bytes) {
    quint32 v = 0;
    for (int i = 0; i < bytes; ++i) v = (v << 8) | static_cast<unsigned char>(b[at + i]);
    return v;
}

// The playing time of a standard MIDI file in seconds, from its tracks and tempo changes; 0 when
// the file cannot be read or uses SMPTE time.
double midiSeconds(const QByteArray& smf) {
    // 14 bytes are the chunk name, its length and the three 16-bit header fields, the last of
    // which is the division at offset 12.
    if (smf.size() < 14 || !smf.startsWith("MThd")) return 0;
    const int division = static_cast<int>(bigEndian(smf, 12, 2));
    // The top bit marks SMPTE time, where ticks do not depend on the tempo; a division of 0 would
    // be divided by below.
    if (division == 0 || (division & 0x8000)) return 0;
    std::vector<std::pair<quint64, quint32>> tempos;  // (tick, microseconds per quarter)
    quint64 lastTick = 0;
    // The header's stated length is used rather than a fixed 6, so a longer header is skipped
    // correctly.
    qsizetype at = 8 + bigEndian(smf, 4, 4);
    while (at + 8 <= smf.size()) {
        const qsizetype length = bigEndian(smf, at + 4, 4);
        const bool isTrack = smf.mid(at, 4) == "MTrk";
        qsizetype p = at + 8;
        // A track whose stated length runs past the file is read as far as the file goes.
        const qsizetype end = std::min<qsizetype>(p + length, smf.size());
        // Moved on before parsing, so the next chunk is found from the stated length wherever the
        // event loop stops. Each pass advances by at least 8 bytes, which ends the loop even for
        // empty chunks.
        at = p + length;
        if (!isTrack) continue;
        quint64 tick = 0;
        unsigned char status = 0;
        // Variable-length number: seven bits per byte, with the top bit set on all but the last.
        // 83 60 gives 3 * 128 + 96 = 480. It stops after four bytes or at the end of the track.
        auto readVar = [&]() {
            quint32 v = 0;
            for (int i = 0; i < 4 && p < end; ++i) {
                const auto c = static_cast<unsigned char>(smf[p++]);
                v = (v << 7) | (c & 0x7f);
                if (!(c & 0x80)) break;
            }
            return v;
        };
        while (p < end) {
            tick += readVar();
            if (p >= end) break;
            auto c = static_cast<unsigned char>(smf[p]);
            // A byte without the top bit is already data and the previous status still applies
            // (running status), so p stays where it is.
            if (c & 0x80) {
                status = c;
                ++p;
            }
            if (status == 0xff) {
                if (p >= end) break;
                const auto type = static_cast<unsigned char>(smf[p++]);
                const quint32 len = readVar();
                // A tempo event holds three bytes of microseconds per quarter note: 07 A1 20 is
                // 500000, or 120 beats a minute.
                if (type == 0x51 && len == 3 && p + 3 <= end)
                    tempos.emplace_back(tick, bigEndian(smf, p, 3));
                p += len;
                // The end-of-track event. Its delta time has already been added to tick, so
                // silence before it counts towards the length.
                if (type == 0x2f) break;
            } else if (status == 0xf0 || status == 0xf7) {
                p += readVar();
            } else {
                const int kind = status & 0xf0;
                // Program change and channel pressure carry one data byte, the other channel
                // messages two. A wrong step here would misread every later event of the track.
                p += (kind == 0xc0 || kind == 0xd0) ? 1 : 2;
            }
        }
        // Tracks play at the same time, so the longest one sets the length.
        lastTick = std::max(lastTick, tick);
    }
    // Tempo changes apply to all tracks but were collected track by track, so they are put in
    // order of time first.
    std::sort(tempos.begin(), tempos.end());
    double seconds = 0;
    quint64 tick = 0;
    // The standard's tempo until the first change, 120 beats a minute.
    quint32 tempo = 500000;
    for (const auto& [t, us] : tempos) {
        if (t > lastTick) break;
        // Adds the span up to this change at the tempo before it. With a division of 480, a change
        // to 250000 at tick 960 and an end at tick 1920, this adds 1 second and the return line
        // adds 0.5.
        seconds += double(t - tick) / division * tempo / 1e6;
        tick = t;
        tempo = us;
    }
    return seconds + double(lastTick - tick) / division * tempo / 1e6;
}

class MidiDecoder final : public Decoder {
public:
    // Taken down in reverse order of creation, since the player uses the synth and the synth uses
    // the settings. Each may be null after an open() that returned early.
    ~MidiDecoder() override {
        if (player_) {
            fluid_player_stop(player_);
            delete_fluid_player(player_);
        }
        if (synth_) delete_fluid_synth(synth_);
        if (settings_) delete_fluid_settings(settings_);
    }

    // Returns OK or an engine error code. Whatever was created before a failure is left to the
    // destructor.
    int open(const QString& path, const QString& soundFont) {
        // Read whole, as the player reads it; no MIDI file comes near the cap.
        constexpr qint64 kMaxMidiBytes = qint64(64) << 20;
        bool tooLarge = false;
        if (!readRegularFile(path, &data_, kMaxMidiBytes, &tooLarge))
            return tooLarge ? ERROR_FILEFORM : ERROR_FILEOPEN;
        // An RMID file carries a standard MIDI file in its data chunk.
        const qsizetype at = data_.indexOf("MThd");
        // Tested before the sound font, so a file that is not MIDI is reported as such even when
        // no sound font is set.
        if (at < 0) return ERROR_FILEFORM;
        data_ = data_.mid(at);
        if (soundFont.isEmpty()) return ERROR_NOTAVAIL;
        // A null function silences that level of FluidSynth's log, for the whole process and not
        // just for this synth.
        fluid_set_log_function(FLUID_PANIC, nullptr, nullptr);
        fluid_set_log_function(FLUID_ERR, nullptr, nullptr);
        fluid_set_log_function(FLUID_WARN, nullptr, nullptr);
        fluid_set_log_function(FLUID_INFO, nullptr, nullptr);
        fluid_set_log_function(FLUID_DBG, nullptr, nullptr);
        settings_ = new_fluid_settings();
        // Settings have to be in place before new_fluid_synth() reads them.
        fluid_settings_setnum(settings_, "synth.sample-rate", kMidiRate);
        // The player advances with the samples rendered instead of the system clock, so the song
        // can be rendered faster than real time or paused by not reading.
        fluid_settings_setstr(settings_, "player.timing-source", "sample");
        fluid_settings_setint(settings_, "synth.lock-memory", 0);
        synth_ = new_fluid_synth(settings_);
        if (!synth_) return ERROR_MEM;
        // The final 1 resets the presets, so that the MIDI channels take their instruments from
        // this font.
        if (fluid_synth_sfload(synth_, soundFont.toUtf8().constData(), 1) == FLUID_FAILED)
            return ERROR_NOTAVAIL;
        if (!restart()) return ERROR_FILEFORM;
        division_ = static_cast<int>(bigEndian(data_, 12, 2));
        // 0 stands for SMPTE time and makes seek() refuse every position but the start.
        if (division_ & 0x8000) division_ = 0;
        const double seconds = midiSeconds(data_);
        // 1.5 seconds become 66150 frames. When no time could be worked out, length_ stays -1.
        if (seconds > 0) length_ = static_cast<qint64>(seconds * kMidiRate);
        return OK;
    }

    int read(float* out, int frames) override {
        // Once the end is reached, reads keep returning 0 until seek() clears the flag.
        if (ended_) return 0;
        std::vector<float> left(static_cast<size_t>(frames)), right(static_cast<size_t>(frames));
        if (fluid_player_get_status(player_) == FLUID_PLAYER_DONE) {
            // The last notes ring out until the synth falls silent.
            if (fluid_synth_get_active_voice_count(synth_) == 0) {
                ended_ = true;
                return 0;
            }
        }
        // Both channels are rendered separately with a step of 1 and interleaved below. The block
        // is always full, padded by the synth with silence where nothing sounds.
        fluid_synth_write_float(synth_, frames, left.data(), 0, 1, right.data(), 0, 1);
        for (int i = 0; i < frames; ++i) {
            out[2 * i] = left[static_cast<size_t>(i)];
            out[2 * i + 1] = right[static_cast<size_t>(i)];
        }
        rendered_ += frames;
        return frames;
    }

    bool seek(qint64 frame) override {
        if (frame < 0) return false;
        // The start needs no tick arithmetic, so it works for every file, including those with
        // SMPTE time.
        if (frame == 0) {
            ended_ = false;
            rendered_ = 0;
            return restart();
        }
        const int tempo = fluid_player_get_midi_tempo(player_);
        if (division_ <= 0 || tempo <= 0) return false;
        // Frames to seconds to quarter notes to ticks: frame 88200 is 2 seconds, which at 500000
        // microseconds per quarter and a division of 480 is tick 1920.
        const int ticks =
            static_cast<int>(static_cast<double>(frame) / kMidiRate * 1e6 / tempo * division_);
        ended_ = false;
        rendered_ = frame;
        // A player that has reached its end is replaced by a fresh, playing one before the jump.
        if (fluid_player_get_status(player_) != FLUID_PLAYER_PLAYING && !restart()) return false;
        // Notes held at the old position would otherwise sound on, as the jump skips the events
        // that end them.
        fluid_synth_all_notes_off(synth_, -1);
        return fluid_player_seek(player_, ticks) == FLUID_OK;
    }

    qint64 lengthFrames() const override { return length_; }
    int rate() const override { return kMidiRate; }
    int channels() const override { return 2; }
    QString codec() const override { return QStringLiteral("midi"); }

private:
    // Starts the song from the beginning with a new player. The synth and its loaded sound font
    // are kept, so this does not read the font again.
    bool restart() {
        if (player_) {
            fluid_player_stop(player_);
            delete_fluid_player(player_);
            // Clears the notes and controller settings left by the previous run, after its player
            // is gone and can send no more events.
            fluid_synth_system_reset(synth_);
        }
        player_ = new_fluid_player(synth_);
        if (!player_) return false;
        if (fluid_player_add_mem(player_, data_.constData(), static_cast<size_t>(data_.size())) !=
            FLUID_OK)
            return false;
        return fluid_player_play(player_) == FLUID_OK;
    }

    fluid_settings_t* settings_ = nullptr;
    fluid_synth_t* synth_ = nullptr;
    fluid_player_t* player_ = nullptr;
    // Kept after open() because each restart() gives the whole file to a new player.
    QByteArray data_;
    int division_ = 0;
    qint64 length_ = -1;
    qint64 rendered_ = 0;
    bool ended_ = false;
};

}  // namespace

// Expects the extension without its dot, in any case: "MID" matches, ".mid" does not.
bool isMidiExtension(const QString& extension) {
    static const QStringList kMidi = {QStringLiteral("mid"), QStringLiteral("midi"),
                                      QStringLiteral("rmi"), QStringLiteral("kar")};
    return kMidi.contains(extension.toLower());
}

std::unique_ptr<Decoder> openMidiDecoder(const QString& path, const QString& soundFont,
                                         int* error) {
    auto decoder = std::make_unique<MidiDecoder>();
    const int code = decoder->open(path, soundFont);
    // Written on success too, as OK; the pointer may be null.
    if (error) *error = code;
    if (code != OK) return nullptr;
    return decoder;
}

}  // namespace kvl::audio
