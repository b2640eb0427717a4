#include <gtest/gtest.h>

#include <QListWidget>

#include "player/core/PlayerContext.h"
#include "player/playback/AudioCdDialog.h"

namespace {

// A dialog over a fake main window that records what it is asked to do.
struct Recorder {
    QStringList log;
    void attach(TForm16& d, QStringList tracks) {
        d.actions.drives = [] { return QStringList{"/dev/sr0"}; };
        d.actions.tracks = [tracks](const QString&) { return tracks; };
        d.actions.hasCurrentTab = [] { return true; };
        d.actions.addFile = [this](const QString& f) { log << "add " + f; };
        d.actions.newPlaylist = [this] { log << "new"; };
        d.actions.dropNewPlaylist = [this] { log << "drop"; };
        d.actions.play = [this] { log << "play"; };
        // Only the text after the last space is kept, joined without a space: "report/dev/sr0".
        d.actions.report = [this](const QString& line) { log << "report" + line.section(' ', -1); };
        d.fillDrives();
    }
};

}  // namespace

TEST(AudioCdDialog, PlayAddsTheTracksToANewPlaylistAndPlays) {
    kvl::PlayerContext ctx;
    TForm16 d(ctx);
    Recorder r;
    r.attach(d, {"/dev/sr0/Track01.cda", "/dev/sr0/Track02.cda"});
    ASSERT_EQ(d.ListBox1->count(), 1);
    EXPECT_EQ(d.ListBox1->item(0)->data(Qt::UserRole).toString(), "/dev/sr0");
    d.Button1Click();
    EXPECT_EQ(r.log,
              (QStringList{"new", "add /dev/sr0/Track01.cda", "add /dev/sr0/Track02.cda", "play"}));
}

TEST(AudioCdDialog, EmptyDriveIsReportedAndLeavesNoTabBehind) {
    kvl::PlayerContext ctx;
    TForm16 d(ctx);
    Recorder r;
    r.attach(d, {});
    EXPECT_FALSE(d.Button2Click());
    d.Button1Click();
    // The first report is Button2Click's; the other three entries are Button1Click's.
    EXPECT_EQ(r.log, (QStringList{"report/dev/sr0", "new", "report/dev/sr0", "drop"}));
}
