// "Snapshot" on a video that plays in the main window: a lossless clip paused at a known frame is
// saved in each file type and under each name pattern, and each file holds that frame at its own
// size. Run once on the offscreen platform (a sink that keeps the frame as it comes) and once
// under Xvfb with the X11 sink, whose scaler shrinks the picture to the video panel.
#include <gst/gst.h>
#include <gtest/gtest.h>

#include <QDateTime>
#include <QDir>
#include <QGuiApplication>
#include <QPlainTextEdit>
#include <QSignalSpy>
#include <QSplitter>
#include <QTemporaryDir>
#include <QTest>

#include "platform/dialogs/FileDialog.h"
#include "platform/dialogs/MessageBox.h"
#include "player/core/Options.h"
#include "player/core/PlayerContext.h"
#include "player/core/Playercore.h"
#include "player/core/PlaylistTabs.h"
#include "player/core/Transport.h"
#include "player/playback/ImageAdjust.h"
#include "player/shell/GeneralMessages.h"
#include "player/shell/Kelvoplayer.h"
#include "player/shell/PlaylistViewArea.h"
#include "player/shell/VideoArea.h"
#include "tests/platform/video/VideoFixtures.h"

namespace {

constexpr qint64 kKnownFrame = 15000000;  // 1.5 s: inside the clip's picture of four quarters

quint32 le32(const QByteArray& b, int at) {
    quint32 v = 0;
    for (int i = 3; i >= 0; --i) v = (v << 8) | quint8(b[at + i]);
    return v;
}

// The centre of each quarter against the clip's colours; JPEG may stray a little further.
void expectTheKnownFrame(const QImage& image, int tolerance) {
    ASSERT_EQ(image.size(), QSize(320, 240));
    const QPoint centres[4] = {{80, 60}, {240, 60}, {80, 180}, {240, 180}};
    for (int i = 0; i < 4; ++i) {
        const QColor got = image.pixelColor(centres[i]), want = kvltest::kClipQuarters[i];
        EXPECT_LE(std::abs(got.red() - want.red()), tolerance) << "quarter " << i;
        EXPECT_LE(std::abs(got.green() - want.green()), tolerance) << "quarter " << i;
        EXPECT_LE(std::abs(got.blue() - want.blue()), tolerance) << "quarter " << i;
    }
}

// The names a stamp of any second from `from` to `to` gives, with `tail` after it.
QStringList stampedNames(const QDateTime& from, const QDateTime& to, const QString& tail) {
    QStringList names;
    for (QDateTime t = from.addMSecs(-from.time().msec()); t <= to; t = t.addSecs(1)) {
        names << QStringLiteral("%1_%2_%3_%4_%5_%6_")
                         .arg(t.date().day())
                         .arg(t.date().month())
                         .arg(t.date().year())
                         .arg(t.time().hour())
                         .arg(t.time().minute())
                         .arg(t.time().second()) +
                     tail;
    }
    return names;
}

template <class Window>
void dispose(Window*& window) {
    delete window;
    window = nullptr;
}

class SnapshotCommand {
public:
    kvl::PlayerContext ctx;
    // onScreen: the main window shows, and the X11 sink draws into a video panel smaller than
    // the picture.
    explicit SnapshotCommand(bool onScreen) {
        ctx.options().resetAll();
        ctx.options().setUseEngine(false);
        ctx.options().setSnapshotFolder(dir.filePath(QStringLiteral("shots/new")));
        kvl::VideoPipeline::setSinkOverrides(onScreen ? QString() : QStringLiteral("fakesink"),
                                             QStringLiteral("fakesink"));
        Form39 = new TForm39(ctx);
        Form4 = new TForm4(ctx);
        Form1 = new TForm1(ctx);
        if (onScreen) {
            Form1->setGeometry(40, 40, 700, 500);
            Form1->show();
            Form1->video().applyVideoMode(false);
            Form1->video().applyLayout(4);
            Form1->Splitter1->setSizes({200, 500});
            Form1->video().UpSplitter2->setSizes({300, 100});
        }
    }
    ~SnapshotCommand() {
        Form1->transport().stop();
        kvl::setFileDialogHandler(nullptr);
        kvl::setMessageBoxHandler(nullptr);
        dispose(Form1);
        dispose(Form4);
        dispose(Form39);
        ctx.options().resetAll();
        kvl::VideoPipeline::setSinkOverrides({}, {});
    }

    QString shots() const { return dir.filePath(QStringLiteral("shots/new")); }
    QStringList files(const QString& folder) const {
        return QDir(folder).entryList(QDir::Files, QDir::Name);
    }

    // Opens the clip on the video engine and pauses it at the known frame.
    Playercore* openPausedAtTheKnownFrame() {
        QSignalSpy opened(&Form1->transport(), &kvl::Transport::videoOpened);
        EXPECT_TRUE(Form1->transport().start(clip, false));
        EXPECT_TRUE(opened.count() > 0 || opened.wait(20000));
        Playercore* p = Form1->transport().player();
        if (!p) return nullptr;
        // Pausing while the first frames are still on their way may leave the sink without one.
        EXPECT_TRUE(kvltest::waitUntilSettled(*p->Graph));
        Form1->transport().togglePause();
        EXPECT_TRUE(kvltest::waitUntilSettled(*p->Graph));
        EXPECT_EQ(p->GetState(), 1);
        p->SetPosition(kKnownFrame);
        EXPECT_TRUE(kvltest::waitUntilSettled(*p->Graph));
        return p;
    }

    // Runs "Snapshot" once and returns the one file it added to `folder`, with the times around it.
    QString snapshot(const QString& folder, QDateTime* before = nullptr,
                     QDateTime* after = nullptr) {
        const QStringList earlier = files(folder);
        if (before) *before = QDateTime::currentDateTime();
        Form1->video().Snapshot1Click();
        if (after) *after = QDateTime::currentDateTime();
        QStringList added = files(folder);
        for (const QString& f : earlier) added.removeAll(f);
        EXPECT_EQ(added.size(), 1) << added.join(' ').toStdString();
        return added.isEmpty() ? QString() : added.first();
    }

    QTemporaryDir dir;
    QString clip = dir.filePath(QStringLiteral("clip.mkv"));
};

void savesTheKnownFrameInEachTypeAndPattern(bool onScreen) {
    SnapshotCommand t(onScreen);
    ASSERT_TRUE(kvltest::makeQuartersClip(t.clip));

    // Without a playlist tab "Snapshot" is refused and saves nothing.
    Playercore* p = t.openPausedAtTheKnownFrame();
    ASSERT_TRUE(p);
    ASSERT_TRUE(Form1->playlistTabs().isEmpty());
    Form1->video().Snapshot1Click();
    EXPECT_TRUE(Form39->Memo1->toPlainText().contains(QStringLiteral("Add to playlist.")));
    EXPECT_FALSE(QDir(t.shots()).exists());

    kvl::Playlist* list = Form1->playlistView().createPlaylist(QStringLiteral("Default"));
    for (const QString& name : {QStringLiteral("other.mkv"), QStringLiteral("clip.mkv")}) {
        kvl::PlaylistEntry e;
        e.Path = t.dir.filePath(name);
        e.FileName = name;
        e.Extension = QStringLiteral("mkv");
        list->append(e);
    }
    list->setCurrentIndex(1);
    Form1->PlayingPlaylist = 0;
    // The file is named after what plays, not after the tab that happens to be shown.
    Form1->playlistView().createPlaylist(QStringLiteral("Shown"));
    Form1->playlistTabs().setCurrentTab(1);

    if (onScreen) {
        // The X11 sink itself holds the picture at the panel's size, not the clip's.
        GstElement* sink = p->Graph->element(QStringLiteral("videosink"));
        ASSERT_TRUE(sink);
        GstSample* shown = nullptr;
        g_object_get(sink, "last-sample", &shown, nullptr);
        gst_object_unref(sink);
        ASSERT_TRUE(shown);
        int width = 0, height = 0;
        const GstStructure* caps = gst_caps_get_structure(gst_sample_get_caps(shown), 0);
        gst_structure_get_int(caps, "width", &width);
        gst_structure_get_int(caps, "height", &height);
        gst_sample_unref(shown);
        EXPECT_NE(QSize(width, height), QSize(320, 240));
    }

    const char* const types[] = {"jpg", "png", "bmp"};
    for (int pattern = 0; pattern < 3; ++pattern) {
        for (int type = 0; type < 3; ++type) {
            SCOPED_TRACE(testing::Message() << "pattern " << pattern << ", " << types[type]);
            t.ctx.options().setSnapshotNameFormat(pattern);
            t.ctx.options().setSnapshotType(type);
            QDateTime before, after;
            const QString name = t.snapshot(t.shots(), &before, &after);
            const QString ext = QLatin1Char('.') + QLatin1String(types[type]);
            if (pattern == 0) {
                EXPECT_TRUE(stampedNames(before, after, "1" + ext).contains(name))
                    << name.toStdString();
            } else if (pattern == 1) {
                EXPECT_EQ(name, "clip.mkv_1" + ext);
            } else {
                const QString position = QString::number(p->GetPosition());
                EXPECT_TRUE(stampedNames(before, after, position + ext).contains(name))
                    << name.toStdString();
            }
            const QString path = QDir(t.shots()).filePath(name);
            if (type == 2) {
                QFile file(path);
                ASSERT_TRUE(file.open(QIODevice::ReadOnly));
                const QByteArray b = file.readAll();
                ASSERT_GE(b.size(), 54);
                EXPECT_EQ(b.left(2), QByteArray("BM"));
                EXPECT_EQ(le32(b, 2), quint32(b.size()));
                EXPECT_EQ(le32(b, 10), 54u);
            }
            expectTheKnownFrame(QImage(path), type == 0 ? 16 : 6);
        }
    }
    // A second snapshot of the same entry keeps the first one.
    t.ctx.options().setSnapshotNameFormat(1);
    t.ctx.options().setSnapshotType(2);
    EXPECT_EQ(t.snapshot(t.shots()), QStringLiteral("clip.mkv_1_1.bmp"));

    // "Create folders from file names": a folder named after the entry, inside the snapshot folder.
    t.ctx.options().setSnapshotSubfolders(true);
    EXPECT_EQ(t.snapshot(QDir(t.shots()).filePath(QStringLiteral("clip.mkv"))),
              QStringLiteral("clip.mkv_1.bmp"));
    t.ctx.options().setSnapshotSubfolders(false);

    // "Ask user": a name typed with its extension keeps it.
    t.ctx.options().setSnapshotType(3);
    kvl::setFileDialogHandler([&](kvl::FileDialog& d) {
        d.FileName = t.dir.filePath(QStringLiteral("shot.jpg"));
        d.FilterIndex = 1;
        return true;
    });
    EXPECT_EQ(t.snapshot(t.dir.path()), QStringLiteral("shot.jpg"));
    expectTheKnownFrame(QImage(t.dir.filePath(QStringLiteral("shot.jpg"))), 16);

    // A folder that cannot be made is reported, and nothing is written.
    std::vector<kvl::MessageBoxCall> boxes;
    kvl::setMessageBoxHandler([&](const kvl::MessageBoxCall& call) {
        boxes.push_back(call);
        return kvl::IDOK;
    });
    t.ctx.options().setSnapshotType(0);
    t.ctx.options().setSnapshotFolder(t.clip + QStringLiteral("/shots"));  // under a file
    Form1->video().Snapshot1Click();
    kvl::setMessageBoxHandler(nullptr);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_TRUE(boxes[0].text.contains(t.clip));

    // Taking the pictures left the video paused where it was.
    EXPECT_EQ(p->GetState(), 1);
    EXPECT_EQ(Form1->transport().player(), p);
}

}  // namespace

TEST(SnapshotCommandTest, SavesTheKnownFrameInEachTypeAndPattern) {
    savesTheKnownFrameInEachTypeAndPattern(false);
}

TEST(OnX11, SnapshotTakesTheFrameBeforeTheSinksScaler) {
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        GTEST_SKIP() << "needs an X11 display";
    savesTheKnownFrameInEachTypeAndPattern(true);
}
