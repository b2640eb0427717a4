// "Open Audio CD" over the main window, with a disc image (BIN/CUE) read through libcdio in place
// of a drive: "Play" puts the disc's tracks into a new tab; a disc without tracks is reported and
// leaves no tab behind.
#include <QListWidget>
#include <QPlainTextEdit>

#include "player/core/PlaylistTabs.h"
#include "player/playback/AudioCdDialog.h"
#include "player/shell/AudioCdCommands.h"
#include "player/shell/MenusArea.h"
#include "tests/player/shell/AudioPathFixture.h"

namespace {

class AudioCdPlaylistTest : public AudioPathTest {
protected:
    void SetUp() override {
        AudioPathTest::SetUp();
        Form16 = new TForm16(ctx);
        form->menus().audioCd().connectAudioCdDialog();
    }
    void TearDown() override {
        delete Form16;
        Form16 = nullptr;
        AudioPathTest::TearDown();
    }
    // A disc image of two silent audio tracks, of one and three seconds.
    QString discImage() {
        const QString bin = file(QStringLiteral("disc.bin"));
        const QString cue = file(QStringLiteral("disc.cue"));
        EXPECT_TRUE(kvltest::writeFile(bin, QByteArray(2352 * 300, '\0')));
        EXPECT_TRUE(kvltest::writeFile(cue,
                                       "FILE \"disc.bin\" BINARY\n"
                                       "  TRACK 01 AUDIO\n    INDEX 01 00:00:00\n"
                                       "  TRACK 02 AUDIO\n    INDEX 01 00:01:00\n"));
        return cue;
    }
    void showDrives(const QStringList& drives) {
        Form16->actions.drives = [drives] { return drives; };
        Form16->fillDrives();
    }
};

}  // namespace

TEST_F(AudioCdPlaylistTest, PlayListsTheDiscsTracksInANewTab) {
    ctx.options().setUseEngine(false);  // the tracks are listed, not played, here
    form->playlistView().createPlaylist(QStringLiteral("Default"));
    const QString cue = discImage();
    showDrives({cue});
    Form16->Button1Click();
    kvl::PlaylistTabs& tabs = form->playlistTabs();
    ASSERT_EQ(tabs.count(), 2);
    EXPECT_EQ(form->currentTab(), 1);
    const kvl::Playlist* disc = tabs.playlist(1);
    ASSERT_EQ(disc->count(), 2);
    EXPECT_EQ(disc->entry(0).Path, cue + QStringLiteral("/Track01.cda"));
    EXPECT_EQ(disc->entry(1).Path, cue + QStringLiteral("/Track02.cda"));
    EXPECT_EQ(disc->entry(1).Track,
              QStringLiteral("2"));  // read from the image's table of contents
    EXPECT_EQ(tabs.playlist(0)->count(), 0);
}

TEST_F(AudioCdPlaylistTest, PlayOnADiscWithoutTracksLeavesNoTabBehind) {
    form->playlistView().createPlaylist(QStringLiteral("Default"));
    form->playlistView().createPlaylist(QStringLiteral("Other"));
    form->playlistTabs().setCurrentTab(0);
    const QString missing = file(QStringLiteral("none.cue"));
    showDrives({missing});
    Form16->show();
    Form16->Button1Click();
    EXPECT_EQ(form->playlistTabs().count(), 2);
    EXPECT_EQ(form->currentTab(), 0);  // the tab that was shown before
    EXPECT_TRUE(Form16->isVisible());
    EXPECT_TRUE(Form39->Memo1->toPlainText().endsWith(QLatin1Char(' ') + missing));
}

TEST_F(AudioCdPlaylistTest, TheCommandOpensTheDialogOverTheMiddleOfTheMainWindow) {
    form->setGeometry(100, 100, 900, 600);
    showDrives({});
    form->menus().OpenCD2Click();
    EXPECT_TRUE(Form16->isVisible());
    const QPoint off = Form16->frameGeometry().center() - form->frameGeometry().center();
    EXPECT_LE(off.manhattanLength(), 4);  // halves of odd sizes round
}
