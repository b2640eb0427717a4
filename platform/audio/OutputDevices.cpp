#include "platform/audio/OutputDevices.h"

#include <alsa/asoundlib.h>
#include <pulse/pulseaudio.h>
#include <pulse/simple.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <thread>

namespace kvl::audio {
namespace {

// Runs a libpulse mainloop until the context is ready, then asks `query` and iterates until it has
// finished. Gives up after a few seconds so that a dead server never hangs the caller.
template <typename Query>
bool withPulseContext(Query query) {
    pa_mainloop* loop = pa_mainloop_new();
    if (!loop) return false;
    pa_context* context = pa_context_new(pa_mainloop_get_api(loop), "KelvoMediaPlayer");
    bool ok = false;
    if (context && pa_context_connect(context, nullptr, PA_CONTEXT_NOAUTOSPAWN, nullptr) >= 0) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(3);
        pa_operation* op = nullptr;
        bool done = false;
        while (!done && std::chrono::steady_clock::now() < deadline) {
            if (pa_mainloop_iterate(loop, 0, nullptr) < 0) break;
            const pa_context_state_t state = pa_context_get_state(context);
            if (state == PA_CONTEXT_FAILED || state == PA_CONTEXT_TERMINATED) break;
            if (state == PA_CONTEXT_READY) {
                if (!op) {
                    op = query(context);
                    if (!op) {
                        ok = true;
                        break;
                    }
                } else if (pa_operation_get_state(op) != PA_OPERATION_RUNNING) {
                    ok = pa_operation_get_state(op) == PA_OPERATION_DONE;
                    done = true;
                }
            }
            if (!done) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        if (op) pa_operation_unref(op);
        pa_context_disconnect(context);
    }
    if (context) pa_context_unref(context);
    pa_mainloop_free(loop);
    return ok;
}

struct SinkQuery {
    std::vector<SinkDescription> sinks;
    QString defaultName;
};

class NullSink final : public Sink {
public:
    bool open(int rate, int channels, int) override {
        rate_ = rate;
        channels_ = channels;
        start_ = std::chrono::steady_clock::now();
        written_ = 0;
        return rate > 0 && channels > 0;
    }
    bool write(const float*, int frames) override {
        // Consumes at real time: waits until the frames written so far would have played.
        const auto now = std::chrono::steady_clock::now();
        const auto due = start_ + std::chrono::microseconds(written_ * 1000000 / rate_);
        if (now >
            due + std::chrono::milliseconds(200)) {  // resumed after a stop: the clock starts anew
            start_ = now;
            written_ = 0;
        }
        written_ += frames;
        std::this_thread::sleep_until(start_ +
                                      std::chrono::microseconds(written_ * 1000000 / rate_));
        return true;
    }
    int rate() const override { return rate_; }
    int channels() const override { return channels_; }

private:
    int rate_ = 0, channels_ = 0;
    long long written_ = 0;
    std::chrono::steady_clock::time_point start_;
};

class PulseSink final : public Sink {
public:
    explicit PulseSink(QString name) : name_(std::move(name)) {}
    ~PulseSink() override {
        if (stream_) {
            pa_simple_drain(stream_, nullptr);
            pa_simple_free(stream_);
        }
    }
    bool open(int rate, int channels, int bufferMs) override {
        pa_sample_spec spec{};
        spec.format = PA_SAMPLE_FLOAT32LE;
        spec.rate = static_cast<uint32_t>(rate);
        spec.channels = static_cast<uint8_t>(channels);
        pa_buffer_attr attr;
        std::memset(&attr, 0xff, sizeof attr);
        attr.tlength =
            static_cast<uint32_t>(pa_usec_to_bytes(static_cast<pa_usec_t>(bufferMs) * 1000, &spec));
        const QByteArray device = name_.toUtf8();
        int error = 0;
        stream_ = pa_simple_new(nullptr, "KelvoMediaPlayer", PA_STREAM_PLAYBACK,
                                device.isEmpty() ? nullptr : device.constData(), "playback", &spec,
                                nullptr, &attr, &error);
        rate_ = rate;
        channels_ = channels;
        return stream_ != nullptr;
    }
    bool write(const float* samples, int frames) override {
        int error = 0;
        return pa_simple_write(stream_, samples,
                               static_cast<size_t>(frames) * channels_ * sizeof(float),
                               &error) == 0;
    }
    int rate() const override { return rate_; }
    int channels() const override { return channels_; }

private:
    QString name_;
    pa_simple* stream_ = nullptr;
    int rate_ = 0, channels_ = 0;
};

class AlsaSink final : public Sink {
public:
    explicit AlsaSink(QString device) : device_(std::move(device)) {}
    ~AlsaSink() override {
        if (pcm_) {
            snd_pcm_drain(pcm_);
            snd_pcm_close(pcm_);
        }
    }
    bool open(int rate, int channels, int bufferMs) override {
        if (snd_pcm_open(&pcm_, device_.toUtf8().constData(), SND_PCM_STREAM_PLAYBACK, 0) < 0) {
            pcm_ = nullptr;
            return false;
        }
        // A hw: device takes the format it has: float when it can, else 32- or 16-bit integers.
        for (snd_pcm_format_t format :
             {SND_PCM_FORMAT_FLOAT_LE, SND_PCM_FORMAT_S32_LE, SND_PCM_FORMAT_S16_LE}) {
            if (snd_pcm_set_params(pcm_, format, SND_PCM_ACCESS_RW_INTERLEAVED,
                                   static_cast<unsigned>(channels), static_cast<unsigned>(rate), 0,
                                   static_cast<unsigned>(bufferMs) * 1000) == 0) {
                format_ = format;
                rate_ = rate;
                channels_ = channels;
                return true;
            }
        }
        snd_pcm_close(pcm_);
        pcm_ = nullptr;
        return false;
    }
    bool write(const float* samples, int frames) override {
        const size_t n = static_cast<size_t>(frames) * channels_;
        const void* data = samples;
        if (format_ == SND_PCM_FORMAT_S16_LE) {
            s16_.resize(n);
            for (size_t i = 0; i < n; ++i)
                s16_[i] = static_cast<int16_t>(std::clamp(samples[i], -1.0f, 1.0f) * 32767.0f);
            data = s16_.data();
        } else if (format_ == SND_PCM_FORMAT_S32_LE) {
            s32_.resize(n);
            for (size_t i = 0; i < n; ++i)
                s32_[i] = static_cast<int32_t>(std::clamp(samples[i], -1.0f, 1.0f) * 2147483392.0f);
            data = s32_.data();
        }
        snd_pcm_sframes_t r = snd_pcm_writei(pcm_, data, static_cast<snd_pcm_uframes_t>(frames));
        if (r < 0) r = snd_pcm_recover(pcm_, static_cast<int>(r), 1);
        return r >= 0;
    }
    int rate() const override { return rate_; }
    int channels() const override { return channels_; }

private:
    QString device_;
    snd_pcm_t* pcm_ = nullptr;
    snd_pcm_format_t format_ = SND_PCM_FORMAT_FLOAT_LE;
    int rate_ = 0, channels_ = 0;
    std::vector<int16_t> s16_;
    std::vector<int32_t> s32_;
};

}  // namespace

std::vector<SinkDescription> listPulseSinks() {
    SinkQuery q;
    withPulseContext([&q](pa_context* c) {
        return pa_context_get_server_info(
            c,
            [](pa_context*, const pa_server_info* info, void* user) {
                if (info && info->default_sink_name)
                    static_cast<SinkQuery*>(user)->defaultName =
                        QString::fromUtf8(info->default_sink_name);
            },
            &q);
    });
    withPulseContext([&q](pa_context* c) {
        return pa_context_get_sink_info_list(
            c,
            [](pa_context*, const pa_sink_info* info, int eol, void* user) {
                if (eol || !info) return;
                auto* query = static_cast<SinkQuery*>(user);
                SinkDescription d;
                d.driver = QString::fromUtf8(info->name);
                d.name = QString::fromUtf8(info->description ? info->description : info->name);
                d.isDefault = d.driver == query->defaultName;
                query->sinks.push_back(d);
            },
            &q);
    });
    return q.sinks;
}

bool setDefaultSinkVolume(double scalar) {
    pa_cvolume volume;
    pa_cvolume_set(&volume, 2, pa_sw_volume_from_linear(std::clamp(scalar, 0.0, 1.0)));
    return withPulseContext([&volume](pa_context* c) {
        return pa_context_set_sink_volume_by_name(c, "@DEFAULT_SINK@", &volume, nullptr, nullptr);
    });
}

bool pulseServerAvailable() {
    return withPulseContext([](pa_context*) -> pa_operation* { return nullptr; });
}

std::vector<SinkDescription> listAlsaHardware() {
    std::vector<SinkDescription> devices;
    int card = -1;
    while (snd_card_next(&card) == 0 && card >= 0) {
        snd_ctl_t* ctl = nullptr;
        const QByteArray name = QStringLiteral("hw:%1").arg(card).toLatin1();
        if (snd_ctl_open(&ctl, name.constData(), 0) < 0) continue;
        snd_ctl_card_info_t* cardInfo;
        snd_ctl_card_info_alloca(&cardInfo);
        QString cardName = QString::fromLatin1(name);
        if (snd_ctl_card_info(ctl, cardInfo) == 0)
            cardName = QString::fromUtf8(snd_ctl_card_info_get_name(cardInfo));
        int device = -1;
        while (snd_ctl_pcm_next_device(ctl, &device) == 0 && device >= 0) {
            snd_pcm_info_t* pcmInfo;
            snd_pcm_info_alloca(&pcmInfo);
            snd_pcm_info_set_device(pcmInfo, static_cast<unsigned>(device));
            snd_pcm_info_set_subdevice(pcmInfo, 0);
            snd_pcm_info_set_stream(pcmInfo, SND_PCM_STREAM_PLAYBACK);
            if (snd_ctl_pcm_info(ctl, pcmInfo) < 0) continue;
            SinkDescription d;
            d.driver = QStringLiteral("hw:%1,%2").arg(card).arg(device);
            d.name = cardName + QStringLiteral(" - ") +
                     QString::fromUtf8(snd_pcm_info_get_name(pcmInfo));
            devices.push_back(d);
        }
        snd_ctl_close(ctl);
    }
    return devices;
}

std::unique_ptr<Sink> makeNullSink() {
    return std::make_unique<NullSink>();
}
std::unique_ptr<Sink> makePulseSink(const QString& sinkName) {
    return std::make_unique<PulseSink>(sinkName);
}
std::unique_ptr<Sink> makeAlsaSink(const QString& device) {
    return std::make_unique<AlsaSink>(device);
}

OutputThread::OutputThread(std::unique_ptr<Sink> sink, RenderFunction render, int blockFrames)
    : sink_(std::move(sink)), render_(std::move(render)), blockFrames_(blockFrames) {}

OutputThread::~OutputThread() {
    stop();
}

void OutputThread::start() {
    if (running_) return;
    running_ = true;
    thread_ = std::thread([this] { loop(); });
}

void OutputThread::stop() {
    running_ = false;
    if (thread_.joinable()) thread_.join();
}

namespace {
thread_local bool tOutputThread = false;
}  // namespace

bool onOutputThread() {
    return tOutputThread;
}

void OutputThread::loop() {
    tOutputThread = true;
    std::vector<float> block(static_cast<size_t>(blockFrames_) * sink_->channels());
    while (running_) {
        render_(block.data(), blockFrames_);
        if (!sink_->write(block.data(), blockFrames_)) {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
    }
}

}  // namespace kvl::audio
