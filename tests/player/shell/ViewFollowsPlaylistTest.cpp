// The playlist view follows the playlists by itself: a change made to the playlist alone (no
// command of the window, no refresh) reaches the view when the playlist is shown, and leaves the
// view alone when it is on a hidden tab. Qt's model tester checks that every change reaches the
// view the way item views require.
#include <gtest/gtest.h>

#include <QAbstractItemModelTester>
#include <QDir>
#include <QSignalSpy>
#include <QTabBar>
#include <QTreeView>
#include <functional>

#include "platform/core/Paths.h"
#include "player/core/Options.h"
#include "player/core/PlayerContext.h"
#include "player/core/PlaylistSort.h"
#include "player/playlists/PlaylistViewModel.h"
#include "player/shell/Kelvoplayer.h"
#include "player/shell/PlaylistTabsArea.h"
#include "player/shell/PlaylistViewArea.h"

using namespace kvl;

namespace {

// A Qt message handler is a plain function without a context argument, so the model tester's
// complaints are gathered in this global list, which the fixture empties for each test. The
// fixture makes two playlists with the same rows, one on the shown tab and one on a hidden tab.
// The table of changes is applied to one or the other, and the titles read from the view are
// compared with those read from the playlist. A test passes only if the gathered list is also
// empty.
QStringList gModelTestMessages;

// While this is installed, messages of other categories are dropped. The category may be null, so
// it is replaced by an empty text before the comparison.
void collectModelTestMessages(QtMsgType, const QMessageLogContext& context, const QString& text) {
    if (QByteArray(context.category ? context.category : "") == "qt.modeltest")
        gModelTestMessages.append(text);
}

// "a" gives the title "a", the artist "Artist a" and the path "/m/a.mp3".
PlaylistEntry titled(const QString& title) {
    PlaylistEntry e;
    e.Title = title;
    e.Artist = QStringLiteral("Artist ") + title;
    e.FileName = title + QStringLiteral(".mp3");
    e.Path = QStringLiteral("/m/") + e.FileName;
    return e;
}

class ViewFollowsPlaylist : public ::testing::Test {
protected:
    kvl::PlayerContext ctx;
    void SetUp() override {
        // Cleared before the window is built, so that it finds nothing stored by an earlier test.
        QDir(dataFolder()).removeRecursively();
        gModelTestMessages.clear();
        previousHandler = qInstallMessageHandler(collectModelTestMessages);
        form = std::make_unique<TForm1>(ctx);
        form->AutosavePlaylists = false;
        // Created first, this playlist gets tab 0; the one created after it is the one on show.
        hidden = form->playlistView().createPlaylist(QStringLiteral("Hidden"));
        shown = form->playlistView().createPlaylist(QStringLiteral("Shown"));
        // The titles are out of order on purpose, so that sorting has something to do.
        for (const char* t : {"c", "a", "b"}) {
            shown->append(titled(QString::fromLatin1(t)));
            hidden->append(titled(QString::fromLatin1(t)));
        }
        model = form->playlistView().ListModel;
        // In Warning mode the tester logs a broken rule and carries on, so the handler must
        // already be installed and the tests must look at the list themselves.
        tester = std::make_unique<QAbstractItemModelTester>(
            model, QAbstractItemModelTester::FailureReportingMode::Warning);
    }
    void TearDown() override {
        // The tester goes before the window whose model it watches, and the handler is restored
        // last so that messages from the teardown are still caught.
        tester.reset();
        form.reset();
        qInstallMessageHandler(previousHandler);
    }

    // What the view shows: the rows it knows, walked as the view walks them, with their title
    // column; the row numbers of column "#" go in order.
    QStringList titlesShown() const {
        QStringList out;
        const QTreeView* view = form->playlistView().ListView1;
        // Going by visualRect and indexBelow asks the view and not the model: a row that the view
        // was never told about has no valid rectangle and ends the walk.
        for (QModelIndex i = model->index(0, 1); i.isValid() && view->visualRect(i).isValid();
             i = view->indexBelow(i)) {
            out.append(i.data().toString());
            // The title is already appended, so the size is the row's number counted from 1.
            EXPECT_EQ(i.siblingAtColumn(2).data().toString(), QString::number(out.size()));
        }
        return out;
    }
    static QStringList titles(const Playlist& p) {
        QStringList out;
        for (int row = 0; row < p.count(); ++row) out.append(p.at(row).title());
        return out;
    }

    QtMessageHandler previousHandler = nullptr;
    std::unique_ptr<TForm1> form;
    Playlist* hidden = nullptr;
    Playlist* shown = nullptr;
    PlaylistViewModel* model = nullptr;
    std::unique_ptr<QAbstractItemModelTester> tester;
};

// The changes build on each other in this order. From c, a, b the append gives c, a, b, d, the
// insert z, c, a, b, d and the removal of row 1 z, a, b, d. The four rows left keep the indexes of
// "move" and "new title" in range, and "clear" has to stay last.
const struct Change {
    const char* name;
    std::function<void(Playlist&)> apply;
} kChanges[] = {
    {"append", [](Playlist& p) { p.append(titled("d")); }},
    {"insert in front", [](Playlist& p) { p.insert(0, titled("z")); }},
    {"remove", [](Playlist& p) { p.removeAt(1); }},
    {"move", [](Playlist& p) { p.move(0, 2); }},
    {"sort", [](Playlist& p) { sortPlaylistByTag(p, 1, true, false); }},
    {"new title", [](Playlist& p) { p.setText(2, PlaylistEntry::TitleField, "renamed"); }},
    {"clear", [](Playlist& p) { p.clear(); }},
};

TEST_F(ViewFollowsPlaylist, ChangesOfTheShownPlaylistReachTheView) {
    ASSERT_EQ(model->playlist(), shown);
    for (const Change& c : kChanges) {
        SCOPED_TRACE(c.name);
        c.apply(*shown);
        // Compared straight after the change, without running the event loop, so the view has to
        // be up to date when the playlist's call returns.
        EXPECT_EQ(titlesShown(), titles(*shown));
    }
    // The last change was "clear".
    EXPECT_EQ(model->rowCount(), 0);
    EXPECT_TRUE(gModelTestMessages.isEmpty()) << gModelTestMessages.join('\n').toStdString();
}

TEST_F(ViewFollowsPlaylist, ChangesOfAHiddenPlaylistLeaveTheViewAlone) {
    // Between them the five signals cover rows coming, going and moving, a new order and changed
    // cells.
    QSignalSpy inserted(model, &QAbstractItemModel::rowsInserted);
    QSignalSpy removed(model, &QAbstractItemModel::rowsRemoved);
    QSignalSpy moved(model, &QAbstractItemModel::rowsMoved);
    QSignalSpy layout(model, &QAbstractItemModel::layoutChanged);
    QSignalSpy data(model, &QAbstractItemModel::dataChanged);
    for (const Change& c : kChanges) {
        // Left out so that the hidden playlist still has rows to show when its tab is picked
        // below.
        if (QByteArray(c.name) == "clear") continue;
        c.apply(*hidden);
    }
    EXPECT_EQ(inserted.size() + removed.size() + moved.size() + layout.size() + data.size(), 0);
    EXPECT_EQ(titlesShown(), (QStringList{"c", "a", "b"}));
    // The hidden tab shows what its playlist holds once the user picks it.
    form->TabControl1->setCurrentIndex(0);
    EXPECT_EQ(model->playlist(), hidden);
    EXPECT_EQ(titlesShown(), titles(*hidden));
    EXPECT_TRUE(gModelTestMessages.isEmpty()) << gModelTestMessages.join('\n').toStdString();
}

TEST_F(ViewFollowsPlaylist, PlayingMarkAndDeletedTabs) {
    QSignalSpy data(model, &QAbstractItemModel::dataChanged);
    shown->setCurrentIndex(1);
    // Marking a row as playing changes no rows, so the view learns of it through dataChanged.
    EXPECT_EQ(data.size(), 1);
    EXPECT_TRUE(model->index(1, 5).data(Qt::BackgroundRole).isValid());
    // -1 means that no row is playing, and the mark must go without another row taking it.
    shown->setCurrentIndex(-1);
    EXPECT_FALSE(model->index(1, 5).data(Qt::BackgroundRole).isValid());
    // Deleting the shown tab shows the one that takes its place.
    form->tabsArea().DeletePlaylist2Click();
    // From here on "shown" points to a deleted playlist and must not be used; after the next
    // deletion the same holds for "hidden".
    EXPECT_EQ(model->playlist(), hidden);
    EXPECT_EQ(titlesShown(), titles(*hidden));
    form->tabsArea().DeletePlaylist2Click();
    // With no playlist left the model has to be empty and not keep the rows of the deleted one.
    EXPECT_EQ(model->rowCount(), 0);
    EXPECT_TRUE(gModelTestMessages.isEmpty()) << gModelTestMessages.join('\n').toStdString();
}

// "Selections" colours the playing row, from the window's start and whenever it changes.
TEST(PlayingRowColour, TheSelectionsColourReachesThePlayingRow) {
    // Without the fixture the order of declaration matters: the context comes first and so
    // outlives the window.
    kvl::PlayerContext ctx;
    QDir(dataFolder()).removeRecursively();
    const qint32 before = ctx.options().selectionColour();
    ctx.options().setSelectionColour(0x0000FF);  // the stored form: blue, green, red bytes
    TForm1 form(ctx);
    form.AutosavePlaylists = false;
    Playlist* p = form.playlistView().createPlaylist(QStringLiteral("P"));
    p->append(titled(QStringLiteral("a")));
    p->append(titled(QStringLiteral("b")));
    p->setCurrentIndex(1);
    const QModelIndex playing = form.playlistView().ListModel->index(1, 3);
    // Red sits in the lowest byte, so 0x0000FF must come out as red. The green set later reads the
    // same in both byte orders and could not show a swap.
    EXPECT_EQ(playing.data(Qt::BackgroundRole).value<QColor>(), QColor(255, 0, 0));
    // Watched only from here, so the one signal expected below belongs to the change of colour and
    // not to setCurrentIndex.
    QSignalSpy repaint(form.playlistView().ListModel, &QAbstractItemModel::dataChanged);
    ctx.options().setSelectionColour(0x00FF00);
    EXPECT_EQ(playing.data(Qt::BackgroundRole).value<QColor>(), QColor(0, 255, 0));
    // An ASSERT, since the next line reads the first signal's arguments. The first of them is the
    // top left index of the changed range.
    ASSERT_EQ(repaint.size(), 1);
    EXPECT_EQ(repaint[0][0].value<QModelIndex>().row(), 1);
    EXPECT_FALSE(form.playlistView().ListModel->index(0, 3).data(Qt::BackgroundRole).isValid());
    ctx.options().setSelectionColour(before);
}

}  // namespace
