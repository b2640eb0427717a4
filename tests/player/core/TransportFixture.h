#pragma once
// A transport on a context of its own (its own playlist set and options store), with the audio
// engine switched on over the capture device and the store at its defaults with the audio engine
// on; a test sets what else it needs in the store. No window is involved: what the transport
// reports is recorded from its signals.
#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <memory>

#include "platform/audio/AudioEngine.h"
#include "platform/core/Paths.h"
#include "player/core/AudioOutput.h"
#include "player/core/Options.h"
#include "player/core/PlayerContext.h"
#include "player/core/PlaylistTabs.h"
#include "player/core/Transport.h"
#include "tests/platform/audio/AudioTestSupport.h"
#include "tests/player/core/EntryForFile.h"

class TransportTest : public ::testing::Test {
protected:
    void SetUp() override {
        QDir(kvl::dataFolder()).removeRecursively();
        QDir().mkpath(kvl::dataFolder());
        ctx.options().setUseEngine(true);
        capture = kvl::audio::installCaptureDevice(true);
        QObject::connect(transport, &kvl::Transport::openFailed, transport,
                         [this](const QString& path, int code) {
                             openFailures.append(path + QLatin1Char(' ') + QString::number(code));
                         });
        ctx.audioOutput().buildDeviceList();
        ASSERT_TRUE(ctx.audioOutput().switchOn(0));
    }
    void TearDown() override {
        transport->stop();
        ctx.audioOutput().switchOff();
        kvl::audio::installCaptureDevice(false);
    }

    QString file(const QString& name) const { return dir.filePath(name); }
    // A playlist tab of the files, playing from entry `current`.
    kvl::Playlist* playlistOf(const QStringList& paths, int current = 0) {
        kvl::Playlist* p = tabs->add(QStringLiteral("Playlist %1").arg(tabs->count() + 1));
        for (const QString& path : paths) p->append(kvltest::entryForFile(path));
        p->setCurrentIndex(current);
        tabs->playingTabNumber() = tabs->indexOf(p);
        return p;
    }
    std::vector<float> play(int frames) {
        capture->render(frames);
        return capture->takeRecording();
    }
    float channelVolume() const {
        float v = -1;
        kvl::audio::ChannelGetAttribute(transport->audioStream(), kvl::audio::ATTRIB_VOL, &v);
        return v;
    }

    kvl::PlayerContext ctx;
    kvl::PlaylistTabs* const tabs = &ctx.tabs();
    kvl::Transport* const transport = &ctx.transport();
    QTemporaryDir dir;
    kvl::audio::CaptureDevice* capture = nullptr;
    QStringList openFailures;  // "<path> <code>" of each reported open failure
};
