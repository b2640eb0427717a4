// The Winamp-style plug-in host with real shared objects built beside the tests: effect slots that
// keep their numbers when a library is refused, general-purpose plug-ins with init, config and
// quit, records of another version and NULL functions, and files nobody should run left unopened.
#include <gtest/gtest.h>

#include <QDir>
#include <QRegularExpression>

#include "platform/core/Paths.h"
#include "player/core/ItemOpening.h"
#include "player/core/WinampPlugins.h"
#include "tests/player/core/plugins/PluginFixture.h"

namespace {

class WinampPluginsTest : public ::testing::Test {
protected:
    QString folder(const QString& name) const { return dir_.filePath(name); }
    PluginLogFixture log_;
    QTemporaryDir dir_;
    // Where the host puts the modules it starts, for the transport.
    std::vector<KvlDspModule*> started_;
    kvl::WinampPlugins host_{started_};
};

}  // namespace

TEST(WinampPluginFolders, BesideTheProgramAndInTheDataFolderNeverTheCurrentFolder) {
    QTemporaryDir elsewhere;
    const QString before = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(elsewhere.path()));
    const QStringList folders = kvl::WinampPlugins::folders(QStringLiteral("DSP"));
    QDir::setCurrent(before);
    EXPECT_EQ(folders, (QStringList{QDir(kvl::executableFolder()).filePath("WinAmp/DSP"),
                                    QDir(kvl::dataFolder()).filePath("WinAmp/DSP")}));
}

TEST_F(WinampPluginsTest, EffectSlotsKeepTheirNumbersAroundARefusedLibrary) {
    const QString dsp = folder("DSP"), more = folder("More");
    // Name order without case: "b" before "C"; the second folder's files come after.
    ASSERT_TRUE(PluginLogFixture::install("level_dsp", dsp, "a-level.so"));
    ASSERT_TRUE(PluginLogFixture::install("no_entry_point", dsp, "b-other.so"));
    ASSERT_TRUE(kvltest::writeFile(QDir(dsp).filePath("bb-text.so"), "not a library"));
    ASSERT_TRUE(PluginLogFixture::install("level_dsp", dsp, "C-level.so"));
    ASSERT_TRUE(kvltest::writeFile(QDir(dsp).filePath("notes.txt"), "not a plug-in"));
    ASSERT_TRUE(PluginLogFixture::install("level_dsp", more, "d-level.so"));
    host_.loadDspPlugins({dsp, more, folder("missing")}, nullptr);

    const auto& loaded = host_.dspSlots();
    ASSERT_EQ(loaded.size(), 5u);
    EXPECT_NE(loaded[0].module, nullptr);
    EXPECT_EQ(loaded[1].module, nullptr);
    EXPECT_EQ(loaded[2].module, nullptr);
    EXPECT_NE(loaded[3].module, nullptr);
    EXPECT_NE(loaded[4].module, nullptr);
    EXPECT_NE(loaded[0].module, loaded[3].module);  // two files, two libraries
    EXPECT_EQ(host_.dspNames(), (QStringList{"Quarter level plug-in", "", "",
                                             "Quarter level plug-in", "Quarter level plug-in"}));
    const QStringList problems = host_.takeProblems();
    ASSERT_EQ(problems.size(), 2);
    EXPECT_TRUE(problems[0].contains("b-other.so")) << problems[0].toStdString();
    EXPECT_TRUE(problems[1].contains("bb-text.so")) << problems[1].toStdString();
    EXPECT_TRUE(host_.takeProblems().isEmpty());

    // Started once each; the refused slot is skipped; stopping quits what was started.
    host_.startDsp();
    host_.startDsp();
    EXPECT_EQ(started_.size(), 3u);
    EXPECT_TRUE(host_.configDsp(0));
    EXPECT_FALSE(host_.configDsp(1));
    EXPECT_FALSE(host_.configDsp(2));
    EXPECT_FALSE(host_.configDsp(5));
    host_.stopDsp();
    EXPECT_TRUE(started_.empty());
    EXPECT_EQ(log_.lines().count("level init"), 3);
    EXPECT_EQ(log_.lines().count("level quit"), 3);
    EXPECT_EQ(log_.lines().count("level config"), 1);
}

TEST_F(WinampPluginsTest, NoMoreThanTheSlots) {
    const QString dsp = folder("DSP");
    for (int i = 0; i < kvl::WinampPlugins::kDspSlots + 2; ++i) {
        ASSERT_TRUE(PluginLogFixture::install("no_entry_point", dsp,
                                              QStringLiteral("p%1.so").arg(i, 3, 10, QChar('0'))));
    }
    host_.loadDspPlugins({dsp}, nullptr);
    EXPECT_EQ(host_.dspSlots().size(), size_t(kvl::WinampPlugins::kDspSlots));
    EXPECT_TRUE(host_.takeProblems().last().contains("p257.so"));
}

TEST_F(WinampPluginsTest, GeneralPluginsAreListedInitialisedConfiguredAndQuitOnce) {
    const QString general = folder("General");
    ASSERT_TRUE(PluginLogFixture::install("general_recorder", general, "a-recorder.so"));
    ASSERT_TRUE(PluginLogFixture::install("general_old_version", general, "b-old.so"));
    ASSERT_TRUE(PluginLogFixture::install("general_no_functions", general, "c-bare.so"));
    ASSERT_TRUE(PluginLogFixture::install("no_entry_point", general, "d-none.so"));
    ASSERT_TRUE(PluginLogFixture::install("level_dsp", general, "e-effect.so"));
    int parent = 0;
    host_.loadGeneralPlugins({general}, &parent);

    // Another version, no entry point, an effect plug-in: no line, and each is reported.
    EXPECT_EQ(host_.generalLines(), (QStringList{"Recorder | a-recorder.so", " | c-bare.so"}));
    ASSERT_EQ(host_.generalPlugins().size(), 2u);
    EXPECT_EQ(host_.generalPlugins()[0]->hwndParent, &parent);
    EXPECT_NE(host_.generalPlugins()[0]->hDllInstance, nullptr);
    EXPECT_EQ(host_.takeProblems().size(), 3);
    EXPECT_EQ(log_.lines().filter(" init"), (QStringList{"general init"}));

    host_.configGeneral(0);
    host_.configGeneral(1);  // no config function: nothing is called
    host_.configGeneral(7);
    host_.quitGeneralPlugins();
    host_.quitGeneralPlugins();
    EXPECT_EQ(log_.lines().filter(QRegularExpression(" (init|config|quit)$")),
              (QStringList{"general init", "general config", "general quit"}));
}

// A file that another user could have planted or changed is never opened, so its start-up code
// never runs; the same file with safe permissions is.
TEST_F(WinampPluginsTest, FilesOthersCanChangeAreNotOpened) {
    const QString general = folder("General");
    const auto rw = QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther;
    struct Case {
        const char* name;
        QFile::Permissions permissions;
        bool opened;
    };
    const Case cases[] = {
        {"group-writable.so", rw | QFile::WriteGroup, false},
        {"world-writable.so", rw | QFile::WriteOther, false},
        {"private.so", QFile::ReadOwner | QFile::WriteOwner, true},
    };
    for (const Case& c : cases) {
        QDir(general).removeRecursively();
        QFile::remove(log_.log());
        ASSERT_TRUE(PluginLogFixture::install("general_recorder", general, c.name, c.permissions));
        host_.loadGeneralPlugins({general}, nullptr);
        EXPECT_EQ(log_.lines().contains("general loaded"), c.opened) << c.name;
        EXPECT_EQ(host_.generalLines().size(), c.opened ? 1 : 0) << c.name;
        const QStringList problems = host_.takeProblems();
        EXPECT_EQ(problems.size(), c.opened ? 0 : 1) << c.name;
        if (!c.opened) {
            EXPECT_TRUE(problems.value(0).contains("other users")) << c.name;
        }
        host_.quitGeneralPlugins();
    }
}
