// TForm1::AddFileToPlaylist on the main window: the entry's twelve strings, duplicates, playlist
// files expanded through the same road, failures that end an expansion, and the user acting while
// an expansion runs.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QTabBar>
#include <QTemporaryDir>

#include "HostileFiles.h"
#include "platform/dialogs/MessageBox.h"
#include "player/core/AutosaveStore.h"
#include "player/core/KvlFile.h"
#include "player/core/Options.h"
#include "player/core/PlayerContext.h"
#include "player/core/PlaylistTabs.h"
#include "player/playlists/AddFiles.h"
#include "player/playlists/PlaylistViewModel.h"
#include "player/playlists/SearchFiles.h"
#include "player/settings/Settings.h"
#include "player/shell/Kelvoplayer.h"
#include "player/shell/PlaylistViewArea.h"
#include "tests/player/shell/OwnWindow.h"
#include "tests/support/TestSupport.h"

using namespace kvl;

namespace {

class AddFileToPlaylistTest : public ::testing::Test {
protected:
    kvl::PlayerContext ctx;
    OwnWindow<TForm3> settings{ctx, Form3};
    OwnWindow<TForm7> scan{ctx, Form7};
    void SetUp() override {
        // Playlists that another test's main window autosaved are not restored here.
        QDir(kvl::autosaveFolder()).removeRecursively();
        ctx.options().setSkipDuplicates(false);
        ctx.options().setVideoMasks(QString());
        ctx.options().setAudioMasks(QString());
        form = std::make_unique<TForm1>(ctx);
        form->AutosavePlaylists = false;
        form->playlistView().createPlaylist(QStringLiteral("P"));
        setMessageBoxHandler([this](const MessageBoxCall& call) {
            messages.append(call.text);
            return static_cast<int>(IDOK);
        });
    }
    void TearDown() override {
        setMessageBoxHandler(nullptr);
        form.reset();
    }

    // A file that always becomes an entry (its name only), without any reader.
    QString media(const QString& name) {
        const QString path = tmp.filePath(name);
        EXPECT_TRUE(kvltest::writeFile(path, "DSD "));
        return path;
    }
    QString list(const QString& name, const QByteArray& text) {
        const QString path = tmp.filePath(name);
        EXPECT_TRUE(kvltest::writeFile(path, text));
        return path;
    }
    QStringList paths(const Playlist* p) const {
        QStringList out;
        for (int row = 0; row < p->count(); ++row) out.append(p->at(row).path());
        return out;
    }
    QStringList paths() const { return paths(form->currentPlaylist()); }

    QTemporaryDir tmp;
    std::unique_ptr<TForm1> form;
    QStringList messages;
};

TEST_F(AddFileToPlaylistTest, EntryHoldsTheTwelveStrings) {
    if (!kvltest::haveProgram(QStringLiteral("ffmpeg"))) GTEST_SKIP() << "ffmpeg missing";
    const QString mp3 = tmp.filePath(QStringLiteral("Song.MP3"));
    ASSERT_TRUE(kvltest::makeTone(
        mp3, 65.5, 440,
        {QStringLiteral("-c:a"), QStringLiteral("libmp3lame"), QStringLiteral("-metadata"),
         QStringLiteral("title=T"), QStringLiteral("-metadata"), QStringLiteral("album=Al")}));
    form->playlistView().AddFileToPlaylist(media(QStringLiteral("first.dsf")));
    form->playlistView().AddFileToPlaylist(mp3);
    ASSERT_EQ(form->currentPlaylist()->count(), 2);
    const PlaylistEntry e = form->currentPlaylist()->entry(1);
    const quint32 kbps = static_cast<quint32>(QFileInfo(mp3).size()) / (65 * 125) & ~1u;
    PlaylistEntry want;
    want.Title = QStringLiteral("T");
    want.Number = QStringLiteral("2");
    want.Album = QStringLiteral("Al");
    want.Duration = QStringLiteral("01:05");
    want.Bitrate = QString::number(kbps) + QStringLiteral(" kbps");
    want.FileName = QStringLiteral("Song.MP3");
    want.Path = mp3;
    want.Extension = QStringLiteral("mp3");
    EXPECT_EQ(e, want);
    const PlaylistEntry dsd = form->currentPlaylist()->entry(0);
    EXPECT_EQ(dsd.Title, QStringLiteral("first.dsf"));
    EXPECT_EQ(dsd.Artist, QStringLiteral("-"));
    EXPECT_EQ(dsd.Duration, QStringLiteral("-"));
    EXPECT_EQ(dsd.Bitrate, QStringLiteral("-"));
    EXPECT_EQ(form->playlistView().ListModel->rowCount(), 2);
}

TEST_F(AddFileToPlaylistTest, ListsNamingThemselvesOrEachOtherEnd) {
    const QString a = media(QStringLiteral("a.dsf")), b = media(QStringLiteral("b.dsf")),
                  c = media(QStringLiteral("c.dsf"));
    const QString self = list(QStringLiteral("self.m3u"), "#EXTM3U\na.dsf\nself.m3u\n");
    form->playlistView().AddFileToPlaylist(self);
    EXPECT_EQ(paths(), QStringList{a});

    // one.m3u -> two.pls -> one.m3u ...: each file once per list visit.
    list(QStringLiteral("one.m3u"), "b.dsf\ntwo.pls\n");
    list(QStringLiteral("two.pls"), "[playlist]\nFile1=c.dsf\nFile2=one.m3u\n");
    form->playlistView().createPlaylist(QStringLiteral("Q"));
    form->playlistView().AddFileToPlaylist(tmp.filePath(QStringLiteral("one.m3u")));
    EXPECT_EQ(paths(), (QStringList{b, c}));

    // A kvl file that lists itself and an m3u that lists it back.
    const QString own = tmp.filePath(QStringLiteral("own.kvl"));
    const QString back = list(QStringLiteral("back.m3u"), "own.kvl\nc.dsf\n");
    Playlist p;
    for (const QString& path : {a, back, own}) {
        PlaylistEntry e;
        e.Path = path;
        p.append(e);
    }
    ASSERT_TRUE(writeKvlFile(own, p));
    form->playlistView().createPlaylist(QStringLiteral("R"));
    form->playlistView().AddFileToPlaylist(own);
    EXPECT_EQ(paths(), (QStringList{a, c}));
    EXPECT_TRUE(messages.isEmpty());
}

// Each list names the next: the lists are followed kMaxListDepth deep, and no deeper.
TEST_F(AddFileToPlaylistTest, AChainOfTenThousandListsEndsAtTheDepthBound) {
    const QString a = media(QStringLiteral("a.dsf"));
    constexpr int kLists = 10000;
    for (int i = 0; i < kLists; ++i)
        list(QStringLiteral("%1.m3u").arg(i), "a.dsf\n" + QByteArray::number(i + 1) + ".m3u\n");
    form->playlistView().AddFileToPlaylist(tmp.filePath(QStringLiteral("0.m3u")));
    EXPECT_EQ(paths(), QStringList(static_cast<qsizetype>(kMaxListDepth), a));
    EXPECT_TRUE(messages.isEmpty());
}

// A list is known by its file, not by the path that names it: one that names itself through links
// to its own folder is followed once, and so is a list named twice.
TEST_F(AddFileToPlaylistTest, EachListIsFollowedOnceWhateverNamesIt) {
    const QString a = media(QStringLiteral("a.dsf")), b = media(QStringLiteral("b.dsf"));
    ASSERT_TRUE(QFile::link(QStringLiteral("."), tmp.filePath(QStringLiteral("l1"))));
    ASSERT_TRUE(QFile::link(QStringLiteral("."), tmp.filePath(QStringLiteral("l2"))));
    const QString self =
        list(QStringLiteral("self.m3u"), "#EXTM3U\na.dsf\nl1/self.m3u\nl2/self.m3u\n");
    form->playlistView().AddFileToPlaylist(self);
    EXPECT_EQ(paths(), QStringList{a});

    list(QStringLiteral("inner.m3u"), "b.dsf\n");
    form->playlistView().createPlaylist(QStringLiteral("Q"));
    form->playlistView().AddFileToPlaylist(
        list(QStringLiteral("twice.m3u"), "inner.m3u\nl1/inner.m3u\na.dsf\n"));
    EXPECT_EQ(paths(), (QStringList{b, a}));
    EXPECT_TRUE(messages.isEmpty());
}

TEST_F(AddFileToPlaylistTest, OwnFileSkipsMissingFilesAndShortLastBlock) {
    const QString a = media(QStringLiteral("a.dsf"));
    QByteArray text;
    for (const QString& path : {tmp.filePath(QStringLiteral("gone.dsf")), a}) {
        for (int f = 0; f < 12; ++f) text += (f == 10 ? path.toUtf8() : QByteArray("x")) + "\r\n";
    }
    text += "t\r\nn\r\n";  // a block that ends before its Path line
    form->playlistView().AddFileToPlaylist(list(QStringLiteral("l.kvl"), text));
    EXPECT_EQ(paths(), QStringList{a});
    EXPECT_TRUE(messages.isEmpty());
}

// Playlist files that are FIFOs, and lists whose entries are FIFOs, links to /dev/zero or
// manifests, end at once: what cannot be read is taken as any unreadable file (an empty entry of a
// reader's format, none of a stream format), and a list that cannot be read adds nothing.
TEST_F(AddFileToPlaylistTest, FifosLinksToDevicesAndManifestsAreTakenAsUnreadableFiles) {
    kvltest::HostileFiles hostile(tmp.path());
    const QString a = media(QStringLiteral("a.dsf"));
    const QString fifoOgg = hostile.fifo(QStringLiteral("fifo.ogg"));
    const QString fifoMp3 = hostile.fifo(QStringLiteral("fifo.mp3"));
    const QString zeroFlac = hostile.zeroLink(QStringLiteral("zero.flac"));
    hostile.manifest(QStringLiteral("manifest.mp3"));
    hostile.fifo(QStringLiteral("inner.m3u"));
    const QString m3u = list(QStringLiteral("l.m3u"),
                             "fifo.ogg\nfifo.mp3\nzero.flac\nmanifest.mp3\ninner.m3u\na.dsf\n");
    QStringList sheets;
    for (const char* name : {"f.m3u", "f.pls", "f.kvl", "f.cue"})
        sheets << hostile.fifo(QString::fromLatin1(name));
    kvltest::FifoWatchdog watchdog(hostile.fifos(), 5000);
    form->playlistView().AddFileToPlaylist(m3u);
    EXPECT_EQ(paths(), (QStringList{fifoOgg, zeroFlac, a}));
    EXPECT_EQ(form->currentPlaylist()->at(0).title(), QString());
    for (const QString& sheet : sheets) form->playlistView().AddFileToPlaylist(sheet);
    EXPECT_EQ(paths(), (QStringList{fifoOgg, zeroFlac, a}));
    // The own format says it cannot read the list, as it says of any list it cannot read.
    EXPECT_EQ(messages, QStringList{QStringLiteral("Cannot read the playlist file %1.")
                                        .arg(tmp.filePath(QStringLiteral("f.kvl")))});
    EXPECT_FALSE(watchdog.fired()) << "an add waited on a FIFO";
    EXPECT_EQ(hostile.serverRequests(), 0);
}

TEST_F(AddFileToPlaylistTest, DuplicatesAreSkippedOnlyWhenTheSettingIsOn) {
    const QString a = media(QStringLiteral("a.dsf"));
    form->playlistView().AddFileToPlaylist(a);
    ctx.options().setSkipDuplicates(true);
    form->playlistView().AddFileToPlaylist(
        tmp.filePath(QStringLiteral("A.DSF")));  // differs in case only
    form->playlistView().AddFileToPlaylist(a);
    EXPECT_EQ(form->currentPlaylist()->count(), 1);
    // Any string of any entry counts, not only the paths.
    const QString b = media(QStringLiteral("b.dsf"));
    form->currentPlaylist()->setText(0, PlaylistEntry::GenreField, b);
    form->playlistView().AddFileToPlaylist(b);
    EXPECT_EQ(form->currentPlaylist()->count(), 1);
    ctx.options().setSkipDuplicates(false);
    form->playlistView().AddFileToPlaylist(a);
    EXPECT_EQ(form->currentPlaylist()->count(), 2);
}

TEST_F(AddFileToPlaylistTest, MasksOfTheSettingsWindowDecide) {
    const QString m3u = list(QStringLiteral("l.m3u"), "a.dsf\n");
    media(QStringLiteral("a.dsf"));
    ctx.options().setAudioMasks(QStringLiteral("*.mp3; *.m3u"));
    form->playlistView().AddFileToPlaylist(m3u);
    ASSERT_EQ(form->currentPlaylist()->count(), 1);
    EXPECT_EQ(form->currentPlaylist()->at(0).path(), m3u);  // listed, not expanded
    EXPECT_EQ(form->currentPlaylist()->at(0).title(), QStringLiteral("l.m3u"));
}

// A CD track that cannot be read ends the add and every expansion around it, with one message.
TEST_F(AddFileToPlaylistTest, UnreadableCdTrackEndsTheWholeExpansion) {
    const QString a = media(QStringLiteral("a.dsf"));
    media(QStringLiteral("b.dsf"));
    media(QStringLiteral("c.dsf"));
    list(QStringLiteral("inner.m3u"), "a.dsf\nTrack05.cda\nb.dsf\n");
    const QString outer =
        list(QStringLiteral("outer.pls"), "[playlist]\nFile1=inner.m3u\nFile2=c.dsf\n");
    form->playlistView().AddFileToPlaylist(outer);
    EXPECT_EQ(paths(), QStringList{a});
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages[0].contains(QStringLiteral("Track05.cda")));

    messages.clear();
    form->playlistView().AddFileToPlaylist(tmp.filePath(QStringLiteral("missing.kvl")));
    EXPECT_EQ(messages.size(), 1);
    form->playlistView().AddFileToPlaylist(
        tmp.filePath(QStringLiteral("missing.m3u")));  // an empty list
    EXPECT_EQ(messages.size(), 1);
}

// Events run between the items of a list: the user may delete the playlist being filled. The
// remaining items go to the playlist shown then.
TEST_F(AddFileToPlaylistTest, PlaylistDeletedWhileAListExpands) {
    const QString a = media(QStringLiteral("a.dsf")), b = media(QStringLiteral("b.dsf")),
                  c = media(QStringLiteral("c.dsf"));
    const QString m3u = list(QStringLiteral("l.m3u"), "a.dsf\nb.dsf\nc.dsf\n");
    form->playlistView().createPlaylist(QStringLiteral("Other"));
    form->TabControl1->setCurrentIndex(0);
    bool deleted = false;
    QMetaObject::invokeMethod(
        qApp,
        [&] {
            form->playlistTabs().remove(0);
            deleted = true;
        },
        Qt::QueuedConnection);
    form->playlistView().AddFileToPlaylist(m3u);
    ASSERT_TRUE(deleted);
    ASSERT_EQ(form->Playlists.size(), 1u);
    EXPECT_EQ(paths(form->Playlists[0].get()), (QStringList{b, c}));
}

}  // namespace
