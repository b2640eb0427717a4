// Global hotkeys, key names and dropped files on a real X server (run under Xvfb with
// QT_QPA_PLATFORM=xcb; skipped on the offscreen platform): xdotool presses keys while another
// program's window has the focus, the hotkey editor names keys from the server's keyboard map, and
// the pointer drags files onto the main window.
#include <gtest/gtest.h>

#include <QAction>
#include <QCoreApplication>
#include <QDir>
#include <QDrag>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>
#include <QUrl>

#include "TestSupport.h"
#include "platform/video/VideoPipeline.h"
#include "player/core/GlobalHotkeyTable.h"
#include "player/core/Options.h"
#include "player/core/Transport.h"
#include "player/playlists/SearchFiles.h"
#include "player/settings/Settings.h"
#include "player/shell/Kelvoplayer.h"
#include "player/shell/PlaylistViewArea.h"
#include "player/shell/VideoArea.h"
#include "tests/player/settings/SettingsWindowFixture.h"
#include "tests/player/shell/OwnWindow.h"

namespace {

QString S(const char* text) {
    return QString::fromUtf8(text);
}

bool xdotool(const QStringList& args, QByteArray* output = nullptr) {
    return kvltest::run(S("xdotool"), args, output, 20000) == 0;
}

class OnX11Keys : public SettingsWindowTest {
protected:
    void SetUp() override {
        if (QGuiApplication::platformName() != QLatin1String("xcb"))
            GTEST_SKIP() << "needs an X11 display";
        if (!kvltest::haveProgram(S("xdotool")) || !kvltest::haveProgram(S("xmessage")))
            GTEST_SKIP() << "needs xdotool and xmessage";
        SettingsWindowTest::SetUp();
    }
    void TearDown() override {
        ctx.hotkeys().unregisterAll();
        if (other_.state() != QProcess::NotRunning) {
            other_.kill();
            other_.waitForFinished();
        }
        SettingsWindowTest::TearDown();
    }
    // Another program's window, which takes the keyboard focus.
    void focusAnotherProgram() {
        other_.start(S("xmessage"),
                     {S("-geometry"), S("+700+700"), S("-title"), title(), S("another program")});
        ASSERT_TRUE(other_.waitForStarted());
        QByteArray id;
        ASSERT_TRUE(QTest::qWaitFor(
            [&] {
                id.clear();
                return xdotool({S("search"), S("--name"), title()}, &id);
            },
            10000));
        const QString window = QString::fromLatin1(id.split('\n').first().trimmed());
        ASSERT_TRUE(xdotool({S("windowfocus"), S("--sync"), window}));
        ASSERT_TRUE(
            QTest::qWaitFor([] { return QGuiApplication::focusWindow() == nullptr; }, 5000));
    }
    static QString title() {
        return S("other-program-") + QString::number(QCoreApplication::applicationPid());
    }
    QProcess other_;
};

TEST_F(OnX11Keys, AGlobalHotkeyFiresForAnotherProgramUntilItsRowIsCleared) {
    TForm1 form(ctx);
    form.AutosavePlaylists = false;
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    ctx.options().setHotkey(44, S("Ctrl+Alt+K"));  // "Time Remaining"
    ctx.options().setHotkey(43, S("Ctrl+Alt+J"));  // "Time Elapsed"
    ASSERT_TRUE(ctx.hotkeys().toggle(44));
    ASSERT_TRUE(ctx.hotkeys().toggle(43));
    QSignalSpy remaining(form.imeRemaining1, &QAction::triggered);
    QSignalSpy elapsed(form.imeElapsed1, &QAction::triggered);
    focusAnotherProgram();

    ASSERT_TRUE(xdotool({S("key"), S("ctrl+alt+k")}));
    ASSERT_TRUE(QTest::qWaitFor([&] { return remaining.count() == 1; }, 5000));
    EXPECT_TRUE(form.transport().showRemaining());
    // Num Lock does not hide the hotkey.
    ASSERT_TRUE(xdotool({S("key"), S("Num_Lock"), S("ctrl+alt+j"), S("Num_Lock")}));
    ASSERT_TRUE(QTest::qWaitFor([&] { return elapsed.count() == 1; }, 5000));

    // Cleared, the row's combination is released: pressed before a live one, it runs nothing.
    ctx.options().setHotkey(44, QString());
    EXPECT_FALSE(ctx.hotkeys().isGlobal(44));
    ASSERT_TRUE(xdotool({S("key"), S("ctrl+alt+k"), S("ctrl+alt+j")}));
    ASSERT_TRUE(QTest::qWaitFor([&] { return elapsed.count() == 2; }, 5000));
    EXPECT_EQ(remaining.count(), 1);
}

TEST_F(OnX11Keys, TheEditorNamesKeysFromTheServersKeyboardMap) {
    TForm3& f = open();
    f.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&f));
    f.PageControl1->setCurrentIndex(7);
    f.ListView1->setCurrentItem(f.ListView1->topLevelItem(12));
    f.activateWindow();
    f.ListView1Click();
    ASSERT_TRUE(QTest::qWaitFor([&] { return f.Edit4->hasFocus(); }, 5000));
    struct Case {
        const char* keys;
        const char* text;
    };
    const Case cases[] = {
        {"shift+1", "Shift+1"}, {"ctrl+alt+equal", "Ctrl+Alt+="},
        {"KP_Add", "Num +"},    {"shift+Tab", "Shift+Tab"},
        {"alt+F4", "Alt+F4"},   {"Next", "PgDn"},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(xdotool({S("key"), S(c.keys)}));
        EXPECT_TRUE(QTest::qWaitFor(
            [&] { return f.ListView1->topLevelItem(12)->text(1) == S(c.text); }, 5000))
            << c.keys << " gave " << f.ListView1->topLevelItem(12)->text(1).toStdString();
    }
}

// A file manager's window in miniature: a press starts a drag of its paths as text/uri-list.
class DragSource : public QLabel {
public:
    explicit DragSource(const QStringList& paths) : QLabel(S("drag me")), paths_(paths) {
        setGeometry(20, 20, 120, 60);
        setWindowFlag(Qt::FramelessWindowHint);
    }

protected:
    void mousePressEvent(QMouseEvent*) override {
        auto* data = new QMimeData;
        QList<QUrl> urls;
        for (const QString& p : paths_) urls.append(QUrl::fromLocalFile(p));
        data->setUrls(urls);
        auto* drag = new QDrag(this);
        drag->setMimeData(data);
        drag->exec(Qt::CopyAction);
    }

private:
    QStringList paths_;
};

// Drags from the source to the middle of `target` with the real pointer, through xdotool.
void dragWithThePointer(const QStringList& paths, QWidget* target) {
    DragSource source(paths);
    source.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&source));
    const QPoint from = source.mapToGlobal(source.rect().center());
    const QPoint to = target->mapToGlobal(target->rect().center());
    const auto n = [](int v) { return QString::number(v); };
    QProcess pointer;
    pointer.start(S("xdotool"), {S("mousemove"),   n(from.x()),      n(from.y()),  S("mousedown"),
                                 S("1"),           S("sleep"),       S("0.3"),     S("mousemove"),
                                 n(from.x() + 30), n(from.y() + 30), S("sleep"),   S("0.3"),
                                 S("mousemove"),   n(to.x() - 10),   n(to.y()),    S("sleep"),
                                 S("0.3"),         S("mousemove"),   n(to.x()),    n(to.y()),
                                 S("sleep"),       S("0.5"),         S("mouseup"), S("1")});
    ASSERT_TRUE(pointer.waitForStarted());
    ASSERT_TRUE(QTest::qWaitFor([&] { return pointer.state() == QProcess::NotRunning; }, 20000));
}

TEST_F(OnX11Keys, FilesDraggedFromTheFileManagerPlayOrJoinAPlaylist) {
    QTemporaryDir dir;
    const QString song = dir.filePath(S("a b é.flac"));
    ASSERT_TRUE(kvltest::makeTone(song, 20.0, 440, {}, 8000, 1));
    const QString folder = dir.filePath(S("album"));
    QDir().mkpath(folder);
    ASSERT_TRUE(kvltest::makeTone(folder + S("/one.mp3"), 2.0, 440, {}, 8000, 1));
    ASSERT_TRUE(kvltest::makeTone(folder + S("/two.flac"), 2.0, 440, {}, 8000, 1));
    kvl::VideoPipeline::setSinkOverrides(S("fakesink"), S("fakesink sync=true"));
    OwnWindow<TForm7> scan{ctx, Form7};
    TForm1 form(ctx);
    form.AutosavePlaylists = false;
    form.setGeometry(300, 100, 900, 700);
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    form.video().applyVideoMode(false);
    form.video().applyLayout(4);  // "T-Left": the video panel beside the playlist
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return form.video().Panel2->isVisible() && form.playlistView().ListView1->isVisible(); }, 3000));
    ASSERT_EQ(form.TabControl1->count(), 0);

    // A folder dropped on the playlist with no tab: a playlist is made and the folder scanned in.
    dragWithThePointer({folder}, form.playlistView().ListView1->viewport());
    ASSERT_TRUE(QTest::qWaitFor([&] { return form.TabControl1->count() == 1; }, 10000));
    ASSERT_TRUE(QTest::qWaitFor([&] { return form.currentPlaylist()->count() == 2; }, 10000));

    // A file dropped on the video panel plays and enters no playlist.
    dragWithThePointer({song}, form.video().Panel2);
    ASSERT_TRUE(QTest::qWaitFor([&] { return form.transport().currentFile() == song; }, 10000));
    EXPECT_EQ(form.TabControl1->count(), 1);
    EXPECT_EQ(form.currentPlaylist()->count(), 2);

    // The wheel over the video panel (a native window of its own) seeks 5 seconds a notch, once
    // the settings window exists.
    open().hide();
    ASSERT_TRUE(QTest::qWaitFor([&] { return form.transport().positionMs() > 0; }, 10000));
    const qint64 before = form.transport().positionMs();
    const QPoint video = form.video().Panel2->mapToGlobal(form.video().Panel2->rect().center());
    ASSERT_TRUE(xdotool({S("mousemove"), QString::number(video.x()), QString::number(video.y()),
                         S("click"), S("4")}));
    EXPECT_TRUE(
        QTest::qWaitFor([&] { return form.transport().positionMs() >= before + 4500; }, 5000))
        << before << " then " << form.transport().positionMs();
    form.transport().stop();
    kvl::VideoPipeline::setSinkOverrides(QString(), QString());
}

}  // namespace
