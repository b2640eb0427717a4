// The desktop entries: commands quoted so that a real launcher hands the program its arguments
// unchanged, the files written and removed in the user's folders, the MIME types of the masks,
// and mimeapps.list edited without losing what other programs put there.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include "platform/core/Paths.h"
#include "platform/shell/DesktopEntries.h"
#include "tests/support/TestSupport.h"

using namespace kvl::shell;

namespace {

// Blank lines are dropped, so comparisons made through this say nothing about the spacing between
// sections.
QStringList lines(const QString& path) {
    return QString::fromUtf8(kvltest::readFile(path)).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

// A program that writes each argument it gets on a line of `out`. Its name has every mark that
// needs an escape but "%": GLib looks the program up before it turns "%%" back into "%".
QString makeRecorder(const QString& folder, const QString& out) {
    const QString program = folder + QStringLiteral("/rec\"or$d `x` \\ 5");
    // The script takes its output path in single quotes, so that path must not contain one. The
    // redirection covers the whole loop and creates the file before the first argument is written,
    // so a reader can find it empty or half filled.
    kvltest::writeFile(program, "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > '" +
                                    out.toUtf8() + "'\n");
    // The file must be executable, or a launcher could not start it.
    QFile::setPermissions(program, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    return program;
}

}  // namespace

TEST(DesktopEntries, ExecArgumentsAreQuotedOnlyWhenNeededWithTheirEscapes) {
    // Two escapes are stacked. Inside the quotes a double quote, dollar sign or backslash gets a
    // backslash, and then the desktop file's own string rule doubles each backslash. So one
    // backslash in a path ends up as four, and a dollar sign has two before it. A percent sign is
    // doubled because it starts a field code, but needs no quotes. An empty argument is written as
    // a pair of quotes, or it would vanish from the command.
    const struct {
        const char* argument;
        const char* written;
    } cases[] = {
        {"/usr/bin/player", "/usr/bin/player"},
        {"/opt/My Player/player", "\"/opt/My Player/player\""},
        {"/opt/a\"b", "\"/opt/a\\\\\"b\""},
        {"/opt/$HOME", "\"/opt/\\\\$HOME\""},
        {"/opt/a\\b", "\"/opt/a\\\\\\\\b\""},
        {"/opt/100%", "/opt/100%%"},
        {"", "\"\""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(desktopExecArgument(QString::fromUtf8(c.argument)), QString::fromUtf8(c.written))
            << c.argument;
}

TEST(DesktopEntries, AutostartEntryComesAndGoesWithTheProgramQuoted) {
    const QString program = QStringLiteral("/opt/Kelvo Media/KelvoMediaPlayer");
    ASSERT_TRUE(writeAutostartEntry(program));
    EXPECT_EQ(autostartEntryPath(),
              kvl::configHome() + QStringLiteral("/autostart/kelvomediaplayer.desktop"));
    const QStringList entry = lines(autostartEntryPath());
    EXPECT_EQ(entry.value(0), QStringLiteral("[Desktop Entry]"));
    // The blank in the path forces quotes around the whole program, or it would be split into two
    // arguments.
    EXPECT_TRUE(entry.contains(QStringLiteral("Exec=\"/opt/Kelvo Media/KelvoMediaPlayer\"")));
    EXPECT_TRUE(entry.contains(QStringLiteral("Type=Application")));
    ASSERT_TRUE(removeAutostartEntry());
    EXPECT_FALSE(QFileInfo::exists(autostartEntryPath()));
    EXPECT_TRUE(removeAutostartEntry());  // nothing to remove is no failure
}

TEST(DesktopEntries, FolderVerbIsAFolderApplicationThatIsNeverTheDefault) {
    ASSERT_TRUE(writeFolderVerbEntry(QStringLiteral("/opt/k/player"),
                                     QStringLiteral("Add to Kelvo Media Player")));
    const QStringList entry = lines(folderVerbEntryPath());
    EXPECT_TRUE(folderVerbEntryPath().startsWith(
        QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) +
        QStringLiteral("/applications/")));
    // The launcher puts the chosen folder in place of %f, while /F is passed on as a plain second
    // argument.
    EXPECT_TRUE(entry.contains(QStringLiteral("Exec=/opt/k/player %f /F")));
    EXPECT_TRUE(entry.contains(QStringLiteral("MimeType=inode/directory;")));
    EXPECT_TRUE(entry.contains(QStringLiteral("Name=Add to Kelvo Media Player")));
    // Writing this entry must not touch the list of defaults. The check needs that list to be
    // absent beforehand, which is why the associations test removes it when it ends.
    EXPECT_FALSE(QFileInfo::exists(mimeAppsListPath()));
    ASSERT_TRUE(removeFolderVerbEntry());
    EXPECT_FALSE(QFileInfo::exists(folderVerbEntryPath()));
}

TEST(DesktopEntries, ALauncherHandsTheFolderVerbTheFolderAndSwitchUnchanged) {
    if (!kvltest::haveProgram(QStringLiteral("gio"))) GTEST_SKIP() << "gio is not installed";
    QTemporaryDir dir;
    const QString out = dir.filePath(QStringLiteral("args"));
    const QString program = makeRecorder(dir.path(), out);
    ASSERT_TRUE(writeFolderVerbEntry(program, QStringLiteral("Add to Kelvo Media Player")));
    // The blank, the quotes and the dollar sign would each change the argument if it were split or
    // expanded by a shell on the way.
    const QString folder = dir.filePath(QStringLiteral("My \"Music\" $HOME"));
    ASSERT_TRUE(QDir().mkpath(folder));
    QByteArray output;
    ASSERT_EQ(kvltest::run(QStringLiteral("gio"),
                           {QStringLiteral("launch"), folderVerbEntryPath(), folder}, &output),
              0)
        << output.constData();
    // The launcher starts the program and returns; the program writes its arguments.
    ASSERT_TRUE(QTest::qWaitFor([&] { return lines(out).size() == 2; }, 10000));
    // Exactly two lines show that the folder was not split at its blank and that the switch
    // arrived as an argument of its own.
    EXPECT_EQ(lines(out), (QStringList{folder, QStringLiteral("/F")}));
}

TEST(DesktopEntries, MasksClaimOnlyMediaAndPlaylistTypes) {
    const struct {
        const char* mask;
        QStringList types;
    } cases[] = {
        // A transport stream, not the translation files that share the extension.
        {"*.ts", {"video/mp2t"}},
        // Unknown data claims nothing rather than every file.
        {"*.dat", {}},
        {"*.mp3", {"audio/mpeg"}},
        {"*.m3u", {"application/vnd.apple.mpegurl", "audio/x-mpegurl"}},
        {"*.cue", {"application/x-cue"}},
        {" *.MKV ", {"video/x-matroska"}},
    };
    // Each mask is asked for alone, so a type cannot come from a neighbour. The last one shows
    // that blanks around a mask and its letter case do not matter.
    for (const auto& c : cases)
        EXPECT_EQ(mediaMimeTypes({QString::fromUtf8(c.mask)}), c.types) << c.mask;
    // The repeated mask gives its type once, and the result is sorted: audio/flac comes first
    // although its mask was given last.
    EXPECT_EQ(mediaMimeTypes(
                  {QStringLiteral("*.mp3"), QStringLiteral("*.mp3"), QStringLiteral("*.flac")}),
              (QStringList{"audio/flac", "audio/mpeg"}));
}

TEST(DesktopEntries, AssociationsWriteTheEntryAndPutThePlayerFirstKeepingTheRest) {
    const QStringList types = {"audio/mpeg", "video/mp2t"};
    ASSERT_TRUE(writeApplicationEntry(QStringLiteral("/opt/k/player"),
                                      QStringLiteral("Kelvo Media Player"), types));
    const QStringList entry = lines(applicationEntryPath());
    EXPECT_TRUE(entry.contains(QStringLiteral("MimeType=audio/mpeg;video/mp2t;")));
    EXPECT_TRUE(entry.contains(QStringLiteral("Exec=/opt/k/player %f")));

    // The player already stands second for audio/mpeg and video/mp2t has no default yet, so one
    // line has to be reordered without a duplicate and one has to be added. The other sections and
    // text/plain must come through as they are.
    kvltest::writeFile(mimeAppsListPath(),
                       "[Added Associations]\naudio/mpeg=other.desktop;\n\n"
                       "[Default Applications]\ntext/plain=editor.desktop\n"
                       "audio/mpeg=other.desktop;kelvomediaplayer.desktop;\n\n"
                       "[Removed Associations]\nimage/png=viewer.desktop;\n");
    ASSERT_TRUE(setDefaultApplication(types));
    // The new video/mp2t line belongs at the end of the defaults section, before the next heading.
    // Under another heading it would not set a default.
    EXPECT_EQ(lines(mimeAppsListPath()),
              (QStringList{"[Added Associations]", "audio/mpeg=other.desktop;",
                           "[Default Applications]", "text/plain=editor.desktop",
                           "audio/mpeg=kelvomediaplayer.desktop;other.desktop;",
                           "video/mp2t=kelvomediaplayer.desktop;", "[Removed Associations]",
                           "image/png=viewer.desktop;"}));
    // A line that is no UTF-8 (another program's) stays byte for byte.
    const QByteArray foreign = "[Added Associations]\nx-scheme-handler/caf\xe9=other.desktop;\n";
    // The byte e9 followed by an equals sign is not valid UTF-8. Decoding the file to text and
    // encoding it again would replace that byte and change the other program's line.
    kvltest::writeFile(mimeAppsListPath(), foreign);
    ASSERT_TRUE(setDefaultApplication({"audio/flac"}));
    // Raw bytes are compared here, so the blank line before the new section counts as well.
    EXPECT_EQ(kvltest::readFile(mimeAppsListPath()),
              foreign + "\n[Default Applications]\naudio/flac=kelvomediaplayer.desktop;\n");
    QFile::remove(mimeAppsListPath());
    // With no file present, the call has to create one that holds just the new section.
    ASSERT_TRUE(setDefaultApplication({"audio/flac"}));
    EXPECT_EQ(lines(mimeAppsListPath()),
              (QStringList{"[Default Applications]", "audio/flac=kelvomediaplayer.desktop;"}));
    // The files lie in folders shared by the tests of this program, so they are removed for the
    // sake of those that expect none.
    QFile::remove(mimeAppsListPath());
    QFile::remove(applicationEntryPath());
}
