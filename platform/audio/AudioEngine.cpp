#include "platform/audio/AudioEngine.h"

#include <pthread.h>

#include <QFileInfo>
#include <QMetaObject>
#include <algorithm>
#include <condition_variable>
#include <cstring>
#include <limits>
#include <map>
#include <mutex>
#include <thread>

#include "platform/audio/Decoder.h"
#include "platform/audio/NetStream.h"
#include "platform/audio/OutputDevices.h"
#include "platform/audio/PeakingFilter.h"
#include "platform/core/Paths.h"

extern "C" {
#include <libavutil/channel_layout.h>
#include <libswresample/swresample.h>
}

namespace kvl::audio {
namespace {

thread_local int lastError = OK;

bool fail(int code) {
    lastError = code;
    return false;
}
bool succeed() {
    lastError = OK;
    return true;
}

constexpr int kBlockFrames = 1024;
// Frames a mixer sums at a time; a longer read is summed in turns.
constexpr int kMixFrames = 1024;
// Decoded frames a channel keeps ready for the output: about a third of a second at 44.1 kHz.
constexpr int kRingFrames = 16384;
// Frames a feeder decodes at a time.
constexpr int kFeedFrames = 2048;

struct FxSlot {
    Handle handle = 0;
    int priority = 0;
    ParamEq params;
    PeakingFilter filter;
};

struct DspSlot {
    Handle handle = 0;
    int priority = 0;
    DspProc proc;
};

class Channel;
using ChannelPtr = std::shared_ptr<Channel>;

// Converts a channel's frames to the rate and channel count of whatever consumes them (an output
// or a mixer); a plain copy when the formats agree. prepare() makes the converter and sizes its
// buffers before the output uses it, so a block allocates nothing; the resampler itself sizes its
// own buffers in its first conversion or two after prepare() or reset().
class FormatConverter {
public:
    ~FormatConverter() { swr_free(&swr_); }
    void prepare(int inRate, int inChans, int outRate, int outChans) {
        if (inRate == outRate && inChans == outChans) return;
        if (!swr_ || outRate_ != outRate || outChans_ != outChans)
            makeResampler(inRate, inChans, outRate, outChans);
        const size_t most = static_cast<size_t>(std::max(kBlockFrames, kMixFrames));
        in_.reserve((most * static_cast<size_t>(inRate) / static_cast<size_t>(outRate) + 64) *
                    static_cast<size_t>(inChans));
        carry_.reserve((4 * most + 1024) * static_cast<size_t>(outChans));
    }
    // Forgets what was converted and not yet taken (after a seek or a restart).
    void reset() {
        if (swr_) swr_init(swr_);
        carry_.clear();
        flushed_ = false;
    }
    int pull(Channel& channel, float* out, int frames, int outRate, int outChans);

private:
    bool makeResampler(int inRate, int inChans, int outRate, int outChans) {
        swr_free(&swr_);
        AVChannelLayout inLayout, outLayout;
        av_channel_layout_default(&inLayout, inChans);
        av_channel_layout_default(&outLayout, outChans);
        if (swr_alloc_set_opts2(&swr_, &outLayout, AV_SAMPLE_FMT_FLT, outRate, &inLayout,
                                AV_SAMPLE_FMT_FLT, inRate, 0, nullptr) < 0 ||
            swr_init(swr_) < 0) {
            swr_free(&swr_);
            return false;
        }
        outRate_ = outRate;
        outChans_ = outChans;
        return true;
    }

    SwrContext* swr_ = nullptr;
    int outRate_ = 0, outChans_ = 0;
    std::vector<float> in_;
    std::vector<float> carry_;
    bool flushed_ = false;
};

// Decoded frames on their way from a channel's decoder to the output: one writer at a time (whoever
// holds the channel's decoder lock) and one reader at a time (under the channel lock). Sized once
// when the channel is made; the two positions are atomics, so neither side waits for the other.
class FrameRing {
public:
    void allocate(int frames, int chans) {
        chans_ = chans;
        capacity_ = frames;
        data_.assign(static_cast<size_t>(frames) * static_cast<size_t>(chans), 0.0f);
    }
    int readable() const {
        return static_cast<int>(written_.load(std::memory_order_acquire) -
                                read_.load(std::memory_order_relaxed));
    }
    int writable() const {
        return capacity_ - static_cast<int>(written_.load(std::memory_order_relaxed) -
                                            read_.load(std::memory_order_acquire));
    }
    // Reader: takes up to `frames` frames.
    int read(float* out, int frames) {
        const int n = std::min(frames, readable());
        const quint64 at = read_.load(std::memory_order_relaxed);
        for (int done = 0; done < n;) {
            const int from = static_cast<int>((at + static_cast<quint64>(done)) %
                                              static_cast<quint64>(capacity_));
            const int run = std::min(n - done, capacity_ - from);
            std::copy_n(data_.data() + static_cast<size_t>(from) * chans_,
                        static_cast<size_t>(run) * chans_,
                        out + static_cast<size_t>(done) * chans_);
            done += run;
        }
        read_.store(at + static_cast<quint64>(n), std::memory_order_release);
        return n;
    }
    // Writer: the longest free stretch that does not wrap, to decode into; then commit() what was
    // written there.
    float* writeSpan(int* frames) {
        const quint64 at = written_.load(std::memory_order_relaxed);
        const int from = static_cast<int>(at % static_cast<quint64>(capacity_));
        *frames = std::min(writable(), capacity_ - from);
        return data_.data() + static_cast<size_t>(from) * chans_;
    }
    void commit(int frames) {
        written_.store(written_.load(std::memory_order_relaxed) + static_cast<quint64>(frames),
                       std::memory_order_release);
    }
    // Drops every frame; only while the writer is held off (its lock is taken).
    void clear() {
        read_.store(written_.load(std::memory_order_acquire), std::memory_order_release);
    }
    int capacity() const { return capacity_; }

private:
    std::vector<float> data_;
    int capacity_ = 0;
    int chans_ = 0;
    std::atomic<quint64> written_{0};
    std::atomic<quint64> read_{0};
};

void notifyEnded(Handle handle, bool autoFree);

class Channel {
public:
    ~Channel() { stopFeeding(); }

    // --- Under `mutex` (the channel lock): what the output reads and writes per block ---
    std::mutex mutex;
    Handle handle = 0;  // set once, before the channel is shared
    quint32 flags = 0;  // set once
    int rate = 0;       // set once
    int chans = 0;      // set once
    QString codec;      // set once
    int state = ACTIVE_STOPPED;
    bool ended = false;   // the output has taken the last frame
    bool fed = false;     // a feeder thread decodes ahead into `ring`
    qint64 position = 0;  // frames delivered
    float volume = 1.0f;
    float pan = 0.0f;
    std::vector<FxSlot> fx;
    std::vector<DspSlot> dsp;
    FormatConverter toConsumer;
    std::weak_ptr<Channel> mixer;  // the mixer this channel feeds, if any

    // --- Under `decoderMutex` (the decoder lock): the decoder and the feeder's control ---
    std::mutex decoderMutex;
    std::unique_ptr<Decoder> decoder;  // none for a mixer
    std::condition_variable feederWake;
    bool feederStop = false;

    // --- Written under the decoder lock, read anywhere ---
    FrameRing ring;
    std::atomic<bool> sourceEnded{false};    // the decoder gave its last frame into the ring
    std::atomic<bool> sourceWaiting{false};  // the decoder waits for data (a network stream)
    std::atomic<bool> seeking{false};        // a seek holds the decoder lock

    // --- A mixer's sources, under `sourcesMutex` ---
    bool isMixer = false;  // set once
    std::mutex sourcesMutex;
    std::vector<ChannelPtr> sources;

    bool isDecoding() const { return (flags & STREAM_DECODE) != 0; }
    int bytesPerFrame() const { return chans * ((flags & SAMPLE_FLOAT) ? 4 : 2); }

    // Decodes into the ring, at most `most` frames (decoder lock held). Returns the frames added.
    int produce(int most) {
        int room = 0;
        float* span = ring.writeSpan(&room);
        room = std::min(room, most);
        if (room <= 0 || sourceEnded.load(std::memory_order_relaxed)) return 0;
        const int got = std::max(decoder->read(span, room), 0);
        ring.commit(got);
        const bool waiting = got < room && decoder->waiting();
        sourceWaiting.store(waiting, std::memory_order_release);
        if (got < room && !waiting) sourceEnded.store(true, std::memory_order_release);
        return got;
    }
    // Fills the ring as far as it goes now (decoder lock held).
    void fill() {
        while (produce(kFeedFrames) > 0) {
        }
    }

    // Starts the thread that keeps the ring filled (user-interface thread).
    void startFeeding() {
        {
            std::lock_guard lock(mutex);
            if (fed || !decoder) return;
            fed = true;
        }
        feederStop = false;
        feeder_ = std::thread([this] { feed(); });
    }
    // Stops it; the frames in the ring stay and are taken first (user-interface thread).
    void stopFeeding() {
        if (!feeder_.joinable()) return;
        {
            std::lock_guard lock(decoderMutex);
            feederStop = true;
        }
        feederWake.notify_all();
        feeder_.join();
        std::lock_guard lock(mutex);
        fed = false;
    }

    // Produces up to `frames` processed frames in the channel's own format (channel lock held;
    // for a channel without a feeder, the decoder lock too).
    int readProcessed(float* out, int frames) {
        int got = 0;
        if (isMixer) {
            got = mixSources(out, frames);
        } else if (!ended) {
            const bool sourceDone = sourceEnded.load(std::memory_order_acquire);
            got = ring.read(out, frames);
            if (!fed && got < frames && !sourceDone) {
                // Read on the caller's thread, straight from the decoder.
                const int more = std::max(
                    decoder->read(out + static_cast<size_t>(got) * chans, frames - got), 0);
                const bool waiting = got + more < frames && decoder->waiting();
                sourceWaiting.store(waiting, std::memory_order_release);
                if (got + more < frames && !waiting) ended = true;
                got += more;
            } else if (got < frames && sourceDone && ring.readable() == 0) {
                ended = true;
            }
            // A network stream that waits for data has not ended: it plays on when data comes.
            if (fed && ring.readable() < ring.capacity() / 2) feederWake.notify_one();
        }
        if (got <= 0) return 0;
        if (!chain_.empty()) {
            PeakingFilter::processChain(chain_.data(), static_cast<int>(chain_.size()), out, got,
                                        chans);
        }
        for (DspSlot& slot : dsp) {
            if (slot.proc) slot.proc(out, got, chans, rate);
        }
        applyVolume(out, got);
        position += got;
        return got;
    }

    // Whether the output would outrun the feeder: the channel plays, its decoder has more to give
    // and is not waiting for data, and the ring holds less than a block of `frames` at outRate
    // needs (channel lock held). The output then waits rather than play a gap.
    bool decodingBehind(int frames, int outRate) const {
        if (!fed || ended || state != ACTIVE_PLAYING) return false;
        if (sourceEnded.load(std::memory_order_acquire) ||
            sourceWaiting.load(std::memory_order_acquire))
            return false;
        const qint64 needed = qint64(frames) * rate / std::max(outRate, 1) + 1;
        return ring.readable() < needed;
    }

    // The equalizer chain in the order of `fx`; made again whenever `fx` changes (channel lock).
    void rebuildChain() {
        chain_.clear();
        for (FxSlot& slot : fx) chain_.push_back(&slot.filter);
    }
    // A mixer's scratch for one source's frames, sized when the mixer is made.
    void sizeMixBuffer() { mixBlock_.assign(static_cast<size_t>(kMixFrames) * chans, 0.0f); }

private:
    std::vector<PeakingFilter*> chain_;
    std::vector<float> mixBlock_;
    std::thread feeder_;

    // The feeder thread: keeps the ring filled while there is room, sleeps otherwise. It holds the
    // decoder lock only while it decodes.
    void feed() {
        pthread_setname_np(pthread_self(), "kvl-feeder");
        std::unique_lock lock(decoderMutex);
        while (!feederStop) {
            if (!sourceEnded.load(std::memory_order_relaxed) && ring.writable() >= kFeedFrames) {
                if (produce(kFeedFrames) > 0) continue;
            }
            // Woken by the output when the ring runs half empty, by a seek, or to stop: a file
            // that plays wakes it about five times a second, on no clock of its own. A network
            // stream that waits for data is asked again after a short while.
            if (sourceWaiting.load(std::memory_order_acquire)) {
                feederWake.wait_for(lock, std::chrono::milliseconds(20));
            } else {
                feederWake.wait(lock);
            }
        }
    }

    void applyVolume(float* out, int frames) const {
        if (chans == 2) {
            const float left = volume * std::min(1.0f, 1.0f - pan);
            const float right = volume * std::min(1.0f, 1.0f + pan);
            if (left == 1.0f && right == 1.0f) return;
            for (int i = 0; i < frames; ++i) {
                out[2 * i] *= left;
                out[2 * i + 1] *= right;
            }
        } else if (volume != 1.0f) {
            for (int i = 0; i < frames * chans; ++i) out[i] *= volume;
        }
    }

    // A mixer always gives the frames asked for: silence where no source plays.
    int mixSources(float* out, int frames) {
        std::fill(out, out + static_cast<size_t>(frames) * chans, 0.0f);
        std::lock_guard sourcesLock(sourcesMutex);
        for (int at = 0; at < frames; at += kMixFrames) {
            const int n = std::min(kMixFrames, frames - at);
            float* part = out + static_cast<size_t>(at) * chans;
            for (const ChannelPtr& source : sources) {
                std::lock_guard lock(source->mutex);
                if (source->state != ACTIVE_PLAYING) continue;
                const int got = source->toConsumer.pull(*source, mixBlock_.data(), n, rate, chans);
                for (size_t i = 0; i < static_cast<size_t>(got) * chans; ++i)
                    part[i] += mixBlock_[i];
                if (got < n && source->ended) {
                    source->state = ACTIVE_STOPPED;
                    notifyEnded(source->handle, false);
                }
            }
        }
        return frames;
    }
};

int FormatConverter::pull(Channel& channel, float* out, int frames, int outRate, int outChans) {
    if (channel.rate == outRate && channel.chans == outChans)
        return channel.readProcessed(out, frames);
    // Made by prepare() before the output starts; made here only if that was missed.
    if ((!swr_ || outRate_ != outRate || outChans_ != outChans) &&
        !makeResampler(channel.rate, channel.chans, outRate, outChans)) {
        return 0;
    }
    while (carry_.size() < static_cast<size_t>(frames) * outChans && !flushed_) {
        const int missing = frames - static_cast<int>(carry_.size() / outChans);
        const int wantIn =
            static_cast<int>(static_cast<qint64>(missing) * channel.rate / outRate) + 16;
        in_.resize(static_cast<size_t>(wantIn) * channel.chans);
        const int got = channel.readProcessed(in_.data(), wantIn);
        const int capacity = swr_get_out_samples(swr_, got) + 16;
        const size_t at = carry_.size();
        carry_.resize(at + static_cast<size_t>(capacity) * outChans);
        auto* dst = reinterpret_cast<uint8_t*>(carry_.data() + at);
        const auto* src = reinterpret_cast<const uint8_t*>(in_.data());
        if (got <= 0 && !channel.ended) {  // waiting for data: nothing to flush yet
            carry_.resize(at);
            break;
        }
        const int made = swr_convert(swr_, &dst, capacity, got > 0 ? &src : nullptr, got);
        carry_.resize(at + static_cast<size_t>(std::max(made, 0)) * outChans);
        if (got <= 0) flushed_ = true;
    }
    const int give = std::min(frames, static_cast<int>(carry_.size() / outChans));
    std::copy_n(carry_.begin(), static_cast<size_t>(give) * outChans, out);
    carry_.erase(carry_.begin(), carry_.begin() + static_cast<std::ptrdiff_t>(give) * outChans);
    return give;
}

// --- Engine state ---

std::mutex gMutex;  // guards the maps below
std::map<Handle, ChannelPtr> gChannels;
std::map<Handle, Handle> gEffectOwner;  // effect or DSP handle -> channel handle
Handle gNextHandle = 1;
int gBufferMs = 500;
int gUpdatePeriodMs = 100;
NetConfig gNet;  // guarded by gMutex: streams are opened on other threads too

Handle newHandle() {
    return gNextHandle++;
}

ChannelPtr findChannel(Handle handle) {
    std::lock_guard lock(gMutex);
    auto it = gChannels.find(handle);
    return it == gChannels.end() ? nullptr : it->second;
}

class CaptureImpl;
CaptureImpl* gCapture = nullptr;

// The "device" role: one initialised device that plays every channel started with ChannelPlay.
struct DeviceRole {
    bool initialised = false;
    int device = -1;
    int rate = 44100;
    int chans = 2;
    bool captured = false;
    std::unique_ptr<OutputThread> thread;
    // The channels started with ChannelPlay, which the output walks each block. Changed on the
    // user-interface thread under playingMutex; its room is reserved ahead, so the output never
    // holds the last reference of a channel and never sees the list grow.
    std::mutex playingMutex;
    std::vector<Channel*> playing;
    std::vector<float> block;  // one channel's frames of a block, sized at Init
} gDevice;

// The "output" role: an output pulled by the caller's callback.
struct OutputRole {
    bool initialised = false;
    bool started = false;
    bool captured = false;
    int rate = 44100;
    int chans = 2;
    quint32 flags = 0;
    OutputProc proc = nullptr;
    void* user = nullptr;
    std::unique_ptr<OutputThread> thread;
} gOutput;

// One block of the device role (frames <= kBlockFrames): the sum of the playing channels. Idle when
// no channel plays; not ready (nothing rendered) when mayWait and a playing channel's feeder has
// not yet decoded the block, as right after a start or a seek.
Rendered renderDevice(float* out, int frames, bool mayWait) {
    const int chans = gDevice.chans;
    float* block = gDevice.block.data();
    std::lock_guard playingLock(gDevice.playingMutex);
    bool anyPlaying = false;
    for (Channel* channel : gDevice.playing) {
        std::lock_guard lock(channel->mutex);
        if (channel->state != ACTIVE_PLAYING) continue;
        anyPlaying = true;
        if (mayWait && channel->decodingBehind(frames, gDevice.rate)) return Rendered::NotReady;
    }
    if (!anyPlaying) return Rendered::Idle;
    std::fill(out, out + static_cast<size_t>(frames) * chans, 0.0f);
    for (Channel* channel : gDevice.playing) {
        std::lock_guard lock(channel->mutex);
        if (channel->state != ACTIVE_PLAYING) continue;
        const int got = channel->toConsumer.pull(*channel, block, frames, gDevice.rate, chans);
        for (size_t i = 0; i < static_cast<size_t>(got) * chans; ++i) out[i] += block[i];
        if (got < frames && channel->ended) {
            channel->state = ACTIVE_STOPPED;
            notifyEnded(channel->handle, (channel->flags & STREAM_AUTOFREE) != 0);
        }
    }
    return Rendered::Block;
}

// One block of the output role. It runs from its start to its stop, whatever plays: the caller
// stops and starts it as a whole for pause and stop.
Rendered renderOutput(float* out, int frames, bool) {
    const int bytes = frames * gOutput.chans * static_cast<int>(sizeof(float));
    int given = gOutput.proc ? gOutput.proc(out, bytes, gOutput.user) : 0;
    given = std::clamp(given, 0, bytes);
    std::memset(reinterpret_cast<char*>(out) + given, 0, static_cast<size_t>(bytes - given));
    return Rendered::Block;
}

class CaptureImpl final : public CaptureDevice {
public:
    // Renders in blocks, as the output thread does. The capture has no clock: before each block
    // the channels' decoders fill their rings on this thread, so what is recorded does not depend
    // on how far the feeder threads got. A channel in the middle of a seek is not waited for.
    void render(int frames) override {
        std::vector<float> block(static_cast<size_t>(kBlockFrames) * channels());
        for (int at = 0; at < frames; at += kBlockFrames) {
            const int n = std::min(kBlockFrames, frames - at);
            fillRings();
            std::fill(block.begin(), block.end(), 0.0f);
            if (gOutput.captured && gOutput.started) {
                renderOutput(block.data(), n, false);
            } else if (gDevice.captured) {
                renderDevice(block.data(), n, false);
            }
            recording_.insert(recording_.end(), block.begin(),
                              block.begin() + static_cast<std::ptrdiff_t>(n) * channels());
        }
    }
    std::vector<float> takeRecording() override { return std::exchange(recording_, {}); }
    int rate() const override { return gOutput.captured ? gOutput.rate : gDevice.rate; }
    int channels() const override { return gOutput.captured ? gOutput.chans : gDevice.chans; }

private:
    static void fillRings();
    std::vector<float> recording_;
};

void notifyEnded(Handle handle, bool autoFree) {
    Engine* engine = Engine::instance();
    QMetaObject::invokeMethod(
        engine,
        [engine, handle, autoFree] {
            if (autoFree) StreamFree(handle);
            emit engine->itemEnded(handle);
        },
        Qt::QueuedConnection);
}

void CaptureImpl::fillRings() {
    std::vector<ChannelPtr> all;
    {
        std::lock_guard lock(gMutex);
        for (auto& [handle, channel] : gChannels) all.push_back(channel);
    }
    for (const ChannelPtr& channel : all) {
        bool fed;
        {
            std::lock_guard lock(channel->mutex);
            fed = channel->fed;
        }
        if (!fed || channel->seeking) continue;
        std::lock_guard lock(channel->decoderMutex);
        channel->fill();
    }
}

Handle addChannel(const ChannelPtr& channel) {
    std::lock_guard lock(gMutex);
    channel->handle = newHandle();
    gChannels[channel->handle] = channel;
    return channel->handle;
}

Handle createStream(std::unique_ptr<Decoder> decoder, int error, quint32 flags) {
    if (!decoder) {
        lastError = error;
        return 0;
    }
    decoder = wrapDecoderForTests(std::move(decoder));
    auto channel = std::make_shared<Channel>();
    channel->flags = flags;
    channel->rate = decoder->rate();
    channel->chans = decoder->channels();
    channel->codec = decoder->codec();
    channel->decoder = std::move(decoder);
    channel->ring.allocate(kRingFrames, channel->chans);
    lastError = OK;
    return addChannel(channel);
}

void detachFromMixer(const ChannelPtr& channel) {
    if (ChannelPtr mixer = channel->mixer.lock()) {
        std::lock_guard lock(mixer->sourcesMutex);
        std::erase(mixer->sources, channel);
    }
    channel->mixer.reset();
}

// Takes a channel off the device role's playing list, so the output no longer sees it.
void stopPlayingOnDevice(Channel* channel) {
    std::lock_guard lock(gDevice.playingMutex);
    std::erase(gDevice.playing, channel);
}

// Moves a channel's decoder to a frame, without holding the channel lock while the decoder seeks:
// the output goes on with the other channels (and with what this one has decoded already)
// meanwhile. On success the frames decoded before the seek are dropped and the position is the new
// frame.
bool seekChannel(Channel& c, qint64 frame) {
    c.seeking = true;
    bool ok;
    {
        std::lock_guard decoderLock(c.decoderMutex);
        ok = c.decoder->seek(frame);
        if (ok) {
            std::lock_guard lock(c.mutex);
            c.ring.clear();
            c.sourceEnded = false;
            c.sourceWaiting = false;
            c.position = frame;
            c.ended = false;
            c.toConsumer.reset();
        }
    }
    c.seeking = false;
    c.feederWake.notify_all();
    return ok;
}

void freeAllChannels() {
    std::vector<ChannelPtr> all;
    {
        std::lock_guard lock(gMutex);
        for (auto& [h, c] : gChannels) all.push_back(c);
        gChannels.clear();
        gEffectOwner.clear();
    }
    {
        std::lock_guard lock(gDevice.playingMutex);
        gDevice.playing.clear();
    }
    for (const ChannelPtr& c : all) {
        std::lock_guard lock(c->sourcesMutex);
        c->sources.clear();
    }
}

std::vector<SinkDescription> outputRoleDevices() {
    std::vector<SinkDescription> devices = listPulseSinks();
    const size_t shared = devices.size();
    for (SinkDescription& d : listAlsaHardware()) devices.push_back(d);
    for (size_t i = shared; i < devices.size(); ++i) devices[i].isDefault = false;
    return devices;
}

}  // namespace

Engine* Engine::instance() {
    static Engine* engine = new Engine();
    return engine;
}

QString soundFontPath() {
    for (const char* path :
         {"/usr/share/sounds/sf2/FluidR3_GM.sf2", "/usr/share/sounds/sf2/default-GM.sf2",
          "/usr/share/sounds/sf3/default-GM.sf3"}) {
        if (QFileInfo::exists(QString::fromLatin1(path))) return QString::fromLatin1(path);
    }
    return {};
}

int ErrorGetCode() {
    return lastError;
}

bool SetConfig(int option, int value) {
    std::lock_guard lock(gMutex);
    switch (option) {
        case CONFIG_BUFFER:
            gBufferMs = std::clamp(value, 10, 5000);
            break;
        case CONFIG_UPDATEPERIOD:
            gUpdatePeriodMs = std::clamp(value, 0, 100);
            break;
        case CONFIG_NET_TIMEOUT:
            gNet.timeoutMs = std::max(value, 0);
            break;
        case CONFIG_NET_BUFFER:
            gNet.bufferMs = std::max(value, 0);
            break;
        case CONFIG_NET_PREBUF:
            gNet.prebufPercent = std::clamp(value, 0, 100);
            break;
        case CONFIG_NET_PLAYLIST:
            gNet.followPlaylists = value != 0;
            break;
        default:
            return fail(ERROR_ILLPARAM);
    }
    return succeed();
}

int GetConfig(int option) {
    std::lock_guard lock(gMutex);
    lastError = OK;
    switch (option) {
        case CONFIG_BUFFER:
            return gBufferMs;
        case CONFIG_UPDATEPERIOD:
            return gUpdatePeriodMs;
        case CONFIG_NET_TIMEOUT:
            return gNet.timeoutMs;
        case CONFIG_NET_BUFFER:
            return gNet.bufferMs;
        case CONFIG_NET_PREBUF:
            return gNet.prebufPercent;
        case CONFIG_NET_PLAYLIST:
            return gNet.followPlaylists ? 1 : 0;
        default:
            lastError = ERROR_ILLPARAM;
            return -1;
    }
}

bool SetConfigPtr(int option, const char* value) {
    if (option != CONFIG_NET_PROXY) return fail(ERROR_ILLPARAM);
    std::lock_guard lock(gMutex);
    if (!value) {
        gNet.proxyMode = NetConfig::Proxy::None;
        gNet.proxy.clear();
    } else if (!*value) {
        gNet.proxyMode = NetConfig::Proxy::Environment;
        gNet.proxy.clear();
    } else {
        gNet.proxyMode = NetConfig::Proxy::Given;
        gNet.proxy = QString::fromUtf8(value);
    }
    return succeed();
}

// --- Device role ---

bool GetDeviceInfo(int device, DeviceInfo* info) {
    if (device < 0) return fail(ERROR_DEVICE);
    DeviceInfo d;
    if (device == 0) {
        d.name = QStringLiteral("No sound");
        d.driver = QString();
        d.flags = DEVICE_ENABLED;
    } else {
        const std::vector<SinkDescription> sinks = listPulseSinks();
        if (device > static_cast<int>(sinks.size())) return fail(ERROR_DEVICE);
        const SinkDescription& s = sinks[static_cast<size_t>(device - 1)];
        d.name = s.name;
        d.driver = s.driver;
        d.flags = DEVICE_ENABLED | (s.isDefault ? DEVICE_DEFAULT : 0u);
    }
    if (gDevice.initialised && gDevice.device == device) d.flags |= DEVICE_INIT;
    if (info) *info = d;
    return succeed();
}

bool Init(int device, int freq, quint32) {
    Engine::instance();
    if (gDevice.initialised) return fail(ERROR_ALREADY);
    gDevice.rate = freq > 0 ? freq : 44100;
    gDevice.chans = 2;
    gDevice.captured = false;
    gDevice.block.assign(static_cast<size_t>(kBlockFrames) * gDevice.chans, 0.0f);
    gDevice.playing.reserve(64);
    std::unique_ptr<Sink> sink;
    int number = device;
    if (device == -1 && gCapture) {
        gDevice.captured = true;
    } else if (device == 0) {
        sink = makeNullSink();
    } else if (device == -1) {
        const std::vector<SinkDescription> sinks = listPulseSinks();
        if (sinks.empty()) return fail(ERROR_DEVICE);
        number = 1;
        for (size_t i = 0; i < sinks.size(); ++i) {
            if (sinks[i].isDefault) number = static_cast<int>(i) + 1;
        }
        sink = makePulseSink(sinks[static_cast<size_t>(number - 1)].driver);
    } else {
        DeviceInfo info;
        if (!GetDeviceInfo(device, &info)) return fail(ERROR_DEVICE);
        sink = makePulseSink(info.driver);
    }
    if (sink) {
        if (!sink->open(gDevice.rate, gDevice.chans, gBufferMs)) return fail(ERROR_DRIVER);
        // Once nothing has played for longer than the buffer lasts, the device lets its stream go.
        gDevice.thread = std::make_unique<OutputThread>(std::move(sink), renderDevice, kBlockFrames,
                                                        gBufferMs + 500);
        gDevice.thread->start();
    }
    gDevice.device = number;
    gDevice.initialised = true;
    return succeed();
}

bool Free() {
    if (!gDevice.initialised) return fail(ERROR_INIT);
    if (gDevice.thread) gDevice.thread->stop();
    gDevice.thread.reset();
    gDevice.initialised = false;
    gDevice.captured = false;
    gDevice.device = -1;
    freeAllChannels();
    return succeed();
}

bool SetDevice(int device) {
    if (!gDevice.initialised) return fail(ERROR_INIT);
    if (device != gDevice.device && !(device == -1 && gDevice.captured)) return fail(ERROR_DEVICE);
    return succeed();
}

int GetDevice() {
    return gDevice.initialised ? gDevice.device : -1;
}

// --- Streams ---

Handle StreamCreateFile(const QString& path, quint64, quint64, quint32 flags) {
    Engine::instance();
    if (!gDevice.initialised) {
        lastError = ERROR_INIT;
        return 0;
    }
    int error = OK;
    std::unique_ptr<Decoder> decoder = isMidiExtension(GetFileExtension(path))
                                           ? openMidiDecoder(path, soundFontPath(), &error)
                                           : openFfmpegDecoder(path, &error);
    return createStream(std::move(decoder), error, flags);
}

Handle StreamCreateURL(const QString& url, quint32 flags, const std::atomic<bool>* cancel) {
    NetConfig config;
    {
        std::lock_guard lock(gMutex);
        if (!gDevice.initialised) {
            lastError = ERROR_INIT;
            return 0;
        }
        config = gNet;
    }
    int error = OK;
    std::unique_ptr<Decoder> decoder = openNetDecoder(url, config, cancel, &error);
    return createStream(std::move(decoder), error, flags);
}

qint64 StreamGetFilePosition(Handle handle, int mode) {
    ChannelPtr c = findChannel(handle);
    // The decoder of a channel never changes, and a network stream's state locks itself.
    const NetworkState* net = c && c->decoder ? c->decoder->network() : nullptr;
    const qint64 position = net ? net->filePosition(mode) : -1;
    lastError = !c ? ERROR_HANDLE : position < 0 ? ERROR_NOTAVAIL : OK;
    return position;
}

bool StreamFree(Handle handle) {
    ChannelPtr channel;
    {
        std::lock_guard lock(gMutex);
        auto it = gChannels.find(handle);
        if (it == gChannels.end()) return fail(ERROR_HANDLE);
        channel = it->second;
        gChannels.erase(it);
        std::erase_if(gEffectOwner, [handle](const auto& e) { return e.second == handle; });
    }
    stopPlayingOnDevice(channel.get());
    detachFromMixer(channel);
    if (channel->isMixer) {
        std::lock_guard lock(channel->sourcesMutex);
        for (const ChannelPtr& s : channel->sources) s->mixer.reset();
        channel->sources.clear();
    }
    return succeed();  // the channel goes here, on this thread, with its feeder
}

bool ChannelGetInfo(Handle handle, ChannelInfo* info) {
    ChannelPtr c = findChannel(handle);
    if (!c) return fail(ERROR_HANDLE);
    if (info) *info = ChannelInfo{c->rate, c->chans, c->flags, c->codec};
    return succeed();
}

bool ChannelPlay(Handle handle, bool restart) {
    ChannelPtr c = findChannel(handle);
    if (!c) return fail(ERROR_HANDLE);
    if (c->isDecoding() || c->isMixer) return fail(ERROR_NOTAVAIL);
    bool again;
    {
        std::lock_guard lock(c->mutex);
        again = restart || c->ended;
    }
    if (again && !seekChannel(*c, 0)) {
        if (restart) return fail(ERROR_POSITION);
        std::lock_guard lock(c->mutex);
        c->position = 0;
        c->ended = false;
        c->toConsumer.reset();
    }
    {
        std::lock_guard lock(c->mutex);
        c->toConsumer.prepare(c->rate, c->chans, gDevice.rate, gDevice.chans);
        c->state = ACTIVE_PLAYING;
    }
    c->startFeeding();
    {
        std::lock_guard lock(gDevice.playingMutex);
        if (std::find(gDevice.playing.begin(), gDevice.playing.end(), c.get()) ==
            gDevice.playing.end())
            gDevice.playing.push_back(c.get());
    }
    if (gDevice.thread) gDevice.thread->wake();
    return succeed();
}

bool ChannelStop(Handle handle) {
    ChannelPtr c = findChannel(handle);
    if (!c) return fail(ERROR_HANDLE);
    std::lock_guard lock(c->mutex);
    c->state = ACTIVE_STOPPED;
    return succeed();
}

bool ChannelPause(Handle handle) {
    ChannelPtr c = findChannel(handle);
    if (!c) return fail(ERROR_HANDLE);
    if (c->isDecoding()) return fail(ERROR_NOTAVAIL);
    std::lock_guard lock(c->mutex);
    if (c->state != ACTIVE_PLAYING) return fail(ERROR_NOPLAY);
    c->state = ACTIVE_PAUSED;
    return succeed();
}

int ChannelIsActive(Handle handle) {
    ChannelPtr c = findChannel(handle);
    if (!c) {
        lastError = ERROR_HANDLE;
        return ACTIVE_STOPPED;
    }
    std::lock_guard lock(c->mutex);
    lastError = OK;
    if (c->isDecoding() && !c->isMixer) {
        // A decoding channel is active while it has data; a mixer source follows its state.
        if (c->mixer.lock()) return c->state;
        return c->ended ? ACTIVE_STOPPED : ACTIVE_PLAYING;
    }
    if (c->state == ACTIVE_PLAYING && c->sourceWaiting && c->ring.readable() == 0)
        return ACTIVE_STALLED;
    return c->state;
}

qint64 ChannelGetLength(Handle handle, int mode) {
    ChannelPtr c = findChannel(handle);
    if (!c || mode != POS_BYTE) {
        lastError = c ? ERROR_NOTAVAIL : ERROR_HANDLE;
        return -1;
    }
    qint64 frames = -1;
    if (c->decoder) {
        std::lock_guard lock(c->decoderMutex);
        frames = c->decoder->lengthFrames();
    }
    if (frames < 0) {
        lastError = ERROR_NOTAVAIL;
        return -1;
    }
    lastError = OK;
    return frames * c->bytesPerFrame();
}

qint64 ChannelGetPosition(Handle handle, int mode) {
    ChannelPtr c = findChannel(handle);
    if (!c || mode != POS_BYTE) {
        lastError = c ? ERROR_NOTAVAIL : ERROR_HANDLE;
        return -1;
    }
    std::lock_guard lock(c->mutex);
    lastError = OK;
    return c->position * c->bytesPerFrame();
}

bool ChannelSetPosition(Handle handle, qint64 pos, int mode) {
    ChannelPtr c = findChannel(handle);
    if (!c) return fail(ERROR_HANDLE);
    if (mode != POS_BYTE || c->isMixer) return fail(ERROR_NOTAVAIL);
    const qint64 frame = pos / c->bytesPerFrame();
    if (!seekChannel(*c, frame)) return fail(ERROR_POSITION);
    // A mixer source that had run dry plays again from the new position.
    std::lock_guard lock(c->mutex);
    if (c->mixer.lock() && c->state == ACTIVE_STOPPED) c->state = ACTIVE_PLAYING;
    return succeed();
}

double ChannelBytes2Seconds(Handle handle, qint64 bytes) {
    ChannelPtr c = findChannel(handle);
    if (!c || bytes < 0) {
        lastError = c ? ERROR_ILLPARAM : ERROR_HANDLE;
        return -1;
    }
    lastError = OK;
    return static_cast<double>(bytes / c->bytesPerFrame()) / c->rate;
}

qint64 ChannelSeconds2Bytes(Handle handle, double seconds) {
    ChannelPtr c = findChannel(handle);
    // A time that is not a number, or negative, has no position; one past what 64 bits of bytes
    // hold (a stored position far past the end) gives the last whole frame they hold.
    if (!c || !(seconds >= 0)) {
        lastError = c ? ERROR_ILLPARAM : ERROR_HANDLE;
        return -1;
    }
    lastError = OK;
    const qint64 frameBytes = c->bytesPerFrame();
    const qint64 maxFrames = frameBytes > 0 ? std::numeric_limits<qint64>::max() / frameBytes : 0;
    const double frames = seconds * c->rate;
    // Below double(maxFrames), which is at most 2^63, the conversion is exact enough and safe.
    const qint64 whole =
        frames < double(maxFrames) ? std::min(static_cast<qint64>(frames), maxFrames) : maxFrames;
    return whole * frameBytes;
}

bool ChannelSetAttribute(Handle handle, int attribute, float value) {
    ChannelPtr c = findChannel(handle);
    if (!c) return fail(ERROR_HANDLE);
    std::lock_guard lock(c->mutex);
    switch (attribute) {
        case ATTRIB_VOL:
            c->volume = std::clamp(value, 0.0f, 1.0f);
            break;
        case ATTRIB_PAN:
            c->pan = std::clamp(value, -1.0f, 1.0f);
            break;
        default:
            return fail(ERROR_ILLPARAM);
    }
    return succeed();
}

bool ChannelGetAttribute(Handle handle, int attribute, float* value) {
    ChannelPtr c = findChannel(handle);
    if (!c) return fail(ERROR_HANDLE);
    std::lock_guard lock(c->mutex);
    float v = 0;
    switch (attribute) {
        case ATTRIB_VOL:
            v = c->volume;
            break;
        case ATTRIB_PAN:
            v = c->pan;
            break;
        case ATTRIB_FREQ:
            v = static_cast<float>(c->rate);
            break;
        default:
            return fail(ERROR_ILLPARAM);
    }
    if (value) *value = v;
    return succeed();
}

int ChannelGetData(Handle handle, void* buffer, int length) {
    ChannelPtr c = findChannel(handle);
    if (!c) {
        lastError = ERROR_HANDLE;
        return -1;
    }
    if (!c->isDecoding()) {
        lastError = ERROR_NOTAVAIL;
        return -1;
    }
    const bool isFloat = (c->flags & SAMPLE_FLOAT) != 0;
    const int frames = length / c->bytesPerFrame();
    std::vector<float> scratch;
    float* out = static_cast<float*>(buffer);
    if (!isFloat) {
        scratch.resize(static_cast<size_t>(frames) * c->chans);
        out = scratch.data();
    }
    int got = 0;
    bool endedNow = false;
    {
        // A channel without a feeder decodes here, on the caller's thread.
        std::unique_lock decoderLock(c->decoderMutex, std::defer_lock);
        if (!c->isMixer) decoderLock.lock();
        std::lock_guard lock(c->mutex);
        if (c->ended && !c->isMixer) {
            lastError = OK;
            return -1;
        }
        got = c->readProcessed(out, frames);
        endedNow = c->ended && !c->mixer.lock();
    }
    if (!isFloat) {
        auto* s16 = static_cast<int16_t*>(buffer);
        for (size_t i = 0; i < static_cast<size_t>(got) * c->chans; ++i) {
            s16[i] = static_cast<int16_t>(std::clamp(scratch[i], -1.0f, 1.0f) * 32767.0f);
        }
    }
    if (endedNow) notifyEnded(handle, false);
    lastError = OK;
    return got > 0 ? got * c->bytesPerFrame() : -1;
}

QStringList ChannelGetTags(Handle handle) {
    ChannelPtr c = findChannel(handle);
    if (!c || !c->decoder) return {};
    std::lock_guard lock(c->decoderMutex);
    return c->decoder->tags();
}

std::optional<QList<QByteArray>> ChannelGetTags(Handle handle, int type) {
    ChannelPtr c = findChannel(handle);
    const NetworkState* net = c && c->decoder ? c->decoder->network() : nullptr;
    lastError = !c ? ERROR_HANDLE : net ? OK : ERROR_NOTAVAIL;
    return net ? net->tags(type) : std::nullopt;
}

// --- Effects and DSP ---

Handle ChannelSetFX(Handle handle, int type, int priority) {
    ChannelPtr c = findChannel(handle);
    if (!c) {
        lastError = ERROR_HANDLE;
        return 0;
    }
    if (type != FX_PARAMEQ) {
        lastError = ERROR_ILLPARAM;
        return 0;
    }
    Handle fx;
    {
        std::lock_guard lock(gMutex);
        fx = newHandle();
        gEffectOwner[fx] = handle;
    }
    std::lock_guard lock(c->mutex);
    FxSlot slot;
    slot.handle = fx;
    slot.priority = priority;
    // Higher priority runs first; equal priorities in the order they were set.
    auto at = std::find_if(c->fx.begin(), c->fx.end(),
                           [priority](const FxSlot& s) { return s.priority < priority; });
    c->fx.insert(at, slot);
    c->rebuildChain();
    lastError = OK;
    return fx;
}

namespace {
template <typename Action>
bool withEffect(Handle fx, Action action) {
    Handle owner = 0;
    {
        std::lock_guard lock(gMutex);
        auto it = gEffectOwner.find(fx);
        if (it == gEffectOwner.end()) return fail(ERROR_HANDLE);
        owner = it->second;
    }
    ChannelPtr c = findChannel(owner);
    if (!c) return fail(ERROR_HANDLE);
    std::lock_guard lock(c->mutex);
    auto slot =
        std::find_if(c->fx.begin(), c->fx.end(), [fx](const FxSlot& s) { return s.handle == fx; });
    if (slot == c->fx.end()) return fail(ERROR_HANDLE);
    action(*c, *slot);
    return succeed();
}
}  // namespace

bool ChannelRemoveFX(Handle handle, Handle fx) {
    ChannelPtr c = findChannel(handle);
    if (!c) return fail(ERROR_HANDLE);
    {
        std::lock_guard lock(gMutex);
        auto it = gEffectOwner.find(fx);
        if (it == gEffectOwner.end() || it->second != handle) return fail(ERROR_HANDLE);
        gEffectOwner.erase(it);
    }
    std::lock_guard lock(c->mutex);
    std::erase_if(c->fx, [fx](const FxSlot& s) { return s.handle == fx; });
    std::erase_if(c->dsp, [fx](const DspSlot& s) { return s.handle == fx; });
    c->rebuildChain();
    return succeed();
}

bool FXGetParameters(Handle fx, ParamEq* params) {
    return withEffect(fx, [params](Channel&, FxSlot& slot) {
        if (params) *params = slot.params;
    });
}

bool FXSetParameters(Handle fx, const ParamEq& params) {
    if (params.fGain < -15.0f || params.fGain > 15.0f || params.fBandwidth < 1.0f ||
        params.fBandwidth > 36.0f || params.fCenter < 80.0f) {
        return fail(ERROR_ILLPARAM);
    }
    return withEffect(fx, [&params](Channel& c, FxSlot& slot) {
        slot.params = params;
        slot.filter.configure(c.rate, params.fCenter, params.fBandwidth, params.fGain);
    });
}

Handle ChannelSetDSP(Handle handle, DspProc proc, int priority) {
    ChannelPtr c = findChannel(handle);
    if (!c || !proc) {
        lastError = c ? ERROR_ILLPARAM : ERROR_HANDLE;
        return 0;
    }
    Handle dsp;
    {
        std::lock_guard lock(gMutex);
        dsp = newHandle();
        gEffectOwner[dsp] = handle;
    }
    std::lock_guard lock(c->mutex);
    auto at = std::find_if(c->dsp.begin(), c->dsp.end(),
                           [priority](const DspSlot& s) { return s.priority < priority; });
    c->dsp.insert(at, DspSlot{dsp, priority, std::move(proc)});
    lastError = OK;
    return dsp;
}

bool ChannelRemoveDSP(Handle handle, Handle dsp) {
    return ChannelRemoveFX(handle, dsp);
}

// --- Mixer ---

Handle MixerStreamCreate(int freq, int chans, quint32 flags) {
    Engine::instance();
    if (!gDevice.initialised) {
        lastError = ERROR_INIT;
        return 0;
    }
    if (freq <= 0 || chans <= 0 || chans > PeakingFilter::kMaxChannels) {
        lastError = ERROR_FORMAT;
        return 0;
    }
    auto mixer = std::make_shared<Channel>();
    mixer->isMixer = true;
    mixer->flags = flags | SAMPLE_FLOAT;
    mixer->rate = freq;
    mixer->chans = chans;
    mixer->codec = QStringLiteral("mixer");
    mixer->state = ACTIVE_PLAYING;
    mixer->sizeMixBuffer();
    lastError = OK;
    return addChannel(mixer);
}

bool MixerStreamAddChannel(Handle mixerHandle, Handle channelHandle, quint32) {
    ChannelPtr mixer = findChannel(mixerHandle);
    ChannelPtr channel = findChannel(channelHandle);
    if (!mixer || !mixer->isMixer || !channel) return fail(ERROR_HANDLE);
    if (!channel->isDecoding() || channel->isMixer) return fail(ERROR_NOTAVAIL);
    detachFromMixer(channel);
    {
        std::lock_guard lock(channel->mutex);
        channel->mixer = mixer;
        channel->state = channel->ended ? ACTIVE_STOPPED : ACTIVE_PLAYING;
        channel->toConsumer.reset();
        channel->toConsumer.prepare(channel->rate, channel->chans, mixer->rate, mixer->chans);
    }
    channel->startFeeding();
    std::lock_guard lock(mixer->sourcesMutex);
    mixer->sources.push_back(channel);
    return succeed();
}

bool MixerChannelRemove(Handle handle) {
    ChannelPtr channel = findChannel(handle);
    if (!channel) return fail(ERROR_HANDLE);
    if (!channel->mixer.lock()) return fail(ERROR_NOTAVAIL);
    detachFromMixer(channel);
    // Read by its caller from now on: the frames decoded ahead come first.
    channel->stopFeeding();
    return succeed();
}

// --- Output role ---

bool OutputGetDeviceInfo(int device, DeviceInfo* info) {
    const std::vector<SinkDescription> devices = outputRoleDevices();
    if (device < 0 || device >= static_cast<int>(devices.size())) return fail(ERROR_DEVICE);
    const SinkDescription& s = devices[static_cast<size_t>(device)];
    DeviceInfo d{s.name, s.driver, DEVICE_ENABLED};
    if (s.driver.startsWith(QLatin1String("hw:"))) d.flags |= DEVICE_EXCLUSIVE;
    if (s.isDefault) d.flags |= DEVICE_DEFAULT;
    if (info) *info = d;
    return succeed();
}

bool OutputInit(int device, int freq, int chans, quint32 flags, float buffer, float,
                OutputProc proc, void* user) {
    Engine::instance();
    if (gOutput.initialised) return fail(ERROR_ALREADY);
    if (!proc) return fail(ERROR_ILLPARAM);
    const bool exclusive = (flags & OUTPUT_EXCLUSIVE) != 0;
    gOutput.rate = freq > 0 ? freq : 44100;
    gOutput.chans = chans > 0 ? std::min(chans, PeakingFilter::kMaxChannels) : 2;
    gOutput.flags = flags;
    gOutput.proc = proc;
    gOutput.user = user;
    gOutput.captured = false;
    std::unique_ptr<Sink> sink;
    if (device == -1 && gCapture) {
        gOutput.captured = true;
    } else {
        const std::vector<SinkDescription> devices = outputRoleDevices();
        const SinkDescription* chosen = nullptr;
        for (size_t i = 0; i < devices.size(); ++i) {
            // Shared use takes the server's sinks, exclusive use the ALSA hw: devices.
            if (devices[i].driver.startsWith(QLatin1String("hw:")) != exclusive) continue;
            if (device == static_cast<int>(i)) chosen = &devices[i];
            if (device == -1 && (!chosen || devices[i].isDefault)) chosen = &devices[i];
        }
        if (!chosen) return fail(ERROR_DEVICE);
        sink = exclusive ? makeAlsaSink(chosen->driver) : makePulseSink(chosen->driver);
        const int bufferMs = buffer > 0 ? static_cast<int>(buffer * 1000) : gBufferMs;
        if (!sink->open(gOutput.rate, gOutput.chans, bufferMs))
            return fail(exclusive ? ERROR_NOTAVAIL : ERROR_DRIVER);
        gOutput.thread = std::make_unique<OutputThread>(std::move(sink), renderOutput, kBlockFrames,
                                                        bufferMs + 500);
    }
    gOutput.initialised = true;
    gOutput.started = false;
    return succeed();
}

bool OutputGetInfo(OutputInfo* info) {
    if (!gOutput.initialised) return fail(ERROR_INIT);
    if (info) *info = OutputInfo{gOutput.rate, gOutput.chans, gOutput.flags};
    return succeed();
}

bool OutputStart() {
    if (!gOutput.initialised) return fail(ERROR_INIT);
    if (gOutput.thread) gOutput.thread->start();
    gOutput.started = true;
    return succeed();
}

bool OutputStop(bool) {
    if (!gOutput.initialised) return fail(ERROR_INIT);
    if (gOutput.thread) gOutput.thread->stop();
    gOutput.started = false;
    return succeed();
}

bool OutputIsStarted() {
    return gOutput.initialised && gOutput.started;
}

bool OutputFree() {
    if (!gOutput.initialised) return fail(ERROR_INIT);
    if (gOutput.thread) gOutput.thread->stop();
    gOutput.thread.reset();
    gOutput = OutputRole{};
    return succeed();
}

CaptureDevice* installCaptureDevice(bool install) {
    static std::unique_ptr<CaptureImpl> capture;
    if (install && !capture) capture = std::make_unique<CaptureImpl>();
    if (!install) capture.reset();
    gCapture = capture.get();
    return gCapture;
}

}  // namespace kvl::audio
