// The player message on the main window: a failed hand-over is answered first and said afterwards,
// one box at a time with repeats gathered; a name a playlist cannot keep (bytes that are no UTF-8,
// a line break) is said in the general message window and not added, whichever way it comes.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <algorithm>
#include <functional>

#include "platform/core/Paths.h"
#include "platform/dialogs/MessageBox.h"
#include "platform/messaging/WindowMessages.h"
#include "player/core/PlayerContext.h"
#include "player/core/PlaylistTabs.h"
#include "player/playlists/SearchFiles.h"
#include "player/shell/GeneralMessages.h"
#include "player/shell/InputArea.h"
#include "player/shell/Kelvoplayer.h"
#include "player/shell/PlaylistViewArea.h"
#include "player/shell/Startup.h"
#include "tests/player/shell/OwnWindow.h"
#include "tests/support/TestSupport.h"

using namespace kvl;

namespace {

class HandOverTest : public ::testing::Test {
protected:
    void SetUp() override {
        QDir(dataFolder()).removeRecursively();
        form = std::make_unique<TForm1>(ctx);
        form->AutosavePlaylists = false;
        // Each box runs the event loop while it shows, as a real one does.
        setMessageBoxHandler([this](const MessageBoxCall& call) {
            boxes << call.text;
            deepest = std::max(deepest, ++boxDepth);
            EXPECT_EQ(handlerDepth, 0) << "a box inside the message handler";
            if (whileBoxShows) std::exchange(whileBoxShows, nullptr)();
            QCoreApplication::processEvents();
            --boxDepth;
            return static_cast<int>(IDOK);
        });
    }
    void TearDown() override {
        setMessageBoxHandler(nullptr);
        form.reset();
    }

    // The message a start sends for these arguments, as the window's handler gets it.
    qint64 handOver(quint64 code, const QList<QByteArray>& args) {
        WindowMessage m;
        m.message = WM_COPYDATA;
        m.dataWord = code;
        m.data = handOverData(args);
        ++handlerDepth;
        const qint64 answer = form->Dispatch(m);
        --handlerDepth;
        return answer;
    }
    QStringList paths() const {
        QStringList out;
        for (size_t tab = 0; tab < form->Playlists.size(); ++tab) {
            const kvl::Playlist& p = *form->Playlists[tab];
            for (int row = 0; row < p.count(); ++row) out << p.at(row).path();
        }
        return out;
    }

    PlayerContext ctx;
    OwnWindow<TForm39> messages{ctx, Form39};
    OwnWindow<TForm7> scan{ctx, Form7};
    std::unique_ptr<TForm1> form;
    QTemporaryDir tmp;
    QStringList boxes;
    int boxDepth = 0, deepest = 0, handlerDepth = 0;
    std::function<void()> whileBoxShows;
};

TEST_F(HandOverTest, FailuresAreSaidAfterTheAnswerOneBoxAtATimeWithRepeatsGathered) {
    const QByteArray missing = QFile::encodeName(tmp.filePath(QStringLiteral("gone/Track01.cda")));
    for (int k = 0; k < 10000; ++k) ASSERT_EQ(handOver(CopyDataFile, {missing}), 0);
    EXPECT_TRUE(boxes.isEmpty());
    QCoreApplication::processEvents();
    ASSERT_EQ(boxes.size(), 1);
    EXPECT_TRUE(boxes[0].contains(QStringLiteral("Track01.cda")));

    // While a box shows, further hand-overs are answered at once and their boxes wait their turn.
    boxes.clear();
    int answered = 0;
    whileBoxShows = [&] {
        for (int k = 2; k <= 50; ++k) {
            const QString name = QStringLiteral("gone/Track%1.cda").arg(k, 2, 10, QLatin1Char('0'));
            answered += handOver(CopyDataFile, {QFile::encodeName(tmp.filePath(name))}) == 0;
            answered += handOver(CopyDataFile, {QFile::encodeName(tmp.filePath(name))}) == 0;
        }
    };
    handOver(CopyDataFile, {missing});
    QCoreApplication::processEvents();
    EXPECT_EQ(answered, 98);
    EXPECT_EQ(boxes.size(), 50);
    EXPECT_EQ(deepest, 1);
    EXPECT_TRUE(paths().isEmpty());
}

TEST_F(HandOverTest, NamesAPlaylistCannotKeepAreSaidAndNotAdded) {
    const QString folder = tmp.path();
    const QByteArray native = QFile::encodeName(folder);
    ASSERT_TRUE(kvltest::writeFile(folder + "/ok.dsf", "DSD "));
    ASSERT_TRUE(kvltest::writeFile(folder + "/two\nlines.dsf", "DSD "));
    ASSERT_TRUE(kvltest::writeFile(folder + "/bytes.dsf", "DSD "));
    ASSERT_TRUE(kvltest::writeFile(folder + "/album/in.dsf", "DSD "));
    const QByteArray notUtf8 = native + "/\xFF\xFE.dsf", notUtf8Folder = native + "/\xFD";
    const kvltest::BytesName file(folder + "/bytes.dsf", notUtf8);
    const kvltest::BytesName album(folder + "/album", notUtf8Folder);
    ASSERT_TRUE(file.ok() && album.ok());

    handOver(CopyDataFile, {native + "/ok.dsf"});
    handOver(CopyDataFile, {native + "/two\nlines.dsf"});
    handOver(CopyDataFile, {notUtf8});
    handOver(CopyDataFolder, {notUtf8Folder, "/F"});
    // A drop and a file dialog give the name as text, U+FFFD in place of the bytes.
    form->input().FormDropFiles({QFile::decodeName(notUtf8)}, false);
    EXPECT_EQ(paths(), QStringList{folder + "/ok.dsf"});
    EXPECT_EQ(form->Playlists.size(), 2u);  // the folder's new tab stays empty
    const QString cannot = QStringLiteral("Cannot add %1/%2: ");
    EXPECT_EQ(Form39->lines(),
              (QStringList{cannot.arg(folder, "two\\nlines.dsf") +
                               "a playlist cannot keep a line break in a name.",
                           cannot.arg(folder, "\\xFF\\xFE.dsf") + "its name is not valid UTF-8.",
                           cannot.arg(folder, "\\xFD") + "its name is not valid UTF-8.",
                           cannot.arg(folder, QString(2, QChar::ReplacementCharacter) + ".dsf") +
                               "its name is not valid UTF-8."}));
    EXPECT_TRUE(Form39->isVisible());
    EXPECT_TRUE(boxes.isEmpty());
}

}  // namespace
