// The scan window, the search dialog and the progress window, driven as the user drives them.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabBar>
#include <QTemporaryDir>
#include <QTimer>

#include "platform/dialogs/FileDialog.h"
#include "player/core/AutosaveStore.h"
#include "player/core/Options.h"
#include "player/core/PlayerContext.h"
#include "player/playlists/ProgressWindow.h"
#include "player/playlists/ScanOptions.h"
#include "player/playlists/SearchFiles.h"
#include "player/settings/Settings.h"
#include "player/shell/Forms.h"
#include "player/shell/GeneralMessages.h"
#include "player/shell/Kelvoplayer.h"
#include "player/shell/PlaylistViewArea.h"
#include "tests/player/playlists/ScanFixtures.h"
#include "tests/player/shell/OwnWindow.h"

namespace {

class ScanWindow : public ::testing::Test {
protected:
    kvl::PlayerContext ctx;
    OwnWindow<TForm3> settings{ctx, Form3};
    OwnWindow<TForm39> messages{ctx, Form39};
    void SetUp() override {
        Form39->Memo1->clear();
        ctx.options().setMessage(9, QStringLiteral("Choose a folder first"));
        Form7 = new TForm7(ctx);
        Form7->KeepAliveMs = 0;
        Form28 = new TForm28(ctx);
        Form17 = new TForm17(ctx);
        // Playlists that another test's main window autosaved are not restored here.
        QDir(kvl::autosaveFolder()).removeRecursively();
        Form1 = new TForm1(ctx);
        Form1->AutosavePlaylists = false;
        kvl::connectAutoForms(ctx);
        for (const char* name : {"a.wav", "b.wav", "sub/c.wav"}) {
            ASSERT_TRUE(kvltest::writeWav(tmp.filePath(QLatin1String(name)), 200000));
        }
        ASSERT_TRUE(kvltest::writeWav(tmp.filePath("other/o.wav"), 200000));
    }
    void TearDown() override {
        kvl::setFileDialogHandler(nullptr);
        delete Form1;
        Form1 = nullptr;
        for (QWidget** w :
             {reinterpret_cast<QWidget**>(&Form7), reinterpret_cast<QWidget**>(&Form28),
              reinterpret_cast<QWidget**>(&Form17)}) {
            delete *w;
            *w = nullptr;
        }
    }

    QStringList paths(int tab) const {
        QStringList p;
        const kvl::Playlist& list = *Form1->Playlists[static_cast<size_t>(tab)];
        for (int row = 0; row < list.count(); ++row) p.append(list.at(row).path());
        return p;
    }

    QTemporaryDir tmp;
};

TEST_F(ScanWindow, SearchWithoutLocationOnlyReports) {
    Form28->Button2->click();
    EXPECT_EQ(Form39->lines(), QStringList{"Choose a folder first"});
    EXPECT_EQ(Form1->TabControl1->count(), 0);
}

TEST_F(ScanWindow, SearchScansTheFolderShownIntoANewPlaylist) {
    // The picker chose "other" last, but "Location:" shows the tree.
    kvl::setFileDialogHandler([&](kvl::FileDialog& d) {
        d.FileName = tmp.path();
        return true;
    });
    Form28->Button1->click();
    EXPECT_EQ(Form28->Edit1->text(), tmp.path());
    Form1->FileOpenDialog2.FileName = tmp.filePath("other");
    Form28->show();
    Form28->Button2->click();
    ASSERT_EQ(Form1->TabControl1->count(), 1);
    EXPECT_EQ(paths(0), (QStringList{tmp.filePath("a.wav"), tmp.filePath("b.wav"),
                                     tmp.filePath("other/o.wav"), tmp.filePath("sub/c.wav")}));
    EXPECT_EQ(Form1->Playlists[0]->at(3).number(), "4");
    EXPECT_EQ(Form7->Label1->text(), "4");
    EXPECT_EQ(Form7->FoundCount, 4);
    EXPECT_FALSE(Form7->isVisible());
    EXPECT_TRUE(Form28->isVisible());
    EXPECT_EQ(Form1->playlistView().Label2->text(),
              "4");  // hiding the scan window refreshes the count

    // "Add to new playlist", "Search new files" and subfolders off on the same folder.
    Form28->CheckBox1->setChecked(true);
    Form28->CheckBox2->setChecked(false);
    Form28->Button2->click();
    ASSERT_EQ(Form1->TabControl1->count(), 2);
    EXPECT_EQ(paths(1), (QStringList{tmp.filePath("a.wav"), tmp.filePath("b.wav")}));
    Form28->CheckBox1->setChecked(false);
    Form28->CheckBox3->setChecked(true);
    Form28->Button2->click();
    EXPECT_EQ(paths(1).size(), 2);
    EXPECT_EQ(Form7->Label1->text(), QString());  // emptied before the scan, nothing added
}

// A scan started elsewhere (the folder tree, a drop, a message) follows the choices the search
// dialog announced last; it keeps them when the dialog goes, as it never reads the dialog's boxes.
TEST_F(ScanWindow, ScansStartedElsewhereFollowTheDialogsAnnouncedChoices) {
    const QStringList topLevel{tmp.filePath("a.wav"), tmp.filePath("b.wav")};
    // A new playlist, then a scan of the whole tree into it as the folder tree starts one.
    const auto scanFromElsewhere = [&](const char* playlist) {
        Form1->playlistView().createPlaylist(QLatin1String(playlist));
        Form7->show();
        Form7->ScanFolder(tmp.path(), -1, 0, QString());
        Form7->hide();
        return paths(Form1->currentTab());
    };
    Form28->CheckBox2->setChecked(false);
    EXPECT_EQ(scanFromElsewhere("P"), topLevel);

    delete Form28;
    Form28 = nullptr;
    EXPECT_EQ(scanFromElsewhere("Q"), topLevel);
}

TEST_F(ScanWindow, CustomAndMinimumSizeComeFromTheDialog) {
    Form28->Edit1->setText(tmp.path());
    Form28->RadioButton3->click();
    EXPECT_TRUE(Form28->Edit2->isEnabled());
    Form28->Edit2->setText("wav");
    Form28->Edit3->setText("196");  // 200,704 bytes: every file of 200,000 is smaller
    Form28->Button2->click();
    EXPECT_TRUE(paths(0).isEmpty());
    Form28->Edit3->setText("195");
    Form28->Button2->click();
    EXPECT_EQ(paths(0).size(), 4);
    Form28->RadioButton1->click();
    EXPECT_FALSE(Form28->Edit2->isEnabled());
    EXPECT_EQ(Form28->chosenMode(), kvl::ScanAudio);
}

TEST_F(ScanWindow, AbortStopsAfterTheEntryInHandAndKeepsWhatWasAdded) {
    Form1->playlistView().createPlaylist("P");
    Form7->show();
    // "Abort" is pressed while the scan lets the event loop run after its first entry.
    QTimer::singleShot(0, Form7->Button1, &QPushButton::click);
    Form7->ScanFolder(tmp.path(), kvl::ScanAll, 0, QString());
    EXPECT_EQ(paths(0), QStringList{tmp.filePath("a.wav")});
    EXPECT_EQ(Form7->Label1->text(), "1");
    EXPECT_FALSE(Form7->isVisible());
    // Showing the window again starts a fresh count.
    Form7->show();
    EXPECT_FALSE(Form7->AbortRequested);
    EXPECT_EQ(Form7->FoundCount, 0);
    Form7->hide();
}

TEST_F(ScanWindow, SecondScanIsRefusedWhileOneRuns) {
    Form1->playlistView().createPlaylist("P");
    bool nestedRan = false;
    QTimer::singleShot(0, Form7, [&] {
        EXPECT_TRUE(Form7->scanRunning());
        Form7->ScanFolder(tmp.filePath("other"), kvl::ScanAll, 0, QString());
        nestedRan = true;
    });
    Form7->ScanFolder(tmp.filePath("sub"), kvl::ScanAll, 0, QString());
    EXPECT_TRUE(nestedRan);
    EXPECT_EQ(paths(0), QStringList{tmp.filePath("sub/c.wav")});
    EXPECT_FALSE(Form7->scanRunning());
    Form7->ScanFolder(tmp.filePath("other"), kvl::ScanAll, 0, QString());
    EXPECT_EQ(paths(0).size(), 2);
}

TEST_F(ScanWindow, ProgressWindowAbortOnlyMarksTheAbort) {
    Form17->Aborted = false;
    Form17->show();
    Form17->Button1->click();
    EXPECT_TRUE(Form17->Aborted);
    EXPECT_TRUE(Form17->isVisible());  // the command closes it, not "Abort"
    Form17->close();
}

}  // namespace
