/*
 * Checks what the player shows about an item: texts built from templates, the cover or logo
 * picture, and the captions in the status panel, info bar and mini player. Template expansion and
 * cover search run from tables of input and expected result. The other tests set options first,
 * then start, stop or select an item and read the widgets back. Form15 and Form32 are shared
 * pointers that a test fills before it starts playback and deletes and nulls at its end.
 */
#include <QImage>
#include <QLabel>
#include <QPixmap>

#include "HostileFiles.h"
#include "player/playlists/PlaylistViewModel.h"
#include "player/shell/InfoBar.h"
#include "player/shell/MenusArea.h"
#include "player/shell/MiniPlayer.h"
#include "player/shell/NowPlaying.h"
#include "player/shell/PlaybackMenu.h"
#include "player/shell/StatusArea.h"
#include "player/shell/VideoArea.h"
#include "tests/player/shell/AudioPathFixture.h"

namespace {

// Each field set here has a different value, so a placeholder that reads the wrong field changes
// the expected text. Path stays unset; a test that plays the entry must fill it in.
kvl::PlaylistEntry sampleEntry() {
    kvl::PlaylistEntry e;
    e.Artist = QStringLiteral("X");
    e.Title = QStringLiteral("Y");
    e.Album = QStringLiteral("Z");
    e.Year = QStringLiteral("1999");
    e.Genre = QStringLiteral("Jazz");
    e.Duration = QStringLiteral("4:12");
    e.Bitrate = QStringLiteral("320");
    e.Extension = QStringLiteral("mp3");
    e.FileName = QStringLiteral("y.mp3");
    return e;
}

TEST(NowPlayingTemplates, PlaceholdersExpandLeftToRight) {
    // A placeholder is a letter followed by a percent sign, and case counts: a% is the artist, A%
    // the album, while t% stays as written. A percent sign with no known letter before it is plain
    // text, so "100% F%" keeps its first one. In "T%%" the first two characters become Y and the
    // last sign remains, giving "Y%".
    const std::vector<std::pair<const char*, const char*>> cases = {
        {"a% :: T% :: A%", "X :: Y :: Z"},
        {"a% - T%", "X - Y"},
        {"A%a%", "ZX"},
        {"100% F% (E%)", "100% y.mp3 (mp3)"},
        {"G% Y% D%", "Jazz 1999 4:12"},
        {"t% %a", "t% %a"},
        {"%", "%"},
        {"T", "T"},
        {"", ""},
        {"T%%", "Y%"},
    };
    for (const auto& [format, expected] : cases) {
        EXPECT_EQ(kvl::expandTemplate(QString::fromLatin1(format), sampleEntry()),
                  QString::fromLatin1(expected))
            << format;
    }
    // The title comes from the template, but the text has a fixed order: duration, bitrate,
    // extension and playlist name, joined by " / ".
    const kvl::TrayTexts tray =
        kvl::trayTexts(QStringLiteral("a% - T%"), sampleEntry(), QStringLiteral("Playlist 1"));
    EXPECT_EQ(tray.title, QStringLiteral("X - Y"));
    EXPECT_EQ(tray.text, QStringLiteral("4:12 / 320 / mp3 / Playlist 1"));
}

// One flat colour keeps the centre pixel recognisable at whatever size the picture is shown. The
// file format follows from the suffix of the path. A failed save is recorded, but the assertion
// leaves only this helper and the calling test goes on.
void picture(const QString& path, QColor colour) {
    QImage image(8, 8, QImage::Format_RGB32);
    image.fill(colour);
    ASSERT_TRUE(image.save(path));
}

TEST(CoverSearch, NamedCoverFirstThenAnyPicture) {
    struct Case {
        QStringList files;
        const char* expected;
    };
    // Several rows set alphabetical order against another rule. FRONT.JPG beats a.jpg because a
    // cover name wins in any letter case, while a_Front.jpg beats b_cover.jpg, so "cover" does not
    // outrank "front". Among other pictures the suffix decides before the name: zz.png beats
    // img.bmp, and zz.bmp beats a.jpeg. A folder without pictures gives an empty result.
    const std::vector<Case> cases = {
        // The named search rejects "back"; the any-picture step takes the first .jpg by name.
        {{"Back Cover.jpg", "folder.jpg"}, "Back Cover.jpg"},
        {{"folder.jpg", "back cover.jpg", "x.png"}, "back cover.jpg"},
        {{"front.png", "cover.jpg"}, "cover.jpg"},
        {{"FRONT.JPG", "a.jpg"}, "FRONT.JPG"},
        {{"b_cover.jpg", "a_Front.jpg"}, "a_Front.jpg"},
        {{"zz.png", "img.bmp"}, "zz.png"},
        {{"zz.bmp", "a.jpeg"}, "zz.bmp"},
        {{"notes.txt"}, ""},
        {{}, ""},
    };
    for (const Case& c : cases) {
        // A new folder for each case keeps the pictures of one row from being found in the next.
        QTemporaryDir dir;
        for (const QString& f : c.files) {
            if (f.endsWith(QLatin1String(".txt"))) {
                ASSERT_TRUE(kvltest::writeFile(dir.filePath(f), "x"));
            } else {
                picture(dir.filePath(f), Qt::red);
            }
        }
        const QString found = kvl::findCoverFile(dir.path());
        // Only the file name is compared, since the temporary folder has a different path each
        // time.
        EXPECT_EQ(found.isEmpty() ? QString() : QFileInfo(found).fileName(),
                  QString::fromLatin1(c.expected))
            << c.files.join(QLatin1Char(',')).toStdString();
    }
    EXPECT_TRUE(kvl::findCoverFile(QString()).isEmpty());
}

// Returns 0 when the label has no picture. The flat test pictures are opaque, red being
// 0xffff0000, so 0 cannot be mistaken for one of them.
QRgb centreOf(const QLabel* label) {
    const QImage image = label->pixmap().toImage();
    return image.isNull() ? 0 : image.pixel(image.width() / 2, image.height() / 2);
}

TEST_F(AudioPathTest, CoverOfThePlayingEntryAndTheLogoAfterStop) {
    const QString album = file(QStringLiteral("album"));
    QDir().mkpath(album);
    const QString track = album + QStringLiteral("/t.wav");
    ASSERT_TRUE(kvltest::makeTone(track, 1.0, 440));
    // Red marks the cover and green the logo, so the pixel tells which file was shown. PNG is
    // lossless, which allows an exact colour comparison.
    picture(album + QStringLiteral("/Cover.png"), Qt::red);
    ctx.options().setLogoFile(file(QStringLiteral("logo.png")));
    picture(ctx.options().logoFile(), Qt::green);
    ctx.options().setShowCover(true);
    form->video().Panel2->resize(64, 64);
    playlistOf({track});
    ASSERT_TRUE(transport().start(track, false));
    EXPECT_EQ(centreOf(form->status().Image1), QColor(Qt::red).rgb());
    form->menus().playback().Stop3Click();
    EXPECT_EQ(centreOf(form->status().Image1), QColor(Qt::green).rgb());
    // With covers off the logo shows for a playing entry too.
    ctx.options().setShowCover(false);
    ASSERT_TRUE(transport().start(track, false));
    EXPECT_EQ(centreOf(form->status().Image1), QColor(Qt::green).rgb());
}

// A FIFO named cover.jpg beside the playing file, and a logo that is a link to /dev/zero, show no
// picture; nothing waits on them.
TEST_F(AudioPathTest, ACoverOrLogoThatIsNoFileShowsNothing) {
    const QString album = file(QStringLiteral("album"));
    kvltest::HostileFiles hostile(album);
    const QString track = album + QStringLiteral("/t.wav");
    ASSERT_TRUE(kvltest::makeTone(track, 1.0, 440));
    hostile.fifo(QStringLiteral("cover.jpg"));
    ctx.options().setLogoFile(hostile.zeroLink(QStringLiteral("logo.png")));
    // Opening a FIFO for reading normally blocks until a writer appears. The watchdog takes the
    // list of FIFOs, so it is made after cover.jpg, and it must be running before the first start
    // looks for a cover.
    kvltest::FifoWatchdog watchdog(hostile.fifos(), 3000);
    ctx.options().setShowCover(true);
    form->video().Panel2->resize(64, 64);
    playlistOf({track});
    ASSERT_TRUE(transport().start(track, false));
    EXPECT_EQ(centreOf(form->status().Image1), 0u);
    form->menus().playback().Stop3Click();
    // After Stop the logo is wanted instead of the cover, and the link to the endless device must
    // give no picture either.
    EXPECT_EQ(centreOf(form->status().Image1), 0u);
    EXPECT_FALSE(watchdog.fired()) << "the cover waited on a FIFO";
}

TEST_F(AudioPathTest, SelectingARowShowsItsCoverWhenThatIsOn) {
    const QString album = file(QStringLiteral("album"));
    QDir().mkpath(album);
    const QString track = album + QStringLiteral("/t.wav");
    // Nothing is played in this test, so the track needs no real sound; only its folder matters
    // for the cover.
    ASSERT_TRUE(kvltest::writeFile(track, "x"));
    picture(album + QStringLiteral("/Cover.png"), Qt::red);
    ctx.options().setShowCover(true);
    form->video().Panel2->resize(64, 64);
    playlistOf({track}, -1);
    QItemSelectionModel* selection = form->playlistView().ListView1->selectionModel();
    const auto select = [&] {
        selection->select(form->playlistView().ListModel->index(0, 0),
                          QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    };
    ctx.options().setCoverOnSelect(false);
    select();
    // Says only that the cover is absent; no logo was set, so what shows in its place is left
    // open.
    EXPECT_NE(centreOf(form->status().Image1), QColor(Qt::red).rgb());
    // Selecting a row that is already selected changes nothing and emits no selectionChanged, so
    // the second select would go unnoticed without this.
    selection->clearSelection();
    ctx.options().setCoverOnSelect(true);
    select();
    EXPECT_EQ(centreOf(form->status().Image1), QColor(Qt::red).rgb());
}

TEST_F(AudioPathTest, TrackInfoFillsTheStatusPanelAndInfoBarText) {
    Form15 = new TForm15(ctx);
    // The texts are those of the item the transport plays.
    kvl::PlaylistEntry e = sampleEntry();
    e.Path = file(QStringLiteral("y.wav"));
    ASSERT_TRUE(kvltest::makeTone(e.Path, 1.0, 440));
    kvl::Playlist* p = form->playlistView().createPlaylist(QStringLiteral("Playlist 1"));
    p->append(e);
    ctx.options().setStatusBarTitle(true);
    ASSERT_TRUE(transport().play(0, 0));
    form->status().UpdateTrackInfo();
    EXPECT_EQ(transport().nowPlayingText(), QStringLiteral("X :: Y :: Z"));
    // The panel puts one space on each side of the text. With the title switched off the text is
    // empty and just those two spaces remain, as checked further down.
    EXPECT_EQ(form->status().Panel7->text(), QStringLiteral(" X :: Y :: Z "));
    EXPECT_EQ(Form15->Label1->text(), QStringLiteral("X :: Y :: Z"));
    ctx.options().setStatusBarTitle(false);
    form->status().UpdateTrackInfo();
    EXPECT_EQ(form->status().Panel7->text(), QStringLiteral("  "));
    EXPECT_TRUE(Form15->Label1->text().isEmpty());
    // The marquee turns a caption wider than the panel one character at a time.
    transport().setNowPlayingText(QStringLiteral("a rather long title that does not fit"));
    form->status().Panel7->setFixedWidth(20);
    form->status().Timer4Timer();
    // The padded caption starts with a space. One tick moves that space to the end, next to the
    // one already there, which leaves two at the end and none in front.
    EXPECT_EQ(form->status().Panel7->text(),
              QStringLiteral("a rather long title that does not fit  "));
    delete Form15;
    // The pointer outlives the test, so it must not keep the address of the deleted window.
    Form15 = nullptr;
}

// Whatever command starts an item (a playlist entry, a file played by its path as Play File, the
// folder tree, the search, a favorite or a bookmark do, the queue's head taken by Next), the status
// panel, the info bar's text and the mini player's caption show that item, and nothing after Stop.
TEST_F(AudioPathTest, NowPlayingTextFollowsWhatTheTransportPlays) {
    Form15 = new TForm15(ctx);
    Form32 = new TForm32(ctx);
    const QString listed = file(QStringLiteral("listed.wav"));
    const QString other = file(QStringLiteral("other.wav"));
    const QString queued = file(QStringLiteral("queued.wav"));
    for (const QString& path : {listed, other, queued})
        ASSERT_TRUE(kvltest::makeTone(path, 2.0, 440));
    kvl::Playlist* p = playlistOf({listed, queued});
    kvl::PlaylistEntry e = sampleEntry();
    e.Path = listed;
    // Gives entry 0 the sample tags but keeps its real path, so its caption differs clearly from
    // those of the untagged files.
    p->replace(0, e);
    ASSERT_TRUE(transport().play(0, 0));
    EXPECT_EQ(form->status().Panel7->text(), QStringLiteral(" X :: Y :: Z "));
    // The mini player has its own caption: artist and title without the album, followed by three
    // spaces.
    EXPECT_EQ(Form32->windowTitle(), QStringLiteral("X - Y   "));

    // Looks for part of the text, because the three places pad it differently. The absence of "::
    // Y ::" proves that the caption of the tagged entry has gone and was not merely added to.
    const auto shows = [&](const char* name) {
        const QString text = form->status().Panel7->text();
        EXPECT_TRUE(text.contains(QLatin1String(name))) << text.toStdString();
        EXPECT_FALSE(text.contains(QLatin1String(":: Y ::"))) << text.toStdString();
        EXPECT_TRUE(Form15->Label1->text().contains(QLatin1String(name)));
        EXPECT_TRUE(Form32->windowTitle().contains(QLatin1String(name)));
    };
    ASSERT_TRUE(transport().start(other, false));
    shows("other");
    // Row 1 is queued.wav. The item now playing was started by its path, and Next must take the
    // queued entry.
    transport().queue().queueEntries(*p, {1}, QStringLiteral("Playlist 1"));
    form->menus().playback().Next3Click();
    // Confirms that the queue's head really started; otherwise the caption check would be testing
    // another item.
    ASSERT_EQ(transport().currentFile(), queued);
    shows("queued");
    // Back to the entry it was started from.
    ASSERT_TRUE(transport().play(0, 0));
    EXPECT_EQ(form->status().Panel7->text(), QStringLiteral(" X :: Y :: Z "));
    form->menus().playback().Stop3Click();
    EXPECT_EQ(form->status().Panel7->text(), QStringLiteral("  "));
    delete Form32;
    Form32 = nullptr;
    delete Form15;
    Form15 = nullptr;
}

}  // namespace
