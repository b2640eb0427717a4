// The Winamp-style plug-in host with real shared objects built beside the tests: effect slots that
// keep their numbers when a library is refused, general-purpose plug-ins with init, config and
// quit, records of another version and NULL functions, and files nobody should run left unopened.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QRegularExpression>
#include <functional>

#include "platform/core/Paths.h"
#include "platform/loader/PluginLibrary.h"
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
// never runs: a file or folder of another owner, or one that others may write, and a symbolic link
// (whose target could be changed after the check). The same file with safe permissions is.
TEST_F(WinampPluginsTest, FilesOthersCanChangeAreNotOpened) {
    const QString general = folder("General");
    const auto rw = QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther;
    const auto install = [&](const QString& name, QFile::Permissions permissions) {
        return PluginLogFixture::install("general_recorder", general, name, permissions);
    };
    const auto chownToAnother = [](const QString& path) {
        return ::chown(QFile::encodeName(path), 54321, 54321) == 0;
    };
    struct Case {
        const char* name;
        std::function<bool()> prepare;  // false: the case cannot be made here
        const char* why;                // empty: opened
    };
    const Case cases[] = {
        {"group-writable.so", [&] { return install("group-writable.so", rw | QFile::WriteGroup); },
         "the file can be changed by other users"},
        {"world-writable.so", [&] { return install("world-writable.so", rw | QFile::WriteOther); },
         "the file can be changed by other users"},
        {"private.so", [&] { return install("private.so", QFile::ReadOwner | QFile::WriteOwner); },
         ""},
        {"link.so",
         [&] {
             return install("target.so", rw) &&
                    QFile::rename(QDir(general).filePath("target.so"), folder("target.so")) &&
                    QFile::link(folder("target.so"), QDir(general).filePath("link.so"));
         },
         "the file is a symbolic link"},
        {"other-owner.so",
         [&] {
             return ::geteuid() == 0 && install("other-owner.so", rw) &&
                    chownToAnother(QDir(general).filePath("other-owner.so"));
         },
         "the file belongs to another user"},
        {"in-open-folder.so",
         [&] {
             return install("in-open-folder.so", rw) &&
                    ::chmod(QFile::encodeName(general), 01777) == 0;
         },
         "the folder can be changed by other users"},
        {"in-others-folder.so",
         [&] {
             return ::geteuid() == 0 && install("in-others-folder.so", rw) &&
                    chownToAnother(general);
         },
         "the folder belongs to another user"},
    };
    for (const Case& c : cases) {
        QDir(general).removeRecursively();
        QFile::remove(log_.log());
        if (!c.prepare()) {
            ASSERT_NE(::geteuid(), 0u) << c.name;  // only a change of owner needs root
            continue;
        }
        const bool opened = *c.why == '\0';
        host_.loadGeneralPlugins({general}, nullptr);
        EXPECT_EQ(log_.lines().contains("general loaded"), opened) << c.name;
        EXPECT_EQ(host_.generalLines().size(), opened ? 1 : 0) << c.name;
        const QStringList problems = host_.takeProblems();
        EXPECT_EQ(problems.size(), opened ? 0 : 1) << c.name;
        if (!opened) {
            EXPECT_EQ(problems.value(0).toStdString(),
                      (QDir(general).filePath(c.name) + ": not loaded, " + c.why).toStdString());
        }
        host_.quitGeneralPlugins();
    }
    // A refused effect plug-in takes no slot.
    ASSERT_TRUE(
        PluginLogFixture::install("level_dsp", folder("DSP"), "a.so", rw | QFile::WriteOther));
    ASSERT_TRUE(PluginLogFixture::install("level_dsp", folder("DSP"), "b.so"));
    host_.loadDspPlugins({folder("DSP")}, nullptr);
    ASSERT_EQ(host_.dspSlots().size(), 1u);
    EXPECT_NE(host_.dspSlots()[0].module, nullptr);
}

// The library that runs is the file that was checked: a file put in its place after the check
// (here an effect plug-in in place of a general-purpose one) is not what is loaded. A file loaded
// again gives its library again and keeps no further descriptor open.
TEST_F(WinampPluginsTest, TheCheckedFileIsTheOneThatRuns) {
    const QString general = folder("General");
    const QString path = QDir(general).filePath("plugin.so");
    ASSERT_TRUE(PluginLogFixture::install("general_recorder", general, "plugin.so"));
    kvl::plugins::CheckedPluginFile checked = kvl::plugins::openPluginFile(path);
    ASSERT_TRUE(checked);
    ASSERT_TRUE(PluginLogFixture::install("level_dsp", folder("Elsewhere"), "swapped.so"));
    ASSERT_TRUE(QFile::remove(path));
    ASSERT_TRUE(QFile::link(folder("Elsewhere/swapped.so"), path));

    QString error;
    void* library = kvl::plugins::loadPlugin(std::move(checked), &error);
    ASSERT_NE(library, nullptr) << error.toStdString();
    EXPECT_NE(kvl::plugins::pluginSymbol(library, KVL_GENERAL_ENTRY_POINT), nullptr);
    EXPECT_EQ(kvl::plugins::pluginSymbol(library, KVL_DSP_ENTRY_POINT), nullptr);
    EXPECT_EQ(log_.lines(), QStringList{"general loaded"});

    // The link is refused; the file it names loads as a library of its own.
    EXPECT_EQ(kvl::plugins::openPlugin(path, &error), nullptr);
    EXPECT_EQ(error, QStringLiteral("the file is a symbolic link"));
    void* effect = kvl::plugins::openPlugin(folder("Elsewhere/swapped.so"), &error);
    ASSERT_NE(effect, nullptr) << error.toStdString();
    EXPECT_NE(effect, library);
    EXPECT_EQ(log_.lines(), (QStringList{"general loaded", "level loaded"}));

    const auto openDescriptors = [] {
        return QDir(QStringLiteral("/proc/self/fd"))
            .entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot)
            .size();
    };
    const qsizetype before = openDescriptors();
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(kvl::plugins::openPlugin(folder("Elsewhere/swapped.so")), effect);
    EXPECT_EQ(openDescriptors(), before);
    EXPECT_EQ(log_.lines().size(), 2);
}
