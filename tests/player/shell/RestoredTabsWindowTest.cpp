// The main window right after a start with a restored store: only the shown tab's playlist has
// been read, and a remote command, a hand-over, a search or the exit that reaches another tab
// first finds its playlist whole.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QDir>
#include <QLineEdit>
#include <QTreeView>

#include "TestSupport.h"
#include "platform/core/Paths.h"
#include "platform/messaging/WindowMessages.h"
#include "player/core/AutosaveStore.h"
#include "player/core/Options.h"
#include "player/core/PlayerContext.h"
#include "player/core/PlaylistSearch.h"
#include "player/playlists/AdvancedSearch.h"
#include "player/playlists/PlaylistEditor.h"
#include "player/playlists/PlaylistViewModel.h"
#include "player/shell/Kelvoplayer.h"
#include "player/shell/PlaylistViewArea.h"
#include "player/shell/Startup.h"
#include "tests/player/shell/OwnWindow.h"

using namespace kvl;

namespace {

quint64 inodeOf(const QString& path) {
    struct stat st {};
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? st.st_ino : 0;
}

class RestoredTabsWindow : public ::testing::Test {
protected:
    // Rock (3 entries), the shown Live (1) and Sent (2), from the last exit.
    void SetUp() override {
        QDir(dataFolder()).removeRecursively();
        QDir().mkpath(dataFolder());
        Playlist rock, live, sent;
        for (int i = 0; i < 3; ++i) rock.append(entry(QStringLiteral("rock%1").arg(i)));
        live.append(entry(QStringLiteral("live")));
        for (int i = 0; i < 2; ++i) sent.append(entry(QStringLiteral("sent%1").arg(i)));
        ASSERT_TRUE(writeAutosaveStore(
            autosaveFolder(), {{"Rock", &rock}, {"Live", &live}, {"Sent", &sent}}, 1, true));
        for (const QString& name : QDir(autosaveFolder()).entryList(QDir::Files))
            store_.insert(name, kvltest::readFile(autosaveFolder() + "/" + name));
    }
    static PlaylistEntry entry(const QString& title) {
        return makeTrackEntry(title, "Artist", "Album", "1", "2001", 61, "Rock", 128,
                              title + ".flac", "/m/" + title + ".flac", "flac", 1);
    }
    // The window as a start makes and shows it, before its event loop ever ran.
    std::unique_ptr<TForm1> start() {
        auto form = std::make_unique<TForm1>(ctx);
        form->show();
        EXPECT_EQ(form->TabControl1->count(), 3);
        EXPECT_EQ(form->currentTab(), 1);
        for (int tab = 0; tab < 3; ++tab) EXPECT_EQ(ctx.tabs().isRead(tab), tab == 1) << tab;
        return form;
    }
    qint64 send(TForm1& form, quint32 message, qint64 wParam, quint64 code = 0,
                const QByteArray& data = {}) {
        WindowMessage m;
        m.message = message;
        m.wParam = wParam;
        m.dataWord = code;
        m.data = data;
        return form.Dispatch(m);
    }

    PlayerContext ctx;
    QHash<QString, QByteArray> store_;
};

// The Playlist Editor command shows every tab's number of entries.
TEST_F(RestoredTabsWindow, ARemoteCommandCountsTheOtherTabsWhole) {
    OwnWindow<TForm25> editor{ctx, Form25};
    auto form = start();
    send(*form, WM_COMMAND, 40040);
    ASSERT_TRUE(editor->isVisible());
    const QAbstractItemModel* rows = editor->model();
    ASSERT_EQ(rows->rowCount(), 3);
    for (const auto& [row, count] : {std::pair{0, "3"}, {1, "1"}, {2, "2"}})
        EXPECT_EQ(rows->index(row, 1).data().toString(), QString::fromLatin1(count)) << row;
}

// A second start hands a file to the named playlist, a tab not read yet: the file goes after
// the entries it had.
TEST_F(RestoredTabsWindow, AHandOverToATabNotReadYetAddsToItsWholePlaylist) {
    const QString file = dataFile(QStringLiteral("handed.wav"));
    ASSERT_TRUE(kvltest::makeTone(file, 0.2));
    ctx.options().setSendToNamedPlaylist(true);
    ctx.options().setNamedPlaylist(QStringLiteral("Sent"));
    auto form = start();
    send(*form, WM_COPYDATA, 0, CopyDataFile, ("\"" + file + "\"").toUtf8());
    EXPECT_EQ(form->currentTab(), 2);
    const Playlist* sent = form->currentPlaylist();
    ASSERT_EQ(sent->count(), 3);
    EXPECT_EQ(sent->at(0).title(), QStringLiteral("sent0"));
    EXPECT_EQ(sent->at(2).path(), file);
    EXPECT_EQ(form->playlistView().ListModel->rowCount(), 3);
    form->AutosavePlaylists = false;
}

// The advanced search over all playlists finds the entries of every tab.
TEST_F(RestoredTabsWindow, ASearchFindsTheEntriesOfEveryTab) {
    OwnWindow<TForm19> search{ctx, Form19};
    auto form = start();
    search->show();
    search->Edit1->setText(QStringLiteral("title:0"));
    const QAbstractItemModel* hits = search->SearchResults;
    ASSERT_EQ(hits->rowCount(), 2);
    EXPECT_EQ(hits->index(0, SearchHits::TitleColumn).data().toString(), QStringLiteral("rock0"));
    EXPECT_EQ(hits->index(0, SearchHits::PlaylistColumn).data().toString(), QStringLiteral("Rock"));
    EXPECT_EQ(hits->index(1, SearchHits::PlaylistColumn).data().toString(), QStringLiteral("Sent"));
}

// The exit right after the start writes the store back byte for byte, the tabs never read as the
// files they were.
TEST_F(RestoredTabsWindow, AnExitRightAfterTheStartKeepsTheStore) {
    const quint64 rock = inodeOf(autosaveFolder() + "/Rock.kvl");
    const quint64 sent = inodeOf(autosaveFolder() + "/Sent.kvl");
    start().reset();
    QHash<QString, QByteArray> after;
    for (const QString& name : QDir(autosaveFolder()).entryList(QDir::Files))
        after.insert(name, kvltest::readFile(autosaveFolder() + "/" + name));
    EXPECT_EQ(after, store_);
    EXPECT_EQ(inodeOf(autosaveFolder() + "/Rock.kvl"), rock);
    EXPECT_EQ(inodeOf(autosaveFolder() + "/Sent.kvl"), sent);
}

}  // namespace
