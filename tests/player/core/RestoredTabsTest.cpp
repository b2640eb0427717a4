// The tabs restored from the store: only the shown tab's playlist is read at once, the others on a
// worker; every way to a playlist hands it out whole, and a tab never read keeps its file.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QCoreApplication>
#include <QDir>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <atomic>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <stdexcept>
#include <thread>

#include "TestSupport.h"
#include "player/core/AutosaveStore.h"
#include "player/core/KvlFile.h"
#include "player/core/Playlist.h"
#include "player/core/PlaylistReader.h"
#include "player/core/PlaylistSearch.h"
#include "player/core/PlaylistTabs.h"

using namespace kvl;

namespace {

PlaylistEntry entry(const QString& title) {
    return makeTrackEntry(title, "Artist", "Album", "1", "2001", 61, "Rock", 128, "a.flac",
                          "/m/" + title + ".flac", "flac", 1);
}

std::unique_ptr<Playlist> playlistOf(const QString& prefix, int entries) {
    auto p = std::make_unique<Playlist>();
    for (int i = 0; i < entries; ++i) p->append(entry(prefix + QString::number(i)));
    return p;
}

quint64 inodeOf(const QString& path) {
    struct stat st {};
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? st.st_ino : 0;
}

// A gate a read waits at until the test opens it.
struct Gate {
    std::mutex lock;
    std::condition_variable changed;
    bool reached = false, open = false;
    void pass() {
        std::unique_lock guard(lock);
        reached = true;
        changed.notify_all();
        changed.wait(guard, [this] { return open; });
    }
    void waitUntilReached() {
        std::unique_lock guard(lock);
        changed.wait(guard, [this] { return reached; });
    }
    void release() {
        const std::lock_guard guard(lock);
        open = true;
        changed.notify_all();
    }
};

// Each read is run once, wherever it runs, and taken whole: read at once by the owner when the
// worker has not begun it, waited for while the worker reads it, or taken as the worker left it.
TEST(PlaylistReader, EachReadRunsOnceAndIsTakenWhole) {
    enum When { BeforeTheWorker, WhileTheWorkerReads, AfterTheWorker };
    for (const When when : {BeforeTheWorker, WhileTheWorkerReads, AfterTheWorker}) {
        std::atomic<int> runs{0};
        std::atomic<QThread*> ranOn{nullptr};
        Gate gate;
        std::thread opener;
        {
            PlaylistReader reader;
            const auto read = reader.queue([&](bool* asWritten) {
                ++runs;
                ranOn = QThread::currentThread();
                if (when == WhileTheWorkerReads) gate.pass();
                *asWritten = true;
                return playlistOf("r", 3);
            });
            if (when != BeforeTheWorker) reader.start();
            if (when == WhileTheWorkerReads) {
                gate.waitUntilReached();
                opener = std::thread([&gate] { gate.release(); });
            }
            if (when == AfterTheWorker) {
                ASSERT_TRUE(QTest::qWaitFor([&] { return reader.isFinished(read); }, 10000));
            }
            const PlaylistReader::Result result = reader.take(read);
            if (opener.joinable()) opener.join();
            ASSERT_TRUE(result.playlist);
            EXPECT_EQ(result.playlist->count(), 3) << when;
            EXPECT_TRUE(result.asWritten) << when;
            EXPECT_EQ(result.playlist->thread(), QThread::currentThread()) << when;
            EXPECT_EQ(ranOn == QThread::currentThread(), when == BeforeTheWorker) << when;
            reader.start();  // the worker passes by a read the owner took over
        }
        EXPECT_EQ(runs, 1) << when;
    }
}

// A read that throws gives an empty playlist and the worker goes on; a cancelled read is not run,
// and one cancelled while it runs is thrown away; a reader goes while its worker reads, and runs
// nothing after.
TEST(PlaylistReader, FailuresCancelsAndAnEarlyEnd) {
    PlaylistReader reader;
    const auto failing =
        reader.queue([](bool*) -> std::unique_ptr<Playlist> { throw std::runtime_error("x"); });
    bool cancelledRan = false;
    const auto cancelled = reader.queue([&](bool*) {
        cancelledRan = true;
        return playlistOf("c", 1);
    });
    const auto last = reader.queue([](bool*) { return playlistOf("l", 2); });
    reader.cancel(cancelled);
    reader.start();
    EXPECT_EQ(reader.take(last).playlist->count(), 2);
    EXPECT_EQ(reader.take(failing).playlist->count(), 0);
    EXPECT_FALSE(cancelledRan);

    Gate gate;
    std::atomic<bool> laterRan{false};
    auto going = std::make_unique<PlaylistReader>();
    const auto underWay = going->queue([&](bool*) {
        gate.pass();
        return playlistOf("u", 5);
    });
    going->queue([&](bool*) {
        laterRan = true;
        return playlistOf("later", 1);
    });
    going->start();
    gate.waitUntilReached();
    going->cancel(underWay);
    std::thread opener([&gate] { gate.release(); });
    going.reset();
    opener.join();
    EXPECT_FALSE(laterRan);
}

class RestoredTabsTest : public ::testing::Test {
protected:
    // Four tabs of 3, 4, 5 and 6 entries; the third is shown.
    void SetUp() override {
        std::vector<std::unique_ptr<Playlist>> lists;
        std::vector<PlaylistToSave> tabs;
        for (int i = 0; i < 4; ++i) {
            lists.push_back(playlistOf(QStringLiteral("t%1-").arg(i), i + 3));
            tabs.push_back({kCaptions[i], lists.back().get()});
        }
        ASSERT_TRUE(writeAutosaveStore(folder(), tabs, 2, true));
        for (const QString& name : QDir(folder()).entryList(QDir::Files))
            before_.insert(name, kvltest::readFile(folder() + "/" + name));
    }
    QString folder() const { return dir_.filePath(QStringLiteral("Playlistsdata")); }
    // The tabs just restored, none of the others read yet.
    void restore(PlaylistTabs& tabs) {
        tabs.restore(folder());
        ASSERT_EQ(tabs.captions(), (QStringList{kCaptions, kCaptions + 4}));
        ASSERT_EQ(tabs.currentTab(), 2);
        for (int tab = 0; tab < 4; ++tab) ASSERT_EQ(tabs.isRead(tab), tab == 2) << tab;
    }
    void expectStoreAsBefore(const char* when) {
        for (auto it = before_.cbegin(); it != before_.cend(); ++it)
            EXPECT_EQ(kvltest::readFile(folder() + "/" + it.key()), it.value())
                << when << " " << it.key().toStdString();
    }

    static inline const QString kCaptions[] = {"Rock", "Pop", "Jazz", "Folk"};
    QTemporaryDir dir_;
    QHash<QString, QByteArray> before_;
};

// Whatever reaches a tab first, before or after the worker began, gets its whole playlist.
TEST_F(RestoredTabsTest, EveryWayToAPlaylistHandsItOutWhole) {
    struct Case {
        const char* way;
        std::function<void(PlaylistTabs&)> check;
        int grown = -1;  // the tab the check adds an entry to
    };
    const Case cases[] = {
        {"a tab by number",
         [](PlaylistTabs& tabs) {
             EXPECT_EQ(tabs.playlist(3)->count(), 6);
             EXPECT_EQ(tabs.playlist(3)->at(5).title(), QStringLiteral("t3-5"));
         }},
        {"the playing tab", [](PlaylistTabs& tabs) { EXPECT_EQ(tabs.playing()->count(), 3); }},
        {"the main window's list",
         [](PlaylistTabs& tabs) {
             const TabPlaylists lists(tabs);
             EXPECT_EQ(lists[1]->count(), 4);
             EXPECT_EQ(lists.at(0)->count(), 3);
         }},
        {"every tab at once",
         [](PlaylistTabs& tabs) {
             int entries = 0;
             for (const auto& p : tabs.playlists()) entries += p->count();
             EXPECT_EQ(entries, 3 + 4 + 5 + 6);
         }},
        {"a search over all tabs",
         [](PlaylistTabs& tabs) {
             const SearchHits hits = SearchHits::search(tabs, 0, QStringLiteral("title:-"));
             EXPECT_EQ(hits.count(), 3 + 4 + 5 + 6);
             EXPECT_EQ(hits.text(0, SearchHits::PlaylistColumn), QStringLiteral("Rock"));
         }},
        {"an entry added to a tab",
         [](PlaylistTabs& tabs) {
             tabs.playlist(1)->append(entry("added"));
             EXPECT_EQ(tabs.playlist(1)->count(), 5);
             EXPECT_EQ(tabs.playlist(1)->at(0).title(), QStringLiteral("t1-0"));
         },
         1},
    };
    for (const bool workerRan : {false, true}) {
        for (const Case& c : cases) {
            PlaylistTabs tabs;
            restore(tabs);
            if (workerRan) QCoreApplication::processEvents();  // the worker begins
            c.check(tabs);
            for (int tab = 0; tab < 4; ++tab) {
                EXPECT_EQ(tabs.playlist(tab)->count(), tab + 3 + (tab == c.grown ? 1 : 0))
                    << c.way << " " << tab << (workerRan ? " after" : " before");
            }
        }
    }
    // Left to itself, the worker reads every tab and hands them over on this thread.
    PlaylistTabs tabs;
    restore(tabs);
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            for (int tab = 0; tab < 4; ++tab)
                if (!tabs.isRead(tab)) return false;
            return true;
        },
        10000));
    EXPECT_EQ(tabs.playlist(0)->thread(), QThread::currentThread());
    EXPECT_EQ(tabs.playlist(0)->count(), 3);
}

// An exit right after the start, before or while the worker reads, writes every tab never read
// back as the very file it was; a tab read and changed is written, one moved takes its file along,
// one removed goes. A file replaced behind the player's back after the start is written back as
// the player restored it, as for a tab that was read.
TEST_F(RestoredTabsTest, AnExitRightAfterTheStartKeepsEveryTabAsItWas) {
    {
        PlaylistTabs tabs;
        restore(tabs);
        QMap<QString, quint64> inodes;
        for (const QString& name : before_.keys())
            inodes.insert(name, inodeOf(folder() + "/" + name));
        ASSERT_TRUE(tabs.save(folder(), true));
        expectStoreAsBefore("at once");
        for (const char* name : {"Rock.kvl", "Pop.kvl", "Jazz.kvl", "Folk.kvl"})
            EXPECT_EQ(inodeOf(folder() + "/" + name), inodes.value(QString::fromLatin1(name)))
                << name;
        // The next exit keeps them again, from the files this one left.
        ASSERT_TRUE(tabs.save(folder(), true));
        expectStoreAsBefore("twice");
        EXPECT_EQ(tabs.playlist(0)->count(), 3);  // still whole after two saves
    }
    {
        PlaylistTabs tabs;
        restore(tabs);
        QCoreApplication::processEvents();  // the worker may be on any tab
        tabs.playlist(0)->append(entry("new"));
        tabs.reorder({3, 0, 1, 2});
        tabs.remove(2);  // Pop, now third
        ASSERT_TRUE(tabs.save(folder(), true));
        const AutosaveContents back = loadAutosaveStore(folder());
        ASSERT_EQ(back.playlists.size(), 3u);
        EXPECT_EQ(back.playlists[0].caption, QStringLiteral("Folk"));
        EXPECT_EQ(back.playlists[0].playlist->count(), 6);
        EXPECT_EQ(back.playlists[1].caption, QStringLiteral("Rock"));
        EXPECT_EQ(back.playlists[1].playlist->count(), 4);
        EXPECT_EQ(back.playlists[2].caption, QStringLiteral("Jazz"));
        EXPECT_EQ(back.playlists[2].playlist->count(), 5);
    }
    {
        SetUp();
        PlaylistTabs tabs;
        restore(tabs);
        Playlist other;
        other.append(entry("someone else's"));
        ASSERT_TRUE(writeKvlFile(folder() + "/Folk.kvl.tmp", other));
        ASSERT_TRUE(QDir().rename(folder() + "/Folk.kvl", folder() + "/Folk.kvl.old"));
        ASSERT_TRUE(QDir().rename(folder() + "/Folk.kvl.tmp", folder() + "/Folk.kvl"));
        QFile::remove(folder() + "/Folk.kvl.old");
        ASSERT_TRUE(tabs.save(folder(), true));
        expectStoreAsBefore("after a replacement");
    }
}

// An exit killed at any point of a save that keeps tabs never read leaves a store that loads
// whole: their files are linked or written anew, never written over.
TEST_F(RestoredTabsTest, AnInterruptedSaveOfTabsNeverReadLeavesAWholeStore) {
    const auto stopAfterNewStore = [](const QString&) {};
    const auto betweenRenames = [](const QString& f) { QDir().rename(f, f + ".old"); };
    const auto afterRenames = [](const QString& f) {
        QDir().rename(f, f + ".old");
        QDir().rename(f + ".new", f);
    };
    const std::pair<const char*, std::function<void(const QString&)>> cases[] = {
        {"after the new store was written", stopAfterNewStore},
        {"between the two renames", betweenRenames},
        {"after the two renames", afterRenames},
    };
    for (const auto& [when, stopHere] : cases) {
        SetUp();
        OpenedStore store = openAutosaveStore(folder());
        ASSERT_EQ(store.tabs.size(), 4u);
        Playlist changed;
        changed.append(entry("changed"));
        std::vector<PlaylistToSave> tabs;
        for (size_t i = 0; i < store.tabs.size(); ++i) {
            if (i == 1) {
                tabs.push_back({store.tabs[i].caption, &changed});
            } else {
                tabs.push_back({store.tabs[i].caption, nullptr, {}, store.tabs[i].file.get()});
            }
        }
        std::vector<StoreFile> written;
        ASSERT_TRUE(writeNewStore(folder(), folder() + ".new", tabs, 2, true, &written)) << when;
        stopHere(folder());
        const AutosaveContents back = loadAutosaveStore(folder());
        ASSERT_EQ(back.playlists.size(), 4u) << when;
        for (int i : {0, 2, 3})
            EXPECT_EQ(back.playlists[static_cast<size_t>(i)].playlist->count(), i + 3) << when;
        EXPECT_EQ(back.playlists[1].playlist->count(),
                  std::string(when) == "after the two renames" ? 1 : 4)
            << when;
        EXPECT_EQ(QDir(dir_.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
                  QStringList{"Playlistsdata"})
            << when;
    }
}

}  // namespace
