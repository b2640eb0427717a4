/*
 * Holds three lookups to exact results: a genre number to its name, a path to its lower-case
 * extension, and a path to a byte count. The first two work on constants alone; only the size test
 * touches the disk, through a temporary folder that goes away with the test. Where there is no
 * answer, the caller gets an empty string or 0, not an error.
 */
#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include "player/tags/Fileinfo.h"

using namespace kvl;

TEST(GenreNames, HoldsTheId3v1ListWithWinampsExtensionsAndTheChosenWordings) {
    // Stops the build, not just the test, when an entry is added or lost, so the valid numbers
    // stay 0 to 147.
    static_assert(GenreNames.size() == 148);
    const QList<QPair<int, const char*>> expected = {{0, "Blues"},
                                                     {40, "AlternRock"},
                                                     {59, "Gangsta"},
                                                     {60, "Top 40"},
                                                     {64, "Native American"},
                                                     {67, "Psychadelic"},
                                                     {79, "Hard Rock"},
                                                     {80, "Folk"},
                                                     {81, "Folk-Rock"},
                                                     {84, "Fast Fusion"},
                                                     {85, "Bebob"},
                                                     {123, "A capella"},
                                                     {127, "Drum & Bass"},
                                                     {132, "BritPop"},
                                                     {136, "Christian Gangsta Rap"},
                                                     {146, "JPop"},
                                                     {147, "Synthpop"}};
    for (const auto& [n, name] : expected) EXPECT_STREQ(GenreNames[size_t(n)], name) << n;
    EXPECT_EQ(genreName(147), QStringLiteral("Synthpop"));
    // 148 is the first number past the table and -1 would index in front of it, so both ends of
    // the range have to be caught.
    EXPECT_EQ(genreName(148), QString());
    EXPECT_EQ(genreName(255), QString());
    EXPECT_EQ(genreName(-1), QString());
}

TEST(GetFileExtension, TakesTheTextAfterTheLastDotInLowerCase) {
    // The last dot of the whole path counts, separators or not: in /music/My.Folder/track it is
    // the one in the folder name, which gives folder/track.
    const QList<QPair<QString, QString>> cases = {
        {"/music/Song.MP3", "mp3"},
        {"archive.tar.gz", "gz"},
        {"C:\\My.Folder\\track", "folder\\track"},
        {"/music/My.Folder/track", "folder/track"},
        {"/music/name.", ""},
        {".cue", "cue"},
        {"", ""},
        {"/music/noext", ""},
        {QString::fromUtf8("/m/Lied.ÄÖÜ"), QString::fromUtf8("äöü")},
    };
    for (const auto& [path, ext] : cases)
        EXPECT_EQ(GetFileExtension(path), ext) << path.toStdString();
}

TEST(GetFileSizeBytes, IsZeroForMissingAndEmptyFilesAndKeepsSizesAbove4GiB) {
    QTemporaryDir dir;
    EXPECT_EQ(GetFileSizeBytes(dir.filePath("missing")), 0);
    const QString empty = dir.filePath("empty");
    // Opening for writing creates the file; the temporary QFile closes it at the end of the
    // statement.
    QFile(empty).open(QIODevice::WriteOnly);
    EXPECT_EQ(GetFileSizeBytes(empty), 0);
    EXPECT_EQ(GetFileSizeBytes(dir.path()), 0);

    // A sparse file takes no disk space; its size must not wrap at 32 bits.
    const QString big = dir.filePath("big");
    QFile f(big);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // This is 5368709120 bytes; cut to 32 bits it would read as 1073741824.
    const qint64 fiveGiB = 5LL << 30;
    if (!f.resize(fiveGiB)) GTEST_SKIP() << "the file system refuses a sparse 5 GiB file";
    f.close();
    EXPECT_EQ(GetFileSizeBytes(big), fiveGiB);
}
