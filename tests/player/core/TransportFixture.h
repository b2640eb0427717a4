#pragma once
// A transport of its own over a playlist set of its own, with the audio engine switched on over
// the capture device and the options store at its defaults with the audio engine on; a test sets
// what else it needs in the store. No window is involved: what the transport reports is recorded
// from its signals.
#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <memory>

#include "platform/audio/AudioEngine.h"
#include "platform/core/Paths.h"
#include "player/core/AudioOutput.h"
#include "player/core/Options.h"
#include "player/core/PlaylistTabs.h"
#include "player/core/Transport.h"
#include "tests/platform/audio/AudioTestSupport.h"
#include "tests/player/core/EntryForFile.h"

class TransportTest : public ::testing::Test {
protected:
    void SetUp() override {
        QDir(kvl::dataFolder()).removeRecursively();
        QDir().mkpath(kvl::dataFolder());
        kvl::options().resetAll();
        kvl::options().setUseEngine(true);
        capture = kvl::audio::installCaptureDevice(true);
        tabs = std::make_unique<kvl::PlaylistTabs>();
        transport = std::make_unique<kvl::Transport>(*tabs, kvl::options());
        QObject::connect(transport.get(), &kvl::Transport::openFailed, transport.get(),
                         [this](const QString& path, int code) {
                             openFailures.append(path + QLatin1Char(' ') + QString::number(code));
                         });
        kvl::audioOutput().buildDeviceList();
        ASSERT_TRUE(kvl::audioOutput().switchOn(0));
    }
    void TearDown() override {
        transport->stop();
        kvl::audioOutput().switchOff();
        transport.reset();
        tabs.reset();
        kvl::audio::installCaptureDevice(false);
        kvl::options().resetAll();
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

    QTemporaryDir dir;
    kvl::audio::CaptureDevice* capture = nullptr;
    std::unique_ptr<kvl::PlaylistTabs> tabs;
    std::unique_ptr<kvl::Transport> transport;
    QStringList openFailures;  // "<path> <code>" of each reported open failure
};
