// Makes the DVD tests' discs once for a whole test run: CTest runs this as the setup of the
// tests that play them (see tests/CMakeLists.txt), and they find the folder through
// KVL_TEST_DISCS.
//
//   make_test_discs <folder>
//
// Discs this program made before are kept: they change only when this program does (the recipe
// is compiled in), so a folder marked whole after this program was built is used as it stands.
// Exits 0 when the discs are there, or when ffmpeg, spumux or dvdauthor is missing (the tests
// then skip); 1 when the tools ran and failed.
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <cstdio>

#include "tests/support/DvdFixture.h"

extern "C" const char* __asan_default_options() {
    return "detect_leaks=0";
}

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_test_discs <folder>\n");
        return 2;
    }
    const QString folder = QDir(QString::fromLocal8Bit(argv[1])).absolutePath();
    const QFileInfo mark(kvltest::dvdDiscsMadeMark(folder));
    if (mark.exists() &&
        mark.lastModified() > QFileInfo(QCoreApplication::applicationFilePath()).lastModified())
        return 0;
    QDir(folder).removeRecursively();
    for (const char* tool : {"ffmpeg", "dvdauthor", "spumux"}) {
        if (!kvltest::haveProgram(QString::fromLatin1(tool))) {
            std::fprintf(stderr, "%s is missing: the DVD tests will skip\n", tool);
            return 0;
        }
    }
    if (!kvltest::makeDvdDiscs(folder + QStringLiteral("/disc"),
                               folder + QStringLiteral("/other"))) {
        std::fprintf(stderr, "the test discs could not be made in %s\n", qPrintable(folder));
        return 1;
    }
    return kvltest::writeFile(mark.filePath(), "1\n") ? 0 : 1;
}
