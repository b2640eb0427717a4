#pragma once
// A settings window on a private, empty data folder and a fresh options store, with message boxes,
// the process priority and the screen saver answered by recorders. The settings window's tests and
// the shell's tests of the settings reaching other windows share it.
#include <gtest/gtest.h>

#include <QDir>
#include <QList>
#include <QStringList>
#include <memory>

#include "platform/core/Paths.h"
#include "platform/dialogs/MessageBox.h"
#include "platform/power/ProcessPriority.h"
#include "platform/power/ScreenSaver.h"
#include "player/core/Options.h"
#include "player/core/OptionsFile.h"
#include "player/core/PlayerContext.h"
#include "player/settings/Settings.h"

class SettingsWindowTest : public ::testing::Test {
protected:
    kvl::PlayerContext ctx;
    void SetUp() override {
        QDir(kvl::dataFolder()).removeRecursively();
        QDir().mkpath(kvl::dataFolder());
        saved_ = TForm3::services();
        ctx.options().resetAll();
        kvl::setMessageBoxHandler([this](const kvl::MessageBoxCall& call) {
            boxes_.append(call.text);
            return answer_;
        });
        // The process priority and the screen saver are never touched for real here.
        kvl::power::setPriorityHandler([this](int nice) {
            nices_.append(nice);
            return true;
        });
        kvl::power::setScreenSaverHandler([this](bool on) { awake_.append(on); });
    }
    void TearDown() override {
        form_.reset();
        kvl::setMessageBoxHandler(nullptr);
        kvl::power::setPriorityHandler(nullptr);
        kvl::power::setScreenSaverHandler(nullptr);
        TForm3::services() = saved_;
    }
    QString path() const { return kvl::OptionsFile::defaultPath(); }
    // The window as the player makes it at start-up: no page made yet.
    TForm3& start() {
        form_ = std::make_unique<TForm3>(ctx);
        return *form_;
    }
    // The window as the user opens it after start-up: its pages made.
    TForm3& open() {
        start().makePages();
        return *form_;
    }
    // Destroys the window, which writes options.ini.
    void close() { form_.reset(); }

    std::unique_ptr<TForm3> form_;
    TForm3::Services saved_;
    QStringList boxes_;
    QList<int> nices_;
    QList<bool> awake_;
    int answer_ = kvl::IDOK;
};
