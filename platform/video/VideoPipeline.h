#pragma once
// The video engine's pipeline: one GStreamer `playbin` that plays a file or a URL.
//
// Linux facility: GStreamer 1.22. A file or URL plays through playbin; the sound goes through an
// audio filter of 18 peaking bands (an element of our own that runs the audio engine's bands, so
// both engines give one curve: EqualizerElement.h) and `audiopanorama` for the balance, the
// picture through `videobalance` for the picture adjustment. The picture is drawn through
// GstVideoOverlay into a native window the caller gives (xvimagesink, else ximagesink, on X11;
// ximagesink cannot scale, so a scaler in front of it is set to the window's size, and frames
// are captured in front of that scaler, at the picture's own size); on the offscreen platform
// both sinks are fakesinks. The audio sink is the desktop's default output
// ("Default DirectSound Device") or a device found by GstDeviceMonitor.
//
// Opening never blocks: the pipeline prerolls on GStreamer's threads and reports through signals,
// always on the thread that owns the object. Each open gets a new playbin and a new generation;
// reports of an earlier generation are dropped, so an open that is overtaken is forgotten rather
// than reported to whoever owns the object now.
//
// Closing never blocks either. Stopping a pipeline waits for each of its streaming threads, and a
// thread held up inside an element would hold up whoever stops it; so the owner's thread only
// cuts the pipeline's way back to the owner and stops the picture's sink (which lets go of the
// window it draws into before close() returns), and the rest of the pipeline stops and is released
// on a thread of its own. Ending the application waits a few seconds for those threads. The link
// to the owner has one lock, which guards only its owner pointer: the bus handler and the pointer
// probe read it on GStreamer's threads, closing clears it on the owner's thread.
//
// A local file is opened by us before the pipeline is built, only when it is a regular file, and
// it plays only by itself: nothing it names is fetched (LocalSource.h). A path that is not a
// regular file fails at once.
//
// A DVD plays through the same playbin from an "appsrc://" address that the DVD navigator
// (DvdNavigator.h) feeds; the sink's pointer events over the picture come back through pointer().
//
// An http or https address whose server does not offer byte ranges ("Accept-Ranges: bytes")
// plays as a stream from its start to its end: the source says it cannot seek, and a seek is
// dropped before it reaches the server, so a server that ignores ranges is never asked for one.
//
// Network addresses: certificates are checked by the sources (souphttpsrc refuses one that no
// trusted authority signed, also after a redirect; rtspsrc and rtmp2src validate too), and a
// scheme whose only source takes any certificate (RTMP through librtmp's https tunnel) is
// refused. With a network time-out in the options, the source's own time-out follows it and an
// address that has not opened by then fails, whatever held it up (its name server, a server that
// never answers, one that answers a byte at a time); this runs on the owner's thread, which never
// waits for the network. Redirects are the source's (libsoup's: http and https only, at most 20).
//
// What it cannot do: property pages of elements beyond their plain
// properties (numbers, booleans, texts and enumerations); seeking in an address whose server
// does not offer byte ranges.
//
// Threads: every public member runs on the thread that owns the object (the user-interface
// thread). GStreamer calls in on its own threads in three places, and each hands over without
// touching the object's members: the bus's sync handler (onSyncMessage) queues each message to
// the owner's thread, tagged with the generation of its open (reading startError_ only when it
// runs on the owner's thread inside a state change); the pad probes (the frame tap before the
// scaler, the pointer watch at the video sink) fill the FrameTap under its own lock, or queue the
// pointer event the same way; the source set-up callback hands the new source to the DVD
// navigator, which locks itself (DvdNavigator.h), and puts probes on an HTTP source's pad that
// share one atomic flag (whether its server offers byte ranges) and nothing of the object. The
// only lock here is FrameTap::lock, taken alone.
#include <QImage>
#include <QList>
#include <QObject>
#include <QRect>
#include <QSize>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <array>
#include <functional>
#include <memory>

class QTimer;
typedef struct _GstElement GstElement;
typedef struct _GstBus GstBus;
typedef struct _GstMessage GstMessage;

namespace kvl {

// Number of equalizer bands and their centres (Hz), lowest first.
constexpr std::array<int, 18> kEqualizerBands = {80,   125,  220,   310,   370,   500,
                                                 750,  1000, 1500,  2000,  3000,  4000,
                                                 6000, 8000, 10000, 12000, 14000, 16000};

// The name of the entry that means the desktop's default output.
inline constexpr const char* kDefaultAudioRenderer = "Default DirectSound Device";

struct MediaStream {
    enum Kind { Audio = 0, Text = 1 };
    Kind kind = Audio;
    int number = 0;  // position among the streams of its kind
    // From the stream's own tags, never the container's: its title, else its language, else
    // "Audio n" / "Subtitle n"; names that would be equal among the streams of a kind are numbered
    // (video::streamName, video::numberEqualNames).
    QString name;
    QString language;  // ISO language code when the container gives one
};

struct ElementProperty {
    QString name;
    QString blurb;
    QVariant value;       // bool, qlonglong, qulonglong, double, QString, or int for enumerations
    QStringList choices;  // the nicks of an enumeration's values, in value order
    QList<int> choiceValues;
    double minimum = 0, maximum = 0;
    bool writable = false;
};

struct ElementFactoryInfo {
    QString name;
    QString longName;
    QString klass;
    QString description;
    unsigned rank = 0;
};

class VideoPipeline : public QObject {
    Q_OBJECT
public:
    enum class State { Stopped = 0, Paused = 1, Running = 2 };
    enum class VideoSink { Automatic, Fake, XImage };

    struct Options {
        bool equalizer = true;
        std::array<double, 18> equalizerGains{};  // dB, -15 .. 15; applied before the first sample
        QString audioDevice;  // a name of audioRenderers(); empty or the first: the default
        VideoSink videoSink = VideoSink::Automatic;
        quintptr windowHandle = 0;  // native window the picture is drawn into
        // A network address that has not opened this long after open() fails; 0: no limit. It
        // is also the time-out of each of its source's reads.
        int networkTimeoutMs = 0;
        // For the "appsrc://" address: called with the new appsrc (on a GStreamer thread or the
        // caller's) so that its owner can feed it.
        std::function<void(GstElement*)> sourceSetup;
    };
    // What the sink reports of the mouse over the picture, in the video's own pixels.
    enum class PointerEvent { Move, Press, Release };

    explicit VideoPipeline(QObject* parent = nullptr);
    ~VideoPipeline() override;

    // Tests replace the sinks by pipeline descriptions (gst-launch syntax, for example
    // "fakesink sync=false"); empty texts restore the normal choice.
    static void setSinkOverrides(const QString& videoSink, const QString& audioSink);

    // Starts playing a path or URL. False when the pipeline cannot even start (the reason goes to
    // failed()); otherwise opened() or failed() follows.
    bool open(const QString& pathOrUrl, const Options& options);
    void close();
    bool isOpen() const { return playbin_ != nullptr; }

    bool play();
    bool pause();
    State state() const { return state_; }
    bool hasOpened() const { return opened_; }
    // True once after the end of the stream was reached.
    bool takeEnded();

    // Positions in 100-nanosecond units; -1 when unknown.
    qint64 position() const;
    qint64 duration() const;
    bool seek(qint64 units);
    // Playback speed (1.0 normal); seeks keep it. False when the pipeline refuses it.
    double rate() const { return rate_; }
    bool setRate(double rate);

    void setVolume(double linear);
    void setBalance(double panorama);
    bool hasEqualizer() const { return equalizer_ != nullptr; }
    void setEqualizerGains(const std::array<double, 18>& gainsDb);
    // Brightness, contrast, hue, saturation in percent; 50 is neutral.
    void setPictureAdjustment(int brightness, int contrast, int hue, int saturation);

    // The picture: its size as displayed (pixel aspect applied), empty without video.
    QSize displaySize() const;
    // The picture's stored size in pixels (no pixel aspect applied); empty without video.
    QSize videoSize() const;
    bool hasVideo() const;
    void setWindowHandle(quintptr handle);
    // Tells a sink that cannot scale how large its window now is.
    void setWindowSize(QSize size);
    void expose();
    // The frame on screen at the picture's own size (pixel aspect not applied), as RGB; null
    // without a video frame.
    QImage currentFrame() const;

    QList<MediaStream> streams() const;
    int currentStream(MediaStream::Kind kind) const;
    bool selectStream(MediaStream::Kind kind, int number);

    // The elements of the running pipeline, their properties, and editing one.
    QStringList elementNames() const;
    QString factoryName(const QString& element) const;
    QList<ElementProperty> properties(const QString& element) const;
    bool setProperty(const QString& element, const QString& property, const QVariant& value);
    // A new reference to an element of the pipeline by name (nullptr when none); for tests.
    GstElement* element(const QString& name) const;

    // The registry's element factories, the properties of a new element of one (empty when the
    // factory is unknown), and the audio outputs headed by the default entry.
    static QList<ElementFactoryInfo> elementFactories();
    static QList<ElementProperty> factoryProperties(const QString& factory);
    static QStringList audioRenderers();
    // A path becomes a file URI; a text with "://" is taken as a URI already.
    static QString toUri(const QString& pathOrUrl);
    // Loads and sets GStreamer up once (any thread; a second caller waits for the first). False
    // when its libraries cannot be loaded, with the message that names the missing one.
    static bool ensureInitialised(QString* message = nullptr);

    // How the pipeline's threads reach the owner; cut when the owner lets the pipeline go.
    struct Link;

signals:
    void opened();
    void failed(const QString& message);
    void ended();
    void stateChanged(int state);
    void prerolled();
    void streamsChanged();
    // The mouse over the picture, where the sink takes the window's pointer events (X11 sinks);
    // button 1 is the left one.
    void pointer(kvl::VideoPipeline::PointerEvent kind, int button, int x, int y);

private:
    void handleMessage(GstMessage* message);
    void openTimedOut();
    void teardown();
    void setState(State state);
    GstElement* makeVideoSink(const Options& options);
    GstElement* makeAudioSink(const Options& options);
    GstElement* makeAudioFilter(const Options& options);
    GstElement* makeVideoFilter();
    static int onSyncMessage(GstBus* bus, GstMessage* message, void* data);
    static void onElementSetup(GstElement* playbin, GstElement* element, void* data);
    static void onSourceSetup(GstElement* playbin, GstElement* source, void* data);
    void watchPointer();
    // The video's stored size and pixel aspect; false without video.
    bool videoFormat(QSize* stored, int* parN, int* parD) const;

    std::shared_ptr<Link> link_;
    GstElement* playbin_ = nullptr;
    GstElement* equalizer_ = nullptr;  // owned by the pipeline
    GstElement* panorama_ = nullptr;
    GstElement* balance_ = nullptr;
    GstElement* scaleCaps_ = nullptr;  // capsfilter in front of a sink that cannot scale
    GstElement* videoSink_ = nullptr;
    // The last frame that entered a sink that scales it first; empty for the other sinks.
    struct FrameTap;
    std::shared_ptr<FrameTap> frameTap_;
    quint64 generation_ = 0;
    quintptr windowHandle_ = 0;
    State state_ = State::Stopped;
    bool opened_ = false;
    bool ended_ = false;
    double rate_ = 1.0;
    bool failedReported_ = false;
    QString startError_;  // the error posted while play() changed the state
    std::function<void(GstElement*)> sourceSetup_;
    QTimer* openDeadline_ = nullptr;  // a network address's time to open
};

}  // namespace kvl
