#pragma once
// A main window with the audio engine switched on over the capture device, the general message
// window and the equalizer window, and the options store at its defaults with the audio engine on
// and the title in the status bar; a test sets what else it needs in the store.
#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTreeView>
#include <memory>

#include "platform/audio/AudioEngine.h"
#include "platform/core/Paths.h"
#include "platform/dialogs/MessageBox.h"
#include "player/core/AudioOutput.h"
#include "player/core/Options.h"
#include "player/core/PlayerContext.h"
#include "player/core/Transport.h"
#include "player/playback/Eq.h"
#include "player/shell/GeneralMessages.h"
#include "player/shell/Kelvoplayer.h"
#include "player/shell/MenusArea.h"
#include "player/shell/PlaybackMenu.h"
#include "player/shell/PlaylistViewArea.h"
#include "tests/platform/audio/AudioTestSupport.h"
#include "tests/player/core/EntryForFile.h"

class AudioPathTest : public ::testing::Test {
protected:
    kvl::PlayerContext ctx;
    void SetUp() override {
        QDir(kvl::dataFolder()).removeRecursively();
        QDir().mkpath(kvl::dataFolder());
        ctx.options().resetAll();
        setTestOptions();
        kvl::setMessageBoxHandler([this](const kvl::MessageBoxCall& call) {
            boxes.push_back(call);
            return kvl::IDOK;
        });
        capture = kvl::audio::installCaptureDevice(true);
        form = std::make_unique<TForm1>(ctx);
        Form39 = new TForm39(ctx);
        Form11 = new TForm11(ctx);
        ctx.audioOutput().buildDeviceList();
        ASSERT_TRUE(ctx.audioOutput().switchOn(0));
    }
    void TearDown() override {
        form->menus().playback().Stop3Click();
        ctx.audioOutput().switchOff();
        delete Form11;
        Form11 = nullptr;
        delete Form39;
        Form39 = nullptr;
        form.reset();
        kvl::audio::installCaptureDevice(false);
        ctx.options().resetAll();
        kvl::setMessageBoxHandler(nullptr);
    }

    // The options the audio path's tests play with; again after a settings window read the file.
    void setTestOptions() {
        kvl::Options& options = ctx.options();
        options.setUseEngine(true);
        options.setStatusBarTitle(true);
        options.setMlpLength(false);
    }
    QString file(const QString& name) const { return dir.filePath(name); }
    // A playlist of the files, playing from entry `current`.
    kvl::Playlist* playlistOf(const QStringList& paths, int current = 0) {
        kvl::Playlist* p = form->playlistView().createPlaylist(QStringLiteral("Playlist 1"));
        for (const QString& path : paths) p->append(kvltest::entryForFile(path));
        p->setCurrentIndex(current);
        form->PlayingPlaylist = 0;
        return p;
    }
    kvl::Transport& transport() const { return form->transport(); }
    std::vector<float> play(int frames) {
        capture->render(frames);
        return capture->takeRecording();
    }

    std::vector<kvl::MessageBoxCall> boxes;
    QTemporaryDir dir;
    kvl::audio::CaptureDevice* capture = nullptr;
    std::unique_ptr<TForm1> form;
};
