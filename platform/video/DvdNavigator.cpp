#include "platform/video/DvdNavigator.h"

#include <dvdnav/dvdnav.h>
#include <dvdread/dvd_reader.h>
#include <gst/app/gstappsrc.h>
#include <gst/gst.h>

#include <QDir>
#include <QFileInfo>
#include <QMetaObject>
#include <chrono>
#include <cstdlib>
#include <cstring>

#include "platform/core/Drives.h"
#include "platform/loader/LateLibraries.h"

namespace kvl {

namespace {

constexpr int kBlockSize = 2048;            // one DVD sector
constexpr guint64 kQueueBytes = 64 * 1024;  // what the source holds before the reader waits
// How far the reader may run ahead of the picture (100-ns units): the pipeline's queues would
// otherwise take up to a minute of a small stream, and the navigator's place (title, chapter,
// menu) would be that far ahead of what shows.
constexpr qint64 kReadAhead = 15000000;
constexpr qint64 kUnitsPerTick = 1000;  // 100-ns units per 90 kHz tick, times 9

qint64 ticksToUnits(qint64 ticks) {
    // 90 kHz ticks to 100-ns units: x 10,000,000 / 90,000 = x 1000 / 9.
    return ticks * kUnitsPerTick / 9;
}

qint64 unitsToTicks(qint64 units) {
    return units * 9 / kUnitsPerTick;
}

// How far the pipeline of a source has played (100-ns units); -1 while unknown.
qint64 playedOf(GstElement* source) {
    GstElement* top = GST_ELEMENT(gst_object_ref(source));
    while (GstObject* parent = gst_object_get_parent(GST_OBJECT(top))) {
        gst_object_unref(top);
        top = GST_ELEMENT(parent);
    }
    gint64 ns = -1;
    const bool ok = gst_element_query_position(top, GST_FORMAT_TIME, &ns);
    gst_object_unref(top);
    return ok && ns >= 0 ? ns / 100 : -1;
}

QString unreadableText(const QString& location) {
    return QStringLiteral("The DVD at %1 cannot be read.").arg(location);
}

bool isVideoTsFolder(const QString& path) {
    return QFileInfo(path).fileName().compare(QLatin1String("VIDEO_TS"), Qt::CaseInsensitive) == 0;
}

}  // namespace

DvdNavigator::DvdNavigator(QObject* parent) : QObject(parent) {}

DvdNavigator::~DvdNavigator() {
    close();
}

QString DvdNavigator::discLocation(const QString& chosen) {
    if (chosen.isEmpty()) {
        // A mounted disc first, then the first optical device.
        for (const MountEntry& m : readMounts())
            if (isOpticalMount(m)) return m.mountPoint;
        const QStringList devices =
            QDir(QStringLiteral("/dev"))
                .entryList({QStringLiteral("sr*")}, QDir::System, QDir::Name);
        return devices.isEmpty() ? QString() : QStringLiteral("/dev/") + devices.first();
    }
    const QFileInfo info(chosen);
    if (info.isFile()) {
        if (chosen.startsWith(QLatin1String("/dev/"))) return chosen;  // a device
        const QString folder = info.absolutePath();
        return isVideoTsFolder(folder) ? QFileInfo(folder).absolutePath() : folder;
    }
    if (info.isDir() && isVideoTsFolder(chosen))
        return QFileInfo(info.absoluteFilePath()).absolutePath();
    return chosen;
}

bool DvdNavigator::open(const QString& location) {
    close();
    location_ = location;
    error_.clear();
    if (location.isEmpty()) {
        error_ = QStringLiteral("No DVD drive was found.");
        return false;
    }
    if (!late::dvdLoaded(&error_)) return false;
    dvdnav_t* nav = nullptr;
    if (dvdnav_open(&nav, QFile::encodeName(location).constData()) != DVDNAV_STATUS_OK) {
        error_ = unreadableText(location);
        return false;
    }
    dvdnav_set_readahead_flag(nav, 1);
    // Positions count within the program chain, as the title's time does.
    dvdnav_set_PGC_positioning_flag(nav, 1);
    nav_ = nav;
    readDiscId(location);
    quit_ = false;
    finished_ = false;
    reader_ = std::thread([this] { run(); });
    return true;
}

void DvdNavigator::close() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        quit_ = true;
        // A push that waits for room gives up once its source has no pipeline any more; ending
        // the stream wakes it now.
        if (source_) gst_app_src_end_of_stream(GST_APP_SRC(source_));
    }
    wake_.notify_all();
    if (reader_.joinable()) reader_.join();
    std::lock_guard<std::mutex> lock(mutex_);
    if (source_) gst_object_unref(source_);
    source_ = nullptr;
    if (nav_) dvdnav_close(nav_);
    nav_ = nullptr;
}

void DvdNavigator::readDiscId(const QString& location) {
    discId_.clear();
    dvd_reader_t* reader = DVDOpen(QFile::encodeName(location).constData());
    if (!reader) return;
    unsigned char digest[16] = {};
    if (DVDDiscID(reader, digest) == 0)
        discId_ = QByteArray(reinterpret_cast<const char*>(digest), sizeof digest).toHex();
    DVDClose(reader);
}

void DvdNavigator::feed(GstElement* appsrc) {
    g_object_set(appsrc, "format", GST_FORMAT_BYTES, "block", TRUE, "max-bytes", kQueueBytes,
                 "stream-type", GST_APP_STREAM_TYPE_STREAM, nullptr);
    GstCaps* caps = gst_caps_new_simple("video/mpeg", "mpegversion", G_TYPE_INT, 2, "systemstream",
                                        G_TYPE_BOOLEAN, TRUE, nullptr);
    gst_app_src_set_caps(GST_APP_SRC(appsrc), caps);
    gst_caps_unref(caps);
    {
        std::lock_guard<std::mutex> lock(mutex_);
        if (source_) gst_object_unref(source_);
        source_ = GST_ELEMENT(gst_object_ref(appsrc));
        sourceEnded_ = false;
        // The stream starts with the block read when it was asked for: a command given since
        // then is still to come in it.
        commandsAtSource_ = restartAsked_ ? commandsAtAsk_ : commands_;
        restartAsked_ = false;
        clutSent_ = false;
        pushed_ = 0;
        streamStartKnown_ = false;
    }
    wake_.notify_all();
}

void DvdNavigator::endSource() {
    if (source_ && !sourceEnded_) gst_app_src_end_of_stream(GST_APP_SRC(source_));
    sourceEnded_ = true;
}

bool DvdNavigator::awaitFreshSource(std::unique_lock<std::mutex>& lock) {
    // The current source cannot take what follows: ask for a new one and wait for it.
    if (source_ && !sourceEnded_ && pushed_ == 0) return true;
    if (source_) gst_object_unref(source_);
    source_ = nullptr;
    if (!restartAsked_) {
        restartAsked_ = true;
        // Without a command between, the disc went on by itself: what the pipeline holds is
        // shown to its end first.
        const bool drain = commands_ == commandsAtSource_;
        commandsAtAsk_ = commands_;
        QMetaObject::invokeMethod(
            this, [this, drain] { emit restartNeeded(drain); }, Qt::QueuedConnection);
    }
    wake_.wait(lock, [this] { return quit_ || source_ != nullptr; });
    return !quit_;
}

bool DvdNavigator::pushBlock(const unsigned char* data, int length,
                             std::unique_lock<std::mutex>& lock) {
    if ((!source_ || sourceEnded_) && !awaitFreshSource(lock)) return false;
    if (!streamStartKnown_) {
        // What this stream shows, from its first block: it holds one program chain.
        streamStartKnown_ = true;
        readStart_ = ticksToUnits(dvdnav_get_current_time(nav_));
        streamInTitle_ = dvdnav_is_domain_vts(nav_);
        // A menu's time counts from its own start.
        streamStart_ = streamInTitle_ ? readStart_ : 0;
        int32_t title = 0, part = 0;
        dvdnav_current_title_info(nav_, &title, &part);
        streamTitle_ = streamInTitle_ ? title : 0;
        streamLength_ = titleLength_;
    }
    GstElement* source = GST_ELEMENT(gst_object_ref(source_));
    if (haveClut_ && !clutSent_) {
        // The program chain's subpicture colours go ahead of its subpictures.
        clutSent_ = true;
        GstStructure* s = gst_structure_new("application/x-gst-dvd", "event", G_TYPE_STRING,
                                            "dvd-spu-clut-change", nullptr);
        for (int k = 0; k < 16; ++k) {
            const QByteArray name =
                QByteArray("clut") + QByteArray::number(k).rightJustified(2, '0');
            gst_structure_set(s, name.constData(), G_TYPE_INT, static_cast<int>(clut_[k]), nullptr);
        }
        gst_element_send_event(source, gst_event_new_custom(GST_EVENT_CUSTOM_DOWNSTREAM, s));
    }
    GstBuffer* buffer = gst_buffer_new_memdup(data, static_cast<gsize>(length));
    pushed_ += length;
    const qint64 read = ticksToUnits(dvdnav_get_current_time(nav_)) - readStart_;
    const quint64 seen = commands_;
    // The push may wait for room: the lock is free meanwhile, so commands go on.
    lock.unlock();
    // Keep no more than a little ahead of the picture; a command ends the wait.
    // Keep no more than a little ahead of the picture once the pipeline plays (it takes what it
    // needs to start first); a command ends the wait.
    for (qint64 played = playedOf(source); played >= 0 && read - played > kReadAhead;
         played = playedOf(source)) {
        std::unique_lock<std::mutex> relock(mutex_);
        if (wake_.wait_for(relock, std::chrono::milliseconds(40),
                           [this, seen] { return quit_ || commands_ != seen; }))
            break;
    }
    const GstFlowReturn flow = gst_app_src_push_buffer(GST_APP_SRC(source), buffer);
    gst_object_unref(source);
    lock.lock();
    if (flow != GST_FLOW_OK && source_ == source) {
        // That pipeline has gone: the next block needs a new one.
        sourceEnded_ = true;
    }
    return !quit_;
}

void DvdNavigator::run() {
    std::unique_lock<std::mutex> lock(mutex_);
    wake_.wait(lock, [this] { return quit_ || source_ != nullptr; });
    unsigned char block[kBlockSize];
    while (!quit_) {
        int event = 0, length = 0;
        if (dvdnav_get_next_block(nav_, block, &event, &length) != DVDNAV_STATUS_OK) {
            // A fault, not the disc's end: an IFO file that is cut short or garbled (libdvdnav
            // opens a title's only when it comes to it), a sector that cannot be read. Nothing
            // further comes from the disc.
            endSource();
            const QString reason = unreadableText(location_);
            QMetaObject::invokeMethod(
                this, [this, reason] { emit unreadable(reason); }, Qt::QueuedConnection);
            wake_.wait(lock, [this] { return quit_; });
            continue;
        }
        switch (event) {
            case DVDNAV_BLOCK_OK:
            case DVDNAV_NAV_PACKET:
                pushBlock(block, length, lock);
                break;
            case DVDNAV_STILL_FRAME: {
                const int seconds = reinterpret_cast<dvdnav_still_event_t*>(block)->length;
                // The picture shows whole once its stream ends; a command or the time goes on.
                endSource();
                const quint64 seen = commands_;
                const auto woken = [this, seen] { return quit_ || commands_ != seen; };
                if (seconds == 0xff) {
                    wake_.wait(lock, woken);
                } else if (!wake_.wait_for(lock, std::chrono::seconds(seconds), woken)) {
                    dvdnav_still_skip(nav_);
                }
                break;
            }
            case DVDNAV_WAIT:
                dvdnav_wait_skip(nav_);
                break;
            case DVDNAV_HOP_CHANNEL:
                // A jump: what follows belongs to another time line.
                if (pushed_ > 0) endSource();
                break;
            case DVDNAV_CELL_CHANGE: {
                const auto* cell = reinterpret_cast<dvdnav_cell_change_event_t*>(block);
                titleLength_ = ticksToUnits(cell->pgc_length);
                int32_t title = 0, part = 0;
                dvdnav_current_title_info(nav_, &title, &part);
                if (title != lastTitle_) {
                    lastTitle_ = title;
                    QMetaObject::invokeMethod(this, &DvdNavigator::titleChanged,
                                              Qt::QueuedConnection);
                }
                break;
            }
            case DVDNAV_SPU_CLUT_CHANGE:
                memcpy(clut_, block, sizeof clut_);
                haveClut_ = true;
                clutSent_ = false;
                break;
            case DVDNAV_STOP:
                endSource();
                finished_ = true;  // reported once the pipeline has shown what it holds
                QMetaObject::invokeMethod(this, &DvdNavigator::finished, Qt::QueuedConnection);
                wake_.wait(lock, [this] { return quit_; });
                break;
            default:
                break;
        }
    }
}

void DvdNavigator::noteCommand() {
    ++commands_;
    wake_.notify_all();
}

template <typename Call>
bool DvdNavigator::command(Call call) {
    std::lock_guard<std::mutex> lock(mutex_);
    if (!nav_) return false;
    const bool ok = call(nav_) == DVDNAV_STATUS_OK;
    noteCommand();
    return ok;
}

bool DvdNavigator::showMenu(Menu menu) {
    return command(
        [menu](dvdnav_t* nav) { return dvdnav_menu_call(nav, static_cast<DVDMenuID_t>(menu)); });
}

bool DvdNavigator::resume() {
    // From a menu back to the title where it was left ("escape" resumes there).
    return command([](dvdnav_t* nav) {
        return dvdnav_is_domain_vts(nav) ? DVDNAV_STATUS_ERR
                                         : dvdnav_menu_call(nav, DVD_MENU_Escape);
    });
}

bool DvdNavigator::nextChapter() {
    return command(dvdnav_next_pg_search);
}

bool DvdNavigator::previousChapter() {
    return command(dvdnav_prev_pg_search);
}

bool DvdNavigator::playChapter(int title, int chapter) {
    if (title < 1 || chapter < 1) return false;
    return command([=](dvdnav_t* nav) { return dvdnav_part_play(nav, title, chapter); });
}

bool DvdNavigator::playAtTime(qint64 units) {
    std::lock_guard<std::mutex> lock(mutex_);
    if (!nav_ || !dvdnav_is_domain_vts(nav_)) return false;
    const bool ok =
        dvdnav_time_search(nav_, static_cast<uint64_t>(unitsToTicks(std::max<qint64>(units, 0)))) ==
        DVDNAV_STATUS_OK;
    noteCommand();
    return ok;
}

bool DvdNavigator::selectAt(int x, int y) {
    std::lock_guard<std::mutex> lock(mutex_);
    if (!nav_) return false;
    pci_t* pci = dvdnav_get_current_nav_pci(nav_);
    return pci && dvdnav_mouse_select(nav_, pci, x, y) == DVDNAV_STATUS_OK;
}

bool DvdNavigator::activateAt(int x, int y) {
    std::lock_guard<std::mutex> lock(mutex_);
    if (!nav_) return false;
    pci_t* pci = dvdnav_get_current_nav_pci(nav_);
    const bool ok = pci && dvdnav_mouse_activate(nav_, pci, x, y) == DVDNAV_STATUS_OK;
    if (ok) noteCommand();
    return ok;
}

bool DvdNavigator::activate() {
    std::lock_guard<std::mutex> lock(mutex_);
    if (!nav_) return false;
    pci_t* pci = dvdnav_get_current_nav_pci(nav_);
    const bool ok =
        pci && pci->hli.hl_gi.btn_ns > 0 && dvdnav_button_activate(nav_, pci) == DVDNAV_STATUS_OK;
    if (ok) noteCommand();
    return ok;
}

bool DvdNavigator::hasButtons() const {
    std::lock_guard<std::mutex> lock(mutex_);
    if (!nav_) return false;
    pci_t* pci = dvdnav_get_current_nav_pci(nav_);
    return pci && pci->hli.hl_gi.btn_ns > 0;
}

void DvdNavigator::selectLanguages(const QString& menu, const QString& audio,
                                   const QString& subpicture) {
    std::lock_guard<std::mutex> lock(mutex_);
    if (!nav_) return;
    using Select = dvdnav_status_t (*)(dvdnav_t*, char*);
    const Select selects[3] = {dvdnav_menu_language_select, dvdnav_audio_language_select,
                               dvdnav_spu_language_select};
    const QString codes[3] = {menu, audio, subpicture};
    for (int k = 0; k < 3; ++k) {
        if (codes[k].isEmpty()) continue;
        QByteArray code = codes[k].toLatin1();
        selects[k](nav_, code.data());
        languages_[k] = codes[k];
    }
}

QStringList DvdNavigator::languages() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return {languages_[0], languages_[1], languages_[2]};
}

DvdNavigator::Place DvdNavigator::place(qint64 shownTime) const {
    std::lock_guard<std::mutex> lock(mutex_);
    Place p;
    p.time = shownTime;
    if (!nav_ || !streamInTitle_ || streamTitle_ < 1) return p;
    p.title = streamTitle_;
    // The chapter whose start lies last at or before the time.
    uint64_t* starts = nullptr;
    uint64_t length = 0;
    const uint32_t count = dvdnav_describe_title_chapters(nav_, streamTitle_, &starts, &length);
    p.chapter = 1;
    for (uint32_t k = 1; k < count; ++k)
        if (ticksToUnits(static_cast<qint64>(starts[k - 1])) <= shownTime)
            p.chapter = static_cast<int>(k) + 1;
    free(starts);
    return p;
}

bool DvdNavigator::inTitle() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return nav_ && streamInTitle_;
}

qint64 DvdNavigator::titleLength() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return streamLength_;
}

qint64 DvdNavigator::streamStart() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return streamStart_;
}

bool DvdNavigator::isFinished() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return finished_;
}

}  // namespace kvl
