/*
 * Checks a cover search tool piece by piece, then as a whole window, then as a started program.
 * The path under test runs from an "Artist+Album" text to a search request, through the result
 * page's imgurl addresses, to downloads that are decoded and shown as a column of covers. The
 * first tests call the parsing, decoding and download functions directly. The window tests drive
 * the full path against a local HTTP server, whose address reaches the window through
 * sleevefetch.ini. That file lives in the data folder the tests share, so the window fixture
 * empties the folder before each test and must write the server address again.
 */
#include <gtest/gtest.h>

#include <QBuffer>
#include <QDir>
#include <QDirIterator>
#include <QImage>
#include <QLineEdit>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>

#include "platform/core/Paths.h"
#include "platform/dialogs/FileDialog.h"
#include "platform/ini/IniFile.h"
#include "platform/messaging/NamedMutex.h"
#include "tests/support/HttpTestServer.h"
#include "tests/support/TestSupport.h"
#include "tests/support/TlsTestFront.h"
#include "tools/sleevefetch/CoverImage.h"
#include "tools/sleevefetch/CoverRules.h"
#include "tools/sleevefetch/Download.h"
#include "tools/sleevefetch/Sleevefetch.h"
#include "tools/sleevefetch/SleevefetchStartup.h"

using namespace sleevefetch;
using kvltest::HttpReply;
using kvltest::HttpRequest;
using kvltest::HttpTestServer;

namespace {

// Encodes a plain picture in memory, so a test can both serve the bytes and later compare a saved
// file with them byte for byte. JPEG is lossy: the pixels read back are close to the colour, not
// equal to it.
QByteArray jpegOf(int width, int height, QColor colour) {
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(colour);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPG");
    return bytes;
}

// Every file below the data folder, by relative path.
QStringList dataFiles() {
    QStringList files;
    const QDir root(kvl::dataFolder());
    // Hidden files and subfolders are included so that a leftover temporary file shows up wherever
    // it lies; callers compare the result with the exact list they expect.
    QDirIterator it(root.path(), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) files.append(root.relativeFilePath(it.next()));
    return files;
}

}  // namespace

TEST(CoverRules, ArgumentsRequestAndPageScan) {
    // Each "#*0+##" in the argument stands for one space, so the two in this path give "My Big
    // Band".
    EXPECT_EQ(saveFolderFromArgument(QStringLiteral("/music/My#*0+##Big#*0+##Band/")),
              QStringLiteral("/music/My Big Band/"));
    EXPECT_EQ(requestUrl(QStringLiteral("img.invalid"), QStringLiteral("Artist+Album")),
              QStringLiteral("http://img.invalid/search?num=50&site=imghp&tbm=isch&biw=1000&"
                             "bih=1000&q=Artist+Album"));
    // "&", "#", "/" and typed spaces would end or change the request: encoded, "+" kept.
    EXPECT_TRUE(requestUrl(QStringLiteral("s"), QStringLiteral("Tom & Jerry+#1/2"))
                    .endsWith(QStringLiteral("&q=Tom%20%26%20Jerry+%231%2F2")));

    // The three complete addresses show that the extension is the last four characters in lower
    // case: ".JPG" gives ".jpg", "two.jpeg" gives "jpeg" without its dot, and a query string gives
    // "?s=1". Only an address that truly ends in .jpg can therefore match ".jpg".
    const QString page = QStringLiteral(
        "x imgurl=http://a.invalid/one.JPG&y imgurl=http://b.invalid/two.jpeg&"
        "imgurl=http://c.invalid/three.jpg?s=1&imgurl=http://d.invalid/last.jpg");
    struct Expected {
        const char *url, *extension;
    } expected[] = {{"http://a.invalid/one.JPG", ".jpg"},
                    {"http://b.invalid/two.jpeg", "jpeg"},
                    {"http://c.invalid/three.jpg?s=1", "?s=1"}};
    // The scan keeps no state of its own. Each result's next is the index of the "&" that ended
    // the address, and passing it back in continues the search from there.
    qsizetype from = 0;
    for (const Expected& e : expected) {
        const auto found = nextCoverAddress(page, from);
        ASSERT_TRUE(found.has_value()) << e.url;
        EXPECT_EQ(found->url, QString::fromLatin1(e.url));
        EXPECT_EQ(found->extension, QString::fromLatin1(e.extension));
        EXPECT_EQ(page.at(found->next), QLatin1Char('&'));
        from = found->next;
    }
    // The last marker has no "&" after it: the scan ends.
    EXPECT_FALSE(nextCoverAddress(page, from).has_value());
    EXPECT_FALSE(nextCoverAddress(QStringLiteral("no markers here"), 0).has_value());
}

TEST(CoverImage, OnlyWholeJpegsWithinTheSizeLimitAreRead) {
    const QByteArray jpeg = jpegOf(64, 48, Qt::red);
    const auto image = decodeJpeg(jpeg);
    ASSERT_TRUE(image.has_value());
    EXPECT_EQ(image->size(), QSize(64, 48));
    // A range rather than 255, because the JPEG round trip may shift the red a little.
    EXPECT_GT(qRed(image->pixel(10, 10)), 200);

    EXPECT_FALSE(decodeJpeg("<html>not a picture</html>").has_value());
    EXPECT_FALSE(decodeJpeg(jpeg.left(jpeg.size() / 2)).has_value());  // cut short
    // The second argument limits the pixel count, not the bytes: 64 x 48 is 3072, so a limit of
    // 3071 is one pixel too few.
    EXPECT_FALSE(decodeJpeg(jpeg, 64 * 48 - 1).has_value());

    // A small file that declares 60,000 x 60,000 pixels in its frame header: refused unread.
    QByteArray huge = jpeg;
    // FF C0 opens the baseline frame header. Two length bytes and one precision byte follow, so
    // height and width start five bytes after the marker, two bytes each with the high byte first;
    // EA 60 is 60,000. indexOf gives -1 when the marker is absent, and the assertion stops the
    // test before it patches the wrong place.
    const qsizetype sof = huge.indexOf("\xff\xc0");
    ASSERT_GT(sof, 0);
    huge.replace(sof + 5, 4, QByteArray("\xea\x60\xea\x60", 4));
    EXPECT_FALSE(decodeJpeg(huge).has_value());
}

TEST(Download, OnlyHttpWithinItsLimitsAndNothingLeftOnFailure) {
    HttpTestServer server([](const HttpRequest& r) -> HttpReply {
        const QByteArray t = r.target();
        if (t == "/ok") return HttpTestServer::ok("image/jpeg", "12345");
        if (t == "/to-file") return HttpTestServer::redirect("file:///etc/hostname");
        if (t == "/loop") return HttpTestServer::redirect("/loop");
        if (t == "/big") return HttpTestServer::ok("image/jpeg", QByteArray(4096, 'x'));
        if (t == "/slow") return HttpReply{{}, {}, false, false, 0};
        return HttpReply{"HTTP/1.1 404 Not Found\r\nContent-Length: 0\r\n", {}, false, true, 0};
    });
    ASSERT_TRUE(server.listening());
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("0.jpg"));
    ASSERT_TRUE(downloadToFile(server.url(QStringLiteral("/ok")), file));
    // The finished file stays at this path, and the failing downloads below use the same one. The
    // first of them must therefore also remove what an earlier success left there.
    EXPECT_EQ(kvltest::readFile(file), QByteArray("12345"));

    DownloadLimits limits;
    // Small limits keep the failures quick: the 4096 bytes of /big exceed 1000, and a reply that
    // stalls is given up after a second, well before the total of three.
    limits.maxBytes = 1000;
    limits.stallTimeoutMs = 1000;
    limits.totalTimeoutMs = 3000;
    for (const char* path : {"/to-file", "/loop", "/big", "/slow", "/missing"}) {
        EXPECT_FALSE(downloadToFile(server.url(QString::fromLatin1(path)), file, limits)) << path;
        EXPECT_FALSE(QFile::exists(file)) << path;
    }
    EXPECT_FALSE(downloadToFile(QStringLiteral("file:///etc/hostname"), file, limits));
    EXPECT_FALSE(downloadToFile(
        QStringLiteral("http://127.0.0.1:%1/").arg(HttpTestServer::closedPort()), file, limits));
    server.release();
}

// A server whose certificate no trusted authority signed is refused, asked for directly or after a
// redirect from http: the request never reaches the server behind it, and no file is left.
TEST(Download, ASelfSignedCertificateIsRefused) {
    if (!kvltest::TlsTestFront::available()) GTEST_SKIP() << "python3 and openssl are needed";
    HttpTestServer covers(
        [](const HttpRequest&) { return HttpTestServer::ok("image/jpeg", "12345"); });
    kvltest::TlsTestFront front(covers.port());
    ASSERT_TRUE(front.running());
    // Declared after the front whose address its handler reads, so it is destroyed first and
    // cannot answer with a front that is gone.
    HttpTestServer mover([&](const HttpRequest&) {
        return HttpTestServer::redirect(front.url(QStringLiteral("/0.jpg")).toUtf8());
    });
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("0.jpg"));
    for (const QString& address :
         {front.url(QStringLiteral("/0.jpg")), mover.url(QStringLiteral("/0.jpg"))}) {
        EXPECT_FALSE(downloadToFile(address, file)) << address.toStdString();
        EXPECT_FALSE(QFile::exists(file));
    }
    EXPECT_TRUE(covers.requests().isEmpty());
}

// Gives each window test an empty data folder and takes the file dialog handler away afterwards.
// The handler is global and captures a test's local variables by reference, so one left in place
// would outlive them.
class SleevefetchWindow : public ::testing::Test {
protected:
    void SetUp() override { QDir(kvl::dataFolder()).removeRecursively(); }
    void TearDown() override { kvl::setFileDialogHandler(nullptr); }

    static void useServer(const HttpTestServer& server) {
        // SetUp has removed the folder, so it is made again before the ini file is written. Both
        // tests call this before they build the window.
        QDir().mkpath(kvl::dataFolder());
        kvl::IniFile ini(kvl::dataFile(QStringLiteral("sleevefetch.ini")));
        ini.writeString(QStringLiteral("Search"), QStringLiteral("Server"),
                        QStringLiteral("127.0.0.1:%1").arg(server.port()));
        ASSERT_TRUE(ini.flush());
    }
    static int search(TForm1& window) {
        // The spy is connected before the click so that no signal is missed. The result is the
        // signal's first argument, the number of covers shown; -1 stands for a search that never
        // finished, which matches no expected count and avoids reading an empty list.
        QSignalSpy done(&window, &TForm1::searchFinished);
        window.Button1->click();
        EXPECT_TRUE(done.wait(20000));
        return done.isEmpty() ? -1 : done.first().first().toInt();
    }
};

TEST_F(SleevefetchWindow, ShowsTheFirstJpegCoversAndLeavesNoFileBehind) {
    const QByteArray cover1 = jpegOf(800, 600, Qt::blue);
    const QByteArray cover2 = jpegOf(100, 100, Qt::green);
    HttpTestServer server([&](const HttpRequest& r) -> HttpReply {
        const QByteArray t = r.target();
        if (t.startsWith("/search")) {
            const QByteArray base = "http://" + r.header("Host");
            QByteArray page = "<html>";
            // Seven addresses for three wanted covers. The .png and .jpeg ones are passed over
            // without a request, /c.JPG counts despite its capitals, and /not-a-picture.jpg is
            // fetched but fails to decode, so it takes no place. /d.jpg and /e.jpg complete the
            // three, and /f.jpg is never asked for.
            for (const char* name : {"/a.png", "/b.jpeg", "/c.JPG", "/not-a-picture.jpg", "/d.jpg",
                                     "/e.jpg", "/f.jpg"})
                page += "<a href=\"/imgres?imgurl=" + base + name + "&amp;w=1\">x</a>\n";
            return HttpTestServer::ok("text/html", page);
        }
        if (t == "/not-a-picture.jpg") return HttpTestServer::ok("image/jpeg", "<html></html>");
        if (t == "/c.JPG") return HttpTestServer::ok("image/jpeg", cover1);
        return HttpTestServer::ok("image/jpeg", cover2);
    });
    ASSERT_TRUE(server.listening());
    useServer(server);

    TForm1 window(QStringLiteral("Artist+Album"), QStringLiteral("/music/My#*0+##Band/"));
    EXPECT_EQ(window.Edit1->text(), QStringLiteral("Artist+Album"));
    EXPECT_EQ(window.SaveFolder, QStringLiteral("/music/My Band/"));
    window.UpDown1->setValue(3);
    EXPECT_EQ(window.Edit3->text(), QStringLiteral("3"));
    EXPECT_EQ(search(window), 3);

    const QList<HttpRequest> requests = server.requests();
    ASSERT_FALSE(requests.isEmpty());
    EXPECT_EQ(requests[0].requestLine,
              "GET /search?num=50&site=imghp&tbm=isch&biw=1000&bih=1000&q=Artist+Album "
              "HTTP/1.1");
    QList<QByteArray> fetched;
    for (const HttpRequest& r : requests.mid(1)) fetched.append(r.target());
    EXPECT_EQ(fetched, (QList<QByteArray>{"/c.JPG", "/not-a-picture.jpg", "/d.jpg", "/e.jpg"}));

    for (int i = 0; i < 3; ++i) {
        ASSERT_NE(window.Covers[i], nullptr) << i;
        // Each cover has a 400 x 400 box with a gap of 5 below it, whatever the picture's size, so
        // the third starts at 810.
        EXPECT_EQ(window.Covers[i]->geometry(), QRect(0, i * 405, 400, 400));
    }
    EXPECT_EQ(window.Covers[3], nullptr);
    // 800 x 600 fits as 400 x 300; 100 x 100 keeps its size.
    EXPECT_EQ(window.Covers[0]->pixmap().size(), QSize(400, 300));
    EXPECT_EQ(window.Covers[1]->pixmap().size(), QSize(100, 100));
    EXPECT_EQ(window.ProgressBar1->value(), 3);
    EXPECT_EQ(window.ProgressBar1->maximum(), 3);
    // Four downloads were made, yet the settings file is the only one left in the data folder.
    EXPECT_EQ(dataFiles(), QStringList{QStringLiteral("sleevefetch.ini")});

    // A click saves the cover as downloaded, from a dialog that opens in the track's folder.
    QTemporaryDir target;
    QString openedIn;
    // Takes the place of the user: it notes the folder offered, picks a file name and returns true
    // to accept. It runs within the mouse click, so the results can be checked right after it.
    kvl::setFileDialogHandler([&](kvl::FileDialog& d) {
        openedIn = d.InitialDir;
        EXPECT_EQ(d.kind, kvl::FileDialog::Save);
        d.FileName = target.filePath(QStringLiteral("cover.jpg"));
        return true;
    });
    QTest::mouseClick(window.Covers[0], Qt::LeftButton);
    EXPECT_EQ(openedIn, QStringLiteral("/music/My Band/"));
    // The label holds a picture scaled to 400 x 300, so equality with the 800 x 600 original shows
    // that the downloaded bytes are saved, not the pixmap encoded again.
    EXPECT_EQ(kvltest::readFile(target.filePath(QStringLiteral("cover.jpg"))), cover1);

    // An empty search text does nothing; the covers stay.
    window.Edit1->clear();
    window.Button1->click();
    // A search that starts is already reported by searching() when click() returns, so false here
    // means that none began.
    EXPECT_FALSE(window.searching());
    EXPECT_NE(window.Covers[0], nullptr);
    server.release();
}

TEST_F(SleevefetchWindow, ShortPagesEndTheSearchAndASecondGoIsRefused) {
    const QByteArray cover = jpegOf(50, 50, Qt::yellow);
    HttpTestServer server([&](const HttpRequest& r) -> HttpReply {
        if (r.target().startsWith("/search")) {
            // Two addresses, but the second has no "&" after it and the scan drops it, which
            // leaves one usable cover.
            HttpReply page = HttpTestServer::ok("text/html", "imgurl=http://" + r.header("Host") +
                                                                 "/only.jpg&x imgurl=http://" +
                                                                 r.header("Host") + "/open.jpg");
            // The delay keeps the first search waiting for its page while the second click
            // arrives.
            page.delayMs = 300;
            return page;
        }
        return HttpTestServer::ok("image/jpeg", cover);
    });
    useServer(server);
    TForm1 window(QStringLiteral("A+B"), QStringLiteral("/tmp/"));
    window.Button1->click();
    ASSERT_TRUE(window.searching());
    window.Button1->click();  // refused while the first runs
    QSignalSpy done(&window, &TForm1::searchFinished);
    ASSERT_TRUE(done.wait(20000));
    EXPECT_EQ(done.first().first().toInt(), 1);  // one usable address of five wanted
    EXPECT_EQ(window.ProgressBar1->value(), 1);
    EXPECT_EQ(window.ProgressBar1->maximum(), 5);
    // One page and one cover. Had the second click started a search, its requests would be counted
    // here too.
    EXPECT_EQ(server.requests().size(), 2);

    // A second search clears the old covers and starts again at the top.
    const QPointer<CoverImage> old = window.Covers[0];
    EXPECT_EQ(search(window), 1);
    EXPECT_TRUE(old.isNull());
    ASSERT_NE(window.Covers[0], nullptr);
    EXPECT_EQ(window.Covers[0]->y(), 0);
    EXPECT_EQ(dataFiles(), QStringList{QStringLiteral("sleevefetch.ini")});
}

TEST(SleevefetchStartup, EndsAtOnceWithoutStartOrWhileAnotherRuns) {
    const QString program = kvltest::binDir() + QStringLiteral("/sleevefetch");
    EXPECT_EQ(kvltest::run(program, {}, nullptr, 20000), 0);
    // "start" without its dash does not count as the switch, so the program ends as it does with
    // no arguments.
    EXPECT_EQ(
        kvltest::run(program, {QStringLiteral("start"), QStringLiteral("A+B")}, nullptr, 20000), 0);
    // Taken only after the first two runs, so their early end cannot be due to it. The last run
    // has the right switch and ends because this process holds the name.
    const kvl::NamedMutex other(QString::fromLatin1(kCoverMutexName));
    EXPECT_EQ(
        kvltest::run(program, {QStringLiteral("-start"), QStringLiteral("A+B")}, nullptr, 20000),
        0);
}
