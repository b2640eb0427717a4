/*
 * Builds both converter windows inside the test process, presses their buttons by calling the
 * handlers directly, and reads the results from widgets, the file list, the clipboard and ini
 * files. Tests that convert run on the FakeFfmpeg fixture, while the file info tests need a real
 * ffmpeg and are skipped without one. Several tests replace process-wide state, such as the
 * message box, power and URL handlers, and have to put it back before they end, or later tests
 * would meet it.
 */
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QDesktopServices>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QLocalSocket>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStandardPaths>
#include <QStatusBar>
#include <QTest>
#include <QTreeWidget>
#include <QtEndian>
#include <atomic>
#include <cstring>
#include <thread>

#include "converters/Framesmith.h"
#include "converters/Tonesmith.h"
#include "platform/core/Paths.h"
#include "platform/dialogs/MessageBox.h"
#include "platform/ini/IniFile.h"
#include "platform/messaging/WindowMessages.h"
#include "platform/power/Power.h"
#include "tests/converters/FakeFfmpeg.h"

namespace {

// Works in bytes, two for each UTF-16 unit, and adds a two-byte zero: "/v/README" has 9 units and
// becomes 20 bytes.
QByteArray utf16z(const QString& s) {
    QByteArray out(reinterpret_cast<const char*>(s.utf16()), s.size() * 2);
    return out.append(2, '\0');
}

// Sends one request through the window's socket from another thread, as another process would,
// while this thread's event loop answers it.
qint64 sendThroughSocket(const QString& socketPath, const kvl::WindowMessage& m) {
    // The flag is atomic because this thread polls it while the sender sets it. The plain result
    // needs no such care, as it is read only after join().
    std::atomic<bool> finished = false;
    qint64 result = -1;
    std::thread sender([&] {
        const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un addr{};
        addr.sun_family = AF_UNIX;
        const QByteArray path = QFile::encodeName(socketPath);
        std::memcpy(addr.sun_path, path.constData(), static_cast<size_t>(path.size()));
        if (::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0) {
            const QByteArray request = kvl::encodeRequest(m);
            // The answer is one 64-bit little-endian number. MSG_WAITALL holds recv until all
            // eight bytes are there, since a stream may deliver them in pieces. A failed connect,
            // a short send or a short reply leaves the result at -1.
            char reply[8];
            if (::send(fd, request.constData(), static_cast<size_t>(request.size()), 0) ==
                    request.size() &&
                ::recv(fd, reply, sizeof reply, MSG_WAITALL) == 8) {
                result = qFromLittleEndian<qint64>(reply);
            }
        }
        ::close(fd);
        finished = true;
    });
    // The wait keeps this thread's event loop turning. Calling join() at once would block the
    // thread that has to answer, and the sender would wait for its reply in vain.
    EXPECT_TRUE(QTest::qWaitFor([&] { return finished.load(); }, 10000));
    sender.join();
    return result;
}

// Takes the file addresses the desktop would be asked to open.
class OpenedUrls : public QObject {
    Q_OBJECT
public:
    QList<QUrl> urls;
    // QDesktopServices calls the handler by its name through the meta-object, so the method has to
    // be invokable and the class needs Q_OBJECT. That is also why the .moc file is included at the
    // end.
    Q_INVOKABLE void open(const QUrl& url) { urls.append(url); }
};

// Pairs a main window with its file info window, for either program. The main window has to be
// declared first, because members are initialised in that order and the info window is built with
// its address.
template <class Main, class Info>
struct Converter {
    Main main;
    Info* info = new Info(&main);
    Converter() { main.setFileInfoWindow(info); }
};

}  // namespace

TEST(ConverterWindow, StartsWithDesktopFolderBuiltInTextsAndNoPresets) {
    // The desktop folder of the XDG user folders, made when it is missing.
    const QString dirs = kvl::configHome() + QStringLiteral("/user-dirs.dirs");
    // The previous content is kept because the file lies in the shared configuration folder; it is
    // written back at the end of the test.
    const QByteArray savedDirs = kvltest::readFile(dirs);
    QTemporaryDir home;
    const QString desktop = home.filePath(QStringLiteral("Schreibtisch"));
    ASSERT_TRUE(kvltest::writeFile(
        dirs, "# written by xdg-user-dirs-update\nXDG_DESKTOP_DIR=\"" + desktop.toUtf8() + "\"\n"));
    kvl::IniFile options(kvl::dataFile(QStringLiteral("options.ini")));
    // The option names a file outside the language folder that does not exist. Only its last part
    // is used, so the path becomes ".../Language/Missing.lng", and with no such file the windows
    // keep their built-in English texts.
    options.writeString(QStringLiteral("Interface"), QStringLiteral("Language"),
                        QStringLiteral("../../Missing.lng"));
    // The option has to be on disk before the windows are built below.
    options.flush();
    Converter<framesmith::TForm1, framesmith::TForm5> video;
    EXPECT_EQ(video.main.windowTitle(), QStringLiteral("Kelvo Media Player - Video Converter"));
    EXPECT_EQ(video.main.Edit2->text(), desktop);
    EXPECT_TRUE(QFileInfo(desktop).isDir());
    EXPECT_EQ(video.main.BitBtn4->text(), QStringLiteral("Convert"));
    EXPECT_EQ(video.info->windowTitle(), QStringLiteral("File Info"));
    EXPECT_EQ(video.main.ComboBox5->count(), 0);
    EXPECT_FALSE(video.main.ComboBox5->isEnabled());
    EXPECT_TRUE(
        kvl::converter::languageFilePath().endsWith(QStringLiteral("/Language/Missing.lng")));
    Converter<tonesmith::TForm1, tonesmith::TForm5> audio;
    EXPECT_EQ(audio.main.windowTitle(), QStringLiteral("Kelvo Media Player - Audio Converter"));
    QDir(kvl::dataFolder()).remove(QStringLiteral("options.ini"));
    kvltest::writeFile(dirs, savedDirs);
}

TEST(ConverterWindow, PresetsComeFromTheFileAndGoBackAtExit) {
    const QString file = kvl::dataFile(QStringLiteral("conv.ini"));
    // Two presets, of which "ind" selects the second. The quotes around the second value are not
    // part of the text, as the check of the current text shows.
    ASSERT_TRUE(kvltest::writeFile(
        file, "[parameters]\n0=-i [input] [output].wav\n1=\"-i [input] x\"\n[index]\nind=1\n"));
    {
        // The inner block ends the window's life before the file is read again, because the
        // presets are written when the window goes.
        Converter<tonesmith::TForm1, tonesmith::TForm5> audio;
        ASSERT_EQ(audio.main.ComboBox5->count(), 2);
        EXPECT_EQ(audio.main.ComboBox5->currentText(), QStringLiteral("-i [input] x"));
        audio.main.CheckBox1->setChecked(true);
        audio.main.ComboBox5->setEditText(QStringLiteral("-i [input] [output].mp3"));
        audio.main.Button1Click();
        audio.main.Button1Click();  // the same text again adds nothing
        EXPECT_EQ(audio.main.ComboBox5->count(), 3);
        // Removing the first of three entries leaves "-i [input] x" and the mp3 line. Nothing is
        // selected afterwards, so the edit text is empty and the saved index is -1.
        audio.main.ComboBox5->setCurrentIndex(0);
        audio.main.Button3Click();
        EXPECT_EQ(audio.main.ComboBox5->count(), 2);
        EXPECT_EQ(audio.main.ComboBox5->currentText(), QString());
    }
    // The two entries left are numbered anew from 0, so the former entry 1 is now stored under key
    // "0".
    kvl::IniFile ini(file);
    EXPECT_EQ(ini.readString(QStringLiteral("parameters"), QStringLiteral("0")),
              QStringLiteral("-i [input] x"));
    EXPECT_EQ(ini.readString(QStringLiteral("parameters"), QStringLiteral("1")),
              QStringLiteral("-i [input] [output].mp3"));
    EXPECT_EQ(ini.readInteger(QStringLiteral("index"), QStringLiteral("ind"), 0), -1);
    // Without this, tonesmith windows built later with the same data folder would start with these
    // presets.
    QFile::remove(file);
}

// Covers which of three sources wins: a chosen quality shuts out the bitrate, and own parameters
// shut out the ordinary boxes.
TEST(ConverterWindow, QualityAndOwnParametersDecideTheAudioCommand) {
    tonesmith::TForm1 audio;
    audio.Edit2->setText(QStringLiteral("/out"));
    audio.ComboBox4->setCurrentIndex(9);  // 256
    // Choosing a quality disables the bitrate box, and the command then carries -aq although 256
    // is still selected there.
    audio.ComboBox7->setCurrentIndex(5);  // Q4
    EXPECT_FALSE(audio.ComboBox4->isEnabled());
    const QDateTime now = QDateTime::currentDateTime();
    EXPECT_TRUE(audio.buildCommand(QStringLiteral("/a.wav"), 1, now)
                    .arguments.contains(QStringLiteral("-aq")));
    audio.CheckBox1->setChecked(true);
    EXPECT_FALSE(audio.ComboBox1->isEnabled());
    // Switching own parameters on and off again enables the bitrate box while the quality box
    // still stands at 5. The command now follows the bitrate, with "-ab 256k" and no -aq.
    audio.CheckBox1->setChecked(false);
    EXPECT_TRUE(audio.ComboBox4->isEnabled());
    // The whole list is compared, so order counts too. The output is made of the folder in Edit2,
    // the source name without its extension, and ".mp3".
    EXPECT_EQ(audio.buildCommand(QStringLiteral("/a.wav"), 1, now).arguments,
              (QStringList{"-stats", "-y", "-i", "/a.wav", "-ab", "256k", "/out/a.mp3"}));
    audio.ComboBox1->setCurrentIndex(3);
    // This box takes the output folder field out of use; the defaults button below has to enable
    // it again.
    audio.CheckBox2->setChecked(true);
    EXPECT_FALSE(audio.Edit2->isEnabled());
    audio.Button4Click();
    EXPECT_EQ(audio.ComboBox1->currentIndex(), 0);
    EXPECT_EQ(audio.ComboBox4->currentIndex(), 11);
    EXPECT_EQ(audio.ComboBox7->currentIndex(), 5);  // "D" leaves the quality alone
    EXPECT_TRUE(audio.Edit2->isEnabled());
}

TEST(ConverterWindow, VideoDefaultsButtonAndOwnParameterSwitch) {
    framesmith::TForm1 video;
    // Both boxes are first moved away from their defaults, so that the values 0 and 4 after
    // Button4Click prove a real reset.
    video.ComboBox7->setCurrentIndex(14);
    video.ComboBox10->setCurrentIndex(0);
    video.CheckBox1->setChecked(true);
    EXPECT_TRUE(video.ComboBox5->isEnabled());
    EXPECT_FALSE(video.ComboBox10->isEnabled());
    // A text that is not yet in the list enables the add button. Once it has been added, the
    // button goes off again, since the same text would be a duplicate.
    video.ComboBox5->setEditText(QStringLiteral("-i [input] [output].mp4"));
    EXPECT_TRUE(video.Button1->isEnabled());
    video.Button1Click();
    EXPECT_FALSE(video.Button1->isEnabled());
    video.Button4Click();
    EXPECT_FALSE(video.CheckBox1->isChecked());
    EXPECT_TRUE(video.ComboBox10->isEnabled());
    EXPECT_EQ(video.ComboBox10->currentIndex(), 4);
    EXPECT_EQ(video.ComboBox7->currentIndex(), 0);
    EXPECT_FALSE(video.ComboBox5->isEnabled());
}

TEST(ConverterWindow, ThePlayersMessageAddsRowsByExtensionThroughTheSocket) {
    framesmith::TForm1 video;
    // The window is looked up by class and caption like one of another process, which also yields
    // the path of its socket.
    const std::optional<kvl::WindowRef> found = kvl::findWindow(
        QStringLiteral("TForm1"), QStringLiteral("Kelvo Media Player - Video Converter"));
    ASSERT_TRUE(found.has_value());
    // The four paths cover an upper-case extension, a foreign one, none at all, and a dot that
    // belongs to the folder. Only "/v/clip.txt" is dropped, which leaves three rows.
    for (const char* path : {"/v/clip.MKV", "/v/clip.txt", "/v/README", "/a.b/clip"}) {
        kvl::WindowMessage m;
        m.message = kvl::WM_COPYDATA;
        m.dataWord = 1;
        m.data = utf16z(QString::fromUtf8(path));
        // The answer is 0 for the refused path as well, so the sender cannot tell from it whether
        // a row was added.
        EXPECT_EQ(sendThroughSocket(found->socketPath, m), 0);
    }
    ASSERT_EQ(video.files()->count(), 3);
    EXPECT_EQ(video.files()->at(0).path, QStringLiteral("/v/clip.MKV"));
    EXPECT_EQ(video.files()->at(1).fileName, QStringLiteral("README"));
    EXPECT_EQ(video.files()->at(2).number, 3);
    EXPECT_TRUE(video.files()->at(2).checked);
}

TEST(ConverterWindow, PlaylistsLoadByTheChosenFilter) {
    QTemporaryDir dir;
    const QString present = dir.filePath(QStringLiteral("a.mp3"));
    kvltest::writeFile(present, "x");
    QByteArray kvl;
    for (const QString& path : {present, dir.filePath(QStringLiteral("gone.mp3")), present}) {
        // One entry takes twelve lines with the path on the eleventh, so index 10 holds the path
        // and the other lines are filler.
        for (int i = 0; i < 12; ++i) kvl += (i == 10 ? path.toUtf8() : QByteArray("-")) + "\r\n";
    }
    kvltest::writeFile(dir.filePath(QStringLiteral("l.kvl")), kvl);
    kvltest::writeFile(dir.filePath(QStringLiteral("e.m3u")), "");
    tonesmith::TForm1 audio;
    // Files added directly are not checked for existence: this one is missing and still becomes
    // the first row.
    audio.addFiles({QStringLiteral("/x/first.wav")});
    // Of the three entries, the one whose file is gone is left out and the repeated one is kept,
    // so the list grows from 1 row to 3. The empty M3U adds none.
    audio.loadPlaylist(dir.filePath(QStringLiteral("l.kvl")), 1);
    audio.loadPlaylist(dir.filePath(QStringLiteral("e.m3u")), 2);
    ASSERT_EQ(audio.files()->count(), 3);
    EXPECT_EQ(audio.files()->at(1).path, present);
    EXPECT_EQ(audio.files()->at(2).number, 3);
    // The filter decides the reader: the KVL file read as M3U takes every line.
    audio.loadPlaylist(dir.filePath(QStringLiteral("l.kvl")), 2);
    // Three entries of twelve lines give 36 rows, fillers and missing file included, on top of the
    // 3 already there.
    EXPECT_EQ(audio.files()->count(), 3 + 36);
}

// A playlist that cannot be read, whatever its filter, and a presets file that cannot be written
// at exit are told in a message box that names the file; an empty list still adds nothing.
TEST(ConverterWindow, UnreadablePlaylistsAndUnwritablePresetsAreReported) {
    QList<kvl::MessageBoxCall> boxes;
    // The handler records each box and answers OK at once, so no modal box stops the test. It
    // holds a reference to the local list and therefore has to be replaced before the function
    // ends.
    const kvl::MessageBoxHandler previous =
        kvl::setMessageBoxHandler([&](const kvl::MessageBoxCall& call) {
            boxes.append(call);
            return int(kvl::IDOK);
        });
    QTemporaryDir dir;
    const QString gone = dir.filePath(QStringLiteral("gone.kvl"));
    kvltest::writeFile(dir.filePath(QStringLiteral("e.m3u")), "");
    tonesmith::TForm1 audio;
    // Each of the three filters has to report the missing file, which gives three boxes. The
    // readable but empty M3U after them must not add a fourth.
    for (int filter : {1, 2, 3}) audio.loadPlaylist(gone, filter);
    audio.loadPlaylist(dir.filePath(QStringLiteral("e.m3u")), 2);
    EXPECT_EQ(audio.files()->count(), 0);
    ASSERT_EQ(boxes.size(), 3);
    for (const kvl::MessageBoxCall& box : boxes) {
        EXPECT_EQ(box.text, QStringLiteral("Cannot read the playlist file %1.").arg(gone));
        EXPECT_EQ(box.flags, unsigned(kvl::MB_OK | kvl::MB_ICONERROR));
    }

    // A folder where the presets file should be: it cannot be replaced.
    boxes.clear();
    const QString presets = kvl::dataFile(QStringLiteral("framesmith.ini"));
    ASSERT_TRUE(QDir().mkpath(presets));
    { Converter<framesmith::TForm1, framesmith::TForm5> video; }
    // Building and destroying the window gives exactly one box, from the attempt to save at exit.
    ASSERT_EQ(boxes.size(), 1);
    EXPECT_EQ(boxes[0].text, QStringLiteral("Unable to write to %1").arg(presets));
    EXPECT_EQ(boxes[0].flags, unsigned(kvl::MB_OK | kvl::MB_ICONERROR));
    QDir(presets).removeRecursively();
    kvl::setMessageBoxHandler(previous);
}

TEST_F(FakeFfmpeg, ConvertTakesTheTickedRowsInOrderAndMarksFailures) {
    tonesmith::TForm1 audio;
    audio.Edit2->setText(work_.path());
    const QString a = input(QStringLiteral("a.wav"));
    const QString b = input(QStringLiteral("b.wav"));
    const QString c = input(QStringLiteral("c.wav"));
    audio.addFiles({a, b, c});
    audio.files()->setChecked(1, false);
    // The spy is connected before the click so that the end of the batch cannot be missed.
    QSignalSpy done(audio.run(), &ConversionRun::finished);
    audio.BitBtn4Click();
    // The click only starts the batch and returns; the conversions go on in the event loop, so the
    // button is already off here.
    EXPECT_FALSE(audio.BitBtn4->isEnabled());
    audio.BitBtn4Click();  // ignored while the batch runs
    ASSERT_TRUE(done.wait(20000));
    EXPECT_TRUE(audio.BitBtn4->isEnabled());
    // The script logs one line for each start. Two lines for three files show that the unticked
    // row was skipped and the second click started nothing.
    ASSERT_EQ(log().size(), 2);
    EXPECT_TRUE(log()[0].endsWith(work_.filePath(QStringLiteral("a.mp3"))));
    EXPECT_TRUE(log()[1].endsWith(work_.filePath(QStringLiteral("c.mp3"))));
    // A converted row goes back to the waiting image and so looks like one that was never run.
    // Only a failure leaves a mark.
    for (int i = 0; i < 3; ++i) EXPECT_EQ(audio.files()->at(i).image, ImageWaiting);
    EXPECT_EQ(audio.Panel1->text(), QStringLiteral("c.wav"));
    EXPECT_EQ(audio.Panel2->text(), QStringLiteral("c.mp3"));
    EXPECT_EQ(audio.Label3->text(), QStringLiteral("0%"));

    // The script reads its mode from the environment at start, so the change applies to the next
    // batch and the window needs no new setup.
    setMode("fail");
    audio.BitBtn4Click();
    ASSERT_TRUE(done.wait(20000));
    EXPECT_EQ(audio.files()->at(0).image, ImageFailed);
    EXPECT_EQ(audio.files()->at(1).image, ImageWaiting);
    EXPECT_TRUE(audio.StatusBar1->currentMessage().contains(QStringLiteral("Failed")));
    // The row says why, in its tool tip.
    const QModelIndex failed = audio.files()->index(0, ConverterListModel::ColumnFile);
    EXPECT_TRUE(failed.data(Qt::ToolTipRole).toString().contains(QStringLiteral("exit code 1")));

    // A folder that is missing is made; one that cannot be made fails the rows before ffmpeg
    // starts, and they say so.
    setMode("ok");
    const QString missing = work_.filePath(QStringLiteral("new/out"));
    audio.Edit2->setText(missing);
    audio.BitBtn4Click();
    ASSERT_TRUE(done.wait(20000));
    EXPECT_TRUE(QFileInfo::exists(missing + QStringLiteral("/a.mp3")));
    EXPECT_EQ(audio.files()->at(0).image, ImageWaiting);
    // A later success clears the reason as well as the image, so an old failure does not stay on
    // the row.
    EXPECT_FALSE(failed.data(Qt::ToolTipRole).isValid());
    // If the log has not grown after the next batch, ffmpeg was not started for it.
    const int ran = static_cast<int>(log().size());
    audio.Edit2->setText(a + QStringLiteral("/out"));  // under a file: no folder can be made
    audio.BitBtn4Click();
    ASSERT_TRUE(done.wait(20000));
    EXPECT_EQ(log().size(), ran);
    EXPECT_EQ(audio.files()->at(0).image, ImageFailed);
    EXPECT_EQ(audio.files()->at(2).image, ImageFailed);
    // Both %1 markers are filled by the one arg() call, so the source path appears as the file and
    // again as the start of the folder.
    EXPECT_EQ(failed.data(Qt::ToolTipRole).toString(),
              QStringLiteral("Could not convert %1: the output folder %1/out could not be created.")
                  .arg(a));
}

TEST_F(FakeFfmpeg, AfterConversionActionOnlyFollowsABatchThatConvertedSomething) {
    QList<kvl::power::Action> requests;
    // The handler takes the place of the real power action: it notes the request and reports
    // success, so the machine stays on.
    auto previous = kvl::power::setPowerHandler([&](kvl::power::Action a) {
        requests.append(a);
        return true;
    });
    framesmith::TForm1 video;
    auto& console = *new framesmith::TForm2(&video);
    video.setConsole(&console);
    video.Displayconsolehistory1->trigger();
    EXPECT_TRUE(console.isVisible());
    video.Edit2->setText(work_.path());
    video.ComboBox1->setCurrentIndex(4);  // MP4
    video.Shutdown1->trigger();
    video.show();
    QSignalSpy done(video.run(), &ConversionRun::finished);
    // An empty batch also emits finished, but with nothing converted the chosen shutdown must not
    // follow.
    video.BitBtn4Click();  // nothing to convert
    ASSERT_TRUE(done.wait(10000));
    EXPECT_TRUE(requests.isEmpty());

    setMode("hang");
    video.addFiles({input(QStringLiteral("a.avi"))});
    // In "hang" mode the script reports time 00:00:02.00 and then sleeps, so position 2 is the
    // moment to press stop. The connection can stay for the "ok" batch, whose reported times are
    // 30 and 60 seconds.
    QObject::connect(video.run(), &ConversionRun::progressChanged, &video, [&] {
        if (video.run()->progress().position == 2) video.BitBtn5Click();
    });
    video.BitBtn4Click();
    ASSERT_TRUE(done.wait(20000));
    EXPECT_TRUE(requests.isEmpty());
    EXPECT_TRUE(video.isVisible());

    setMode("ok");
    // The stopped row is still ticked, so the same file is converted now. Just one request
    // follows, and the main window and the console are both hidden.
    video.BitBtn4Click();
    ASSERT_TRUE(done.wait(20000));
    EXPECT_EQ(requests, (QList<kvl::power::Action>{kvl::power::Action::Shutdown}));
    EXPECT_FALSE(video.isVisible());
    EXPECT_FALSE(console.isVisible());
    EXPECT_TRUE(console.Memo1->toPlainText().contains(QStringLiteral("Duration: 00:03:25.12")));
    const QString saved = work_.filePath(QStringLiteral("console.txt"));
    // The saved text holds the last progress line, so the log can still be used after the console
    // has been hidden.
    ASSERT_TRUE(console.saveLog(saved));
    EXPECT_TRUE(kvltest::readFile(saved).contains("time=00:01:00.00"));
    kvl::power::setPowerHandler(previous);
}

TEST(ConverterFileInfo, AudioRowsCopyTextAndStepping) {
    if (!kvltest::haveProgram(QStringLiteral("ffmpeg"))) GTEST_SKIP() << "ffmpeg is not installed";
    QTemporaryDir dir;
    const QString tone = dir.filePath(QStringLiteral("tone.wav"));
    ASSERT_TRUE(kvltest::makeTone(tone, 1.0, 440, {}, 44100, 2));
    Converter<tonesmith::TForm1, tonesmith::TForm5> audio;
    // The third of the four rows does not exist, which lets the steps below reach both a readable
    // and an unreadable file.
    audio.main.addFiles({tone, tone, QStringLiteral("/missing/x.mp3"), tone});
    audio.info->Edit1->setText(tone);
    // The tag is the row position from which the arrow buttons step. The file that FormShow reads
    // comes from Edit1, so both have to be set.
    audio.info->setTag(2);
    audio.info->FormShow();
    QStringList values = audio.info->rowValues();
    ASSERT_EQ(values.size(), 10);
    EXPECT_TRUE(values[0].endsWith(QStringLiteral(" bytes)")));
    EXPECT_EQ(values[3], QStringLiteral("44100"));
    EXPECT_TRUE(values[5].startsWith(QStringLiteral("2 channel"))) << values[5].toStdString();
    EXPECT_TRUE(values[8].startsWith(QStringLiteral("PCM "))) << values[8].toStdString();
    audio.info->ToolButton3Click();
    const QString copied = QApplication::clipboard()->text();
    // One heading and ten rows make 11 lines, with no line break after the last one.
    EXPECT_EQ(copied.split(QLatin1Char('\n')).size(), 11);
    EXPECT_FALSE(copied.endsWith(QLatin1Char('\n')));
    EXPECT_TRUE(copied.startsWith(QStringLiteral("Audio Stream\nFile size ")));

    // Stepping forward goes from row 2 to row 3 and moves the selection in the main window along.
    // There is no wrap at the end.
    audio.info->ToolButton5Click();
    EXPECT_EQ(audio.info->tag(), 3);
    EXPECT_EQ(audio.main.ListView1->selectedRowNumbers(), (QList<int>{3}));
    audio.info->ToolButton5Click();  // at the last row: nothing
    EXPECT_EQ(audio.info->tag(), 3);
    // Stepping back reaches the missing file. The values of the former file must not remain: the
    // size is empty, and row 8 holds a single space.
    audio.info->ToolButton1Click();
    EXPECT_EQ(audio.info->Edit1->text(), QStringLiteral("/missing/x.mp3"));
    values = audio.info->rowValues();
    EXPECT_EQ(values[0], QString());  // nothing could be read
    EXPECT_EQ(values[8], QStringLiteral(" "));
    // With -1 there is no current row, and stepping back has to leave it so.
    audio.info->setTag(-1);
    audio.info->ToolButton1Click();
    EXPECT_EQ(audio.info->tag(), -1);
}

TEST(ConverterFileInfo, VideoWindowShowsVideoRowsFirstAndCopiesAudioFirst) {
    if (!kvltest::haveProgram(QStringLiteral("ffmpeg"))) GTEST_SKIP() << "ffmpeg is not installed";
    QTemporaryDir dir;
    const QString tone = dir.filePath(QStringLiteral("tone.mp3"));
    ASSERT_TRUE(kvltest::makeTone(tone, 1.0));
    Converter<framesmith::TForm1, framesmith::TForm5> video;
    EXPECT_EQ(video.info->ListView2->topLevelItem(0)->text(0), QStringLiteral("Video Stream"));
    // The tree shows the video group first, but row numbers count the ten audio rows first, as 0
    // to 9. Rows 16 and 20 therefore belong to the video group.
    EXPECT_EQ(video.info->groupTitle(20), QStringLiteral("Video Stream"));
    EXPECT_EQ(video.info->rowCaptions()[16], QStringLiteral("Aspict Ratio"));
    video.info->Edit1->setText(tone);
    video.info->FormShow();
    video.info->ToolButton3Click();
    const QStringList lines = QApplication::clipboard()->text().split(QLatin1Char('\n'));
    ASSERT_EQ(lines.size(), 25);
    EXPECT_EQ(lines[11], QStringLiteral("Video Stream"));
    EXPECT_EQ(lines[12], QStringLiteral("Format "));
    EXPECT_EQ(lines[24], QStringLiteral("Stream Size "));
    EXPECT_TRUE(lines[8].startsWith(QStringLiteral("Codec "))) << lines[8].toStdString();
}

TEST(ConverterWindow, LanguageFileTextsReachBothWindows) {
    QTemporaryDir dir;
    const QString lng = dir.filePath(QStringLiteral("Test.lng"));
    // The file is incomplete on purpose: texts without a key must keep their built-in wording,
    // such as "File" and "Quality:".
    kvltest::writeFile(
        lng,
        "[LABELS]\nVCL6=Abtastrate:\nVCL14=Videobitrate:\n[BUTTONS]\nVCB2=Umwandeln\n"
        "[COLUMNS]\nVCLFD=Ordner\nVCC1=Eigenschaft\n[FORMCAPTIONS]\n5=Dateiinfo\n"
        "[MENU]\nVCAF=Dateien\n");
    Converter<tonesmith::TForm1, tonesmith::TForm5> audio;
    // Only the info window is told to load the file, yet the main window has to change with it.
    audio.info->applyLanguage(lng);
    EXPECT_EQ(audio.main.BitBtn4->text(), QStringLiteral("Umwandeln"));
    // One key serves both menu entries for adding files.
    EXPECT_EQ(audio.main.AddFiles1->text(), QStringLiteral("Dateien"));
    EXPECT_EQ(audio.main.AddFiles2->text(), QStringLiteral("Dateien"));
    EXPECT_EQ(audio.main.files()->headerData(2, Qt::Horizontal, Qt::DisplayRole).toString(),
              QStringLiteral("Ordner"));
    EXPECT_EQ(audio.main.files()->headerData(1, Qt::Horizontal, Qt::DisplayRole).toString(),
              QStringLiteral("File"));
    EXPECT_EQ(audio.info->windowTitle(), QStringLiteral("Dateiinfo"));
    EXPECT_EQ(audio.info->ListView2->headerItem()->text(0), QStringLiteral("Eigenschaft"));
    EXPECT_FALSE(audio.main.findChildren<QLabel*>().isEmpty());
    QStringList labels;
    for (QLabel* l : audio.main.findChildren<QLabel*>()) labels.append(l->text());
    EXPECT_TRUE(labels.contains(QStringLiteral("Abtastrate:")));
    // The audio window ignores the text under VCL14 and keeps "Audio Bitrate:", because that key
    // carries the video wording.
    EXPECT_FALSE(labels.contains(QStringLiteral("Videobitrate:")));
    EXPECT_TRUE(labels.contains(QStringLiteral("Audio Bitrate:")));
    EXPECT_TRUE(labels.contains(QStringLiteral("Quality:")));
    // The title stays as it is in every language; the window lookup by caption relies on that
    // text.
    EXPECT_EQ(audio.main.windowTitle(), QStringLiteral("Kelvo Media Player - Audio Converter"));
}

// The "?" button opens the help page that ships beside the programs.
TEST(ConverterWindow, HelpOpensThePageBesideThePrograms) {
    OpenedUrls opened;
    QDesktopServices::setUrlHandler(QStringLiteral("file"), &opened, "open");
    tonesmith::TForm1 audio;
    audio.Button2Click();
    // The handler is taken out before the first ASSERT, which may leave the function early and
    // would otherwise leave a pointer to a destroyed object behind.
    QDesktopServices::unsetUrlHandler(QStringLiteral("file"));
    ASSERT_EQ(opened.urls.size(), 1);
    const QString page = opened.urls[0].toLocalFile();
    EXPECT_EQ(page, kvl::executableFolder() + QStringLiteral("/ConverterDocumentation.htm"));
    const QByteArray text = kvltest::readFile(page);
    EXPECT_TRUE(text.contains("[output]")) << page.toStdString();
}

#include "ConverterWindowTest.moc"
