#pragma once
// A real DVD folder made at test time: ffmpeg encodes a small PAL title (352 x 288, a test
// picture, a tone) of the given length with a chapter mark at 20 s, spumux puts one button
// (200 x 100 at 100,100 in the menu's 720 x 576) over a one-second blue menu, and dvdauthor
// writes VIDEO_TS. The button jumps to the title's second chapter; the title returns to the menu
// when it ends. The first-play program starts the title.
#include <QDir>
#include <QFileInfo>
#include <QString>
#include <QTemporaryDir>

#include "TestSupport.h"

namespace kvltest {

struct DvdFixtureButton {
    static constexpr int left = 100, top = 100, right = 300, bottom = 200;
};

// Makes the disc in folder (the folder that then holds VIDEO_TS); false when a tool is missing
// or fails. A different tone makes a different disc.
inline bool makeDvdFolder(const QString& folder, int seconds = 48, int frequency = 440) {
    for (const char* tool : {"ffmpeg", "dvdauthor", "spumux"})
        if (!haveProgram(QString::fromLatin1(tool))) return false;
    QDir().mkpath(folder);
    const QString work = folder + QStringLiteral("/.make");
    QDir().mkpath(work);
    const auto at = [&](const char* name) { return work + QLatin1Char('/') + QLatin1String(name); };
    const QString length = QString::number(seconds);
    if (run(QStringLiteral("ffmpeg"),
            {"-nostdin",
             "-v",
             "error",
             "-y",
             "-f",
             "lavfi",
             "-i",
             QStringLiteral("testsrc=size=352x288:rate=25:duration=%1").arg(length),
             "-f",
             "lavfi",
             "-i",
             QStringLiteral("sine=frequency=%1:duration=%2:sample_rate=48000")
                 .arg(frequency)
                 .arg(length),
             "-target",
             "pal-dvd",
             "-s",
             "352x288",
             "-b:v",
             "200k",
             "-g",
             "12",
             "-aspect",
             "4:3",
             "-ac",
             "2",
             "-b:a",
             "64k",
             at("title.mpg")}) != 0)
        return false;
    if (run(QStringLiteral("ffmpeg"),
            {"-nostdin", "-v", "error", "-y", "-f", "lavfi", "-i",
             "color=c=blue:size=720x576:rate=25:duration=1", "-f", "lavfi", "-i",
             "anullsrc=r=48000:cl=stereo", "-t", "1", "-target", "pal-dvd", "-aspect", "4:3",
             at("menu_bg.mpg")}) != 0)
        return false;
    // The button's picture: a red box on transparency, three colours at most.
    if (run(QStringLiteral("ffmpeg"),
            {"-nostdin", "-v", "error", "-y", "-f", "lavfi", "-i",
             "color=c=red@1.0:size=200x100,format=rgba,pad=720:576:100:100:color=black@0.0",
             "-frames:v", "1", at("button.png")}) != 0)
        return false;
    writeFile(at("menu.xml"),
              "<subpictures><stream><spu start=\"00:00:00.00\" force=\"yes\" image=\"button.png\" "
              "highlight=\"button.png\" select=\"button.png\" autooutline=\"infer\" "
              "autoorder=\"rows\"/></stream></subpictures>\n");
    // spumux reads the menu on its standard input and writes the muxed menu to its output; sh
    // does the redirection, with our own fixed file names only.
    if (run(QStringLiteral("sh"),
            {"-c", QStringLiteral("cd '%1' && spumux -v 0 menu.xml < menu_bg.mpg > menu.mpg")
                       .arg(work)}) != 0)
        return false;
    writeFile(at("dvd.xml"),
              QStringLiteral(
                  "<dvdauthor dest=\"%1\"><vmgm><fpc>jump title 1;</fpc></vmgm><titleset><menus>"
                  "<pgc entry=\"root\" pause=\"inf\"><button>jump title 1 chapter 2;</button>"
                  "<vob file=\"%2\"/></pgc></menus><titles><pgc><vob file=\"%3\" "
                  "chapters=\"0,00:00:20\"/><post>call menu;</post></pgc></titles></titleset>"
                  "</dvdauthor>\n")
                  .arg(folder, at("menu.mpg"), at("title.mpg"))
                  .toUtf8());
    QByteArray log;
    qputenv("VIDEO_FORMAT", "PAL");
    const bool ok = run(QStringLiteral("dvdauthor"), {"-x", at("dvd.xml")}, &log) == 0 &&
                    QFileInfo::exists(folder + QStringLiteral("/VIDEO_TS/VIDEO_TS.IFO"));
    QDir(work).removeRecursively();
    return ok;
}

// Makes the two discs of the DVD tests: "disc" (48 s, a 440 Hz tone) and "other" (24 s, 880 Hz),
// a different disc with the same layout.
inline bool makeDvdDiscs(const QString& disc, const QString& other) {
    return makeDvdFolder(disc, 48, 440) && makeDvdFolder(other, 24, 880);
}

// The folder that holds the discs once they are whole: the maker writes this file last.
inline QString dvdDiscsMadeMark(const QString& folder) {
    return folder + QStringLiteral("/made");
}

// The discs of a test program. Under CTest a setup test makes them once for the whole run into
// the folder named by KVL_TEST_DISCS (see tests/CMakeLists.txt), and the DVD tests wait for it; a
// test program run by hand, or a run whose setup could not make them, makes its own here, once.
// dir is this process's own scratch folder either way.
struct DvdDiscs {
    QTemporaryDir dir;
    QString disc;
    QString other;
    bool made = false;

    DvdDiscs() {
        const QString shared = qEnvironmentVariable("KVL_TEST_DISCS");
        if (!shared.isEmpty() && QFileInfo::exists(dvdDiscsMadeMark(shared))) {
            disc = shared + QStringLiteral("/disc");
            other = shared + QStringLiteral("/other");
            made = true;
            return;
        }
        disc = dir.filePath(QStringLiteral("disc"));
        other = dir.filePath(QStringLiteral("other"));
        made = makeDvdDiscs(disc, other);
    }
};

inline const DvdDiscs& dvdDiscs() {
    static const DvdDiscs discs;
    return discs;
}

}  // namespace kvltest
