#pragma once
// The audio engine: decoding, effects, mixing and output behind integer handles, flags, byte and
// second positions and attributes, the way the player's playback code drives its audio path.
//
// Linux facilities:
//  - decoding: FFmpeg (libavformat, libavcodec, libswresample) for every file that FFmpeg reads;
//  MIDI files (mid, midi, rmi, kar) through FluidSynth with Debian's General MIDI sound
//    font (/usr/share/sounds/sf2). A channel's samples are 32-bit floats at the file's own rate and
//    channel count; byte positions count 16-bit samples unless the channel was made with
//    SAMPLE_FLOAT, so positions in bytes and seconds convert exactly.
//  - network streams: http and https addresses, asked for by our own HTTP over FFmpeg's tcp and
//    tls with a download buffer and ICY metadata, on threads of their own (NetStream.h); a stream
//    that waits for data is ACTIVE_STALLED and plays silence.
//  - output devices ("device" role): 0 is "No sound", which consumes samples at real time;
//    1.. are the sound server's sinks through libpulse, over the one connection to the server that
//    the process keeps (OutputDevices.h). Device -1 is the default sink. The device opens its
//    playback stream when something first plays and lets it go once nothing has played for longer
//    than its buffer lasts; while nothing plays its output thread sleeps. A capture device
//    (installCaptureDevice) takes the default's place in tests and records what would have been
//    played.
//  - output devices ("output" role, fed by a callback, shared or exclusive): the sound server's
//    sinks for shared use, and ALSA "hw:" devices for exclusive use, opened directly. It runs from
//    OutputStart to OutputStop whatever plays; its stream is made by its first block.
//  - the mixer stream: a decoding stream of our own that sums its source channels, locking its own
//    source list; a source that runs dry is marked ended.
//  - effects: PARAMEQ is a peaking biquad of our own (bandwidth in semitones, gain in dB, the
//  centre
//    kept below the Nyquist frequency so a 16 kHz band works at 44.1 kHz); volume and pan are ours.
//    DSP functions (the attachment point for Winamp-style DSP modules and LADSPA effects) run on
//    the channel's float samples after the effects.
//
// Threads and locks:
//  - The user-interface thread makes every call, unless a call names another thread. Engine::
//    itemEnded is delivered on the engine object's thread by a queued call.
//  - Feeder threads, one per channel that an output consumes (a channel started with ChannelPlay,
//    a mixer source): each decodes its channel ahead into a ring of decoded frames, sized when the
//    channel is made, and sleeps until the output has taken half of it (or a seek or a stop wakes
//    it); only a network stream that waits for data is asked again on a short timer.
//  - Output threads: the device role's (renders the playing channels each block of 1024 frames;
//    sleeps while none plays, until ChannelPlay wakes it) and the output role's (calls the
//    OutputProc, which calls ChannelGetData on the mixer, which sums its sources). Real-time: they
//    take the frames their feeders decoded, run the effects, DSP, volume and format conversion,
//    and allocate nothing per block (the rings, the playing list, the mixer's and the converters'
//    buffers are sized before they start; the resampler sizes its own buffers in its first block
//    or two after a start or a seek). They never decode, never seek and never wait for a lock that
//    is held during a decode or a seek. Where a playing channel's feeder has not yet decoded the
//    next block (right after a start or a seek) the device's output waits for it a millisecond at
//    a time, up to a tenth of a second, rather than play a gap. The end of a channel posts one
//    queued call (once per item, not per block). Writing a block waits for room in the sound
//    server's buffer, under the connection's own lock, with no engine lock held.
//  - ChannelGetData on a channel that no output consumes decodes on the caller's thread.
//  - A capture device renders on the test's thread and fills the rings there first.
// Locks, in the order they are taken (a thread holding one takes only those below it):
//  1. a channel's decoder lock: its decoder and its feeder's control. Held by the feeder while it
//     decodes one stretch, by a seek while the decoder seeks, by ChannelGetData while it decodes
//     on the caller's thread, and by tag and length reads. Output threads never take it.
//  2. the device role's playing-list lock: the list of channels started with ChannelPlay. Held by
//     the device's output thread through a block; changed on the user-interface thread.
//  3. a channel's channel lock: state, position, ended, effects, DSP, volume, pan, the format
//     converter, the mixer link and the reading end of the ring. Held per block by the output
//     that consumes the channel, and briefly by every call that reads or changes those.
//  4. a mixer's source lock: the mixer's list of sources. Held by the output through a block while
//     it sums them (under the mixer's channel lock), briefly by adding and removing sources;
//     each source's channel lock is taken under it.
//  5. the engine lock: the maps of channels and effects, the handle counter, the configuration.
//     Held only briefly and never while another lock is taken under it.
// The ring's writing end belongs to whoever holds the decoder lock; its two positions are atomics.
// A channel is destroyed on the thread that frees it (StreamFree, Free), which first takes it off
// the playing list and its mixer; its feeder is joined there. Free the mixer after stopping the
// output that pulls it: a mixer freed while the output role's callback reads it may be destroyed
// on the output thread.
// What it cannot do: OptimFROG files (no decoder in Debian), DSD in DoP form (DSD is decoded to
// PCM), and more than one initialised output device of each role at a time.
#include <QByteArray>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace kvl::audio {

using Handle = quint32;  // 0 is never a valid handle

// Error codes, read with ErrorGetCode() after a call that failed.
enum Error : int {
    OK = 0,
    ERROR_MEM = 1,
    ERROR_FILEOPEN = 2,
    ERROR_DRIVER = 3,
    ERROR_HANDLE = 5,
    ERROR_FORMAT = 6,
    ERROR_POSITION = 7,
    ERROR_INIT = 8,
    ERROR_START = 9,
    ERROR_ALREADY = 14,
    ERROR_NOTAVAIL = 18,
    ERROR_ILLPARAM = 20,
    ERROR_DEVICE = 23,
    ERROR_NOPLAY = 24,
    ERROR_TIMEOUT = 40,
    ERROR_FILEFORM = 41,
    ERROR_CODEC = 44,
    ERROR_PROTOCOL = 48,  // an address of a protocol that network streams do not use
    ERROR_UNKNOWN = -1,
};

// Stream and channel flags.
enum Flags : quint32 {
    SAMPLE_FLOAT = 0x100,
    SAMPLE_SOFTWARE = 0x10,
    STREAM_DECODE = 0x200000,
    STREAM_AUTOFREE = 0x40000,
    STREAM_BLOCK = 0x100000,   // network streams: always the case here (no seeking)
    STREAM_STATUS = 0x800000,  // network streams: accepted; the headers are read with the tags
    MIXER_CHAN_DOWNMIX = 0x400000,
    UNICODE_PATH = 0x80000000,
};

enum ActiveState : int {
    ACTIVE_STOPPED = 0,
    ACTIVE_PLAYING = 1,
    ACTIVE_STALLED = 2,
    ACTIVE_PAUSED = 3
};
enum PositionMode : int { POS_BYTE = 0 };
enum Attribute : int { ATTRIB_FREQ = 1, ATTRIB_VOL = 2, ATTRIB_PAN = 3 };
enum FxType : int { FX_PARAMEQ = 7 };
enum Config : int {
    CONFIG_BUFFER = 0,
    CONFIG_UPDATEPERIOD = 1,
    CONFIG_NET_TIMEOUT = 11,   // ms for connecting and for each read of a network stream
    CONFIG_NET_BUFFER = 12,    // ms of a network stream kept in its download buffer
    CONFIG_NET_PREBUF = 15,    // percent of the buffer filled before StreamCreateURL returns
    CONFIG_NET_PLAYLIST = 21,  // 1: an address that gives a PLS or M3U playlist plays its entry
};
// CONFIG_NET_PROXY: "[login:password@]host:port"; nullptr: no proxy; "": the environment's.
enum ConfigPtr : int { CONFIG_NET_PROXY = 17 };
// Positions of a network stream's download, in bytes.
enum FilePos : int {
    FILEPOS_CURRENT = 0,    // read by the decoder so far
    FILEPOS_DOWNLOAD = 1,   // downloaded so far
    FILEPOS_END = 2,        // the length the server gave, else the size of the download buffer
    FILEPOS_START = 3,      // always 0
    FILEPOS_CONNECTED = 4,  // 1 while the download goes on, 0 when it has ended
    FILEPOS_BUFFER = 5,     // downloaded and not yet decoded
};
// Tag kinds of a network stream, each a list of 8-bit strings as the stream gave them.
enum TagType : int {
    TAG_OGG = 2,   // Ogg comments "KEY=value" of an Ogg stream
    TAG_HTTP = 3,  // plain HTTP response headers: not available (see NetStream.h)
    TAG_ICY = 4,   // the server's icy-* header lines
    TAG_META = 5,  // one string: the last ICY metadata block ("StreamTitle='...';")
};
enum DeviceFlags : quint32 {
    DEVICE_ENABLED = 1,
    DEVICE_DEFAULT = 2,
    DEVICE_INIT = 4,
    DEVICE_INPUT = 16,
    DEVICE_EXCLUSIVE = 32,  // an ALSA hw: device, for the exclusive output role only
};
enum OutputFlags : quint32 { OUTPUT_EXCLUSIVE = 1, OUTPUT_AUTOFORMAT = 2, OUTPUT_BUFFER = 4 };

struct DeviceInfo {
    QString name;    // what the user sees
    QString driver;  // the sink name or the ALSA device name
    quint32 flags = 0;
};

struct ChannelInfo {
    int freq = 0;
    int chans = 0;
    quint32 flags = 0;
    QString codec;  // FFmpeg's codec name, or "midi"
};

struct ParamEq {
    float fCenter = 8000.0f;   // Hz
    float fBandwidth = 12.0f;  // semitones
    float fGain = 0.0f;        // dB, -15 .. 15
};

struct OutputInfo {
    int freq = 0;
    int chans = 0;
    quint32 flags = 0;
};

// A DSP function: processes `frames` interleaved float frames of `chans` channels in place.
using DspProc = std::function<void(float* samples, int frames, int chans, int freq)>;
// The callback that feeds an output of the "output" role: fill `length` bytes of float samples,
// return the bytes given (0 on error: the output then plays silence).
using OutputProc = int (*)(void* buffer, int length, void* user);

// --- Errors and configuration ---
int ErrorGetCode();
bool SetConfig(int option, int value);
int GetConfig(int option);
// Text options: UTF-8 text, copied.
bool SetConfigPtr(int option, const char* value);

// --- "Device" role: the engine's own output of playing channels ---
bool GetDeviceInfo(int device, DeviceInfo* info);
bool Init(int device, int freq, quint32 flags);
bool Free();
bool SetDevice(int device);
int GetDevice();  // the initialised device, -1 when none

// --- Streams and channels ---
// Opens a file. An address is refused (ERROR_FILEOPEN) without a connection: addresses open
// with StreamCreateURL.
Handle StreamCreateFile(const QString& path, quint64 offset, quint64 length, quint32 flags);
// Opens a network stream (see NetStream.h) with the network options set at the time of the call.
// Blocks while it connects; cancel, when given, ends a call still connecting (watched only while
// the call runs), so a caller may open on a thread of its own and give up.
Handle StreamCreateURL(const QString& url, quint32 flags,
                       const std::atomic<bool>* cancel = nullptr);
// A FILEPOS_ value of a network stream; -1 on error (ERROR_NOTAVAIL for other streams).
qint64 StreamGetFilePosition(Handle handle, int mode);
bool StreamFree(Handle handle);
bool ChannelGetInfo(Handle handle, ChannelInfo* info);
bool ChannelPlay(Handle handle, bool restart);
bool ChannelStop(Handle handle);
bool ChannelPause(Handle handle);
int ChannelIsActive(Handle handle);
qint64 ChannelGetLength(Handle handle, int mode = POS_BYTE);    // -1 on error or unknown
qint64 ChannelGetPosition(Handle handle, int mode = POS_BYTE);  // -1 on error
bool ChannelSetPosition(Handle handle, qint64 pos, int mode = POS_BYTE);
double ChannelBytes2Seconds(Handle handle, qint64 bytes);  // negative on error
qint64 ChannelSeconds2Bytes(Handle handle, double seconds);
bool ChannelSetAttribute(Handle handle, int attribute, float value);
bool ChannelGetAttribute(Handle handle, int attribute, float* value);
// Reads decoded and processed samples of a decoding channel (or the mixer): float channels give
// floats, others 16-bit integers. Returns the bytes read, -1 on error or at the end.
int ChannelGetData(Handle handle, void* buffer, int length);
// Tags of a channel: FFmpeg's metadata as "key=value" lines (ICY titles included for streams).
QStringList ChannelGetTags(Handle handle);
// Tags of one kind (TAG_) of a network stream; nullopt when it has none of that kind.
std::optional<QList<QByteArray>> ChannelGetTags(Handle handle, int type);

// --- Effects and DSP ---
Handle ChannelSetFX(Handle handle, int type, int priority);
bool ChannelRemoveFX(Handle handle, Handle fx);
bool FXGetParameters(Handle fx, ParamEq* params);
bool FXSetParameters(Handle fx, const ParamEq& params);
Handle ChannelSetDSP(Handle handle, DspProc proc, int priority);
bool ChannelRemoveDSP(Handle handle, Handle dsp);

// --- The mixer stream ---
Handle MixerStreamCreate(int freq, int chans, quint32 flags);
bool MixerStreamAddChannel(Handle mixer, Handle channel, quint32 flags);
bool MixerChannelRemove(Handle channel);

// --- "Output" role: an output pulled by a callback (shared: sinks; exclusive: ALSA hw:) ---
bool OutputGetDeviceInfo(int device, DeviceInfo* info);
bool OutputInit(int device, int freq, int chans, quint32 flags, float buffer, float period,
                OutputProc proc, void* user);
bool OutputGetInfo(OutputInfo* info);
bool OutputStart();
bool OutputStop(bool reset);
bool OutputIsStarted();
bool OutputFree();

// --- Test support: a capture device records what would have been played ---
// While installed, the default device of both roles (-1) opens the capture device, which has no
// clock of its own: the test pulls samples with render(). Recorded samples are stereo floats at the
// rate the output was initialised with.
class CaptureDevice {
public:
    virtual ~CaptureDevice() = default;
    // Renders `frames` frames from whatever plays now and appends them to the recording.
    virtual void render(int frames) = 0;
    virtual std::vector<float> takeRecording() = 0;
    virtual int rate() const = 0;
    virtual int channels() const = 0;
};
// Installs the capture device (nullptr removes it). The returned object lives until removed.
CaptureDevice* installCaptureDevice(bool install);

// The engine's signal source. Lives in the thread that first calls the engine (the UI thread).
class Engine : public QObject {
    Q_OBJECT
public:
    static Engine* instance();
signals:
    // A playing channel (or a mixer source) reached its end.
    void itemEnded(quint32 handle);
};

// The General MIDI sound font used for MIDI files; empty when none is installed.
QString soundFontPath();

}  // namespace kvl::audio
