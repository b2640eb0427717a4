/*
 * Checks the file list model and the two functions that judge a sent path, without a window or a
 * process. Rows are followed by the number they got when added, so a test can see both their order
 * and their identity after a move or removal.
 */
#include <gtest/gtest.h>

#include "converters/ConverterListModel.h"

using namespace kvl::converter;

namespace {
QStringList numbers(const ConverterListModel& m) {
    QStringList out;
    for (int i = 0; i < m.count(); ++i) out.append(QString::number(m.at(i).number));
    return out;
}
QByteArray utf16(const QString& s, bool withZero = true) {
    QByteArray out(reinterpret_cast<const char*>(s.utf16()), s.size() * 2);
    if (withZero) out.append(2, '\0');
    return out;
}
}  // namespace

TEST(ConverterList, RowsAreNumberedWhenAddedAndNeverRenumbered) {
    ConverterListModel m;
    for (const char* p : {"/a/1.avi", "/a/2.avi", "/a/3.avi"}) m.addFile(QString::fromUtf8(p));
    EXPECT_EQ(m.at(1).fileName, QStringLiteral("2.avi"));
    EXPECT_EQ(m.at(1).path, QStringLiteral("/a/2.avi"));
    EXPECT_TRUE(m.at(1).checked);
    // Two rows are left, and the next number is the row count plus one. The new row is therefore 3
    // as well, and numbers may repeat.
    m.removeRowsAt({0});
    m.addFile(QStringLiteral("/a/4.avi"));
    EXPECT_EQ(numbers(m), (QStringList{"2", "3", "3"}));
}

TEST(ConverterList, DraggingMovesTheSelectedRowsBeforeTheTarget) {
    ConverterListModel m;
    for (int i = 1; i <= 5; ++i) m.addFile(QStringLiteral("/f/%1.mp3").arg(i));
    m.setChecked(3, false);
    // The order of the selection does not matter: rows 1 and 3 keep their list order, so 2 comes
    // before 4. The tick state travels with row 4.
    EXPECT_TRUE(m.moveRowsBefore({3, 1}, 0));
    EXPECT_EQ(numbers(m), (QStringList{"2", "4", "1", "3", "5"}));
    EXPECT_FALSE(m.at(1).checked);
    // A drop onto one of the moved rows, or outside the rows, leaves the list as it is.
    EXPECT_FALSE(m.moveRowsBefore({0, 2}, 2));
    EXPECT_FALSE(m.moveRowsBefore({0}, 9));
    EXPECT_EQ(numbers(m), (QStringList{"2", "4", "1", "3", "5"}));
    // The target counts in positions before the move: position 4 holds 5, and 2 lands directly
    // before it.
    EXPECT_TRUE(m.moveRowsBefore({0}, 4));
    EXPECT_EQ(numbers(m), (QStringList{"4", "1", "3", "2", "5"}));
}

TEST(ConverterIntake, PathIsReadWithinTheByteCount) {
    EXPECT_EQ(decodeCopyDataPath(utf16(QStringLiteral("/v/clip.mkv"))),
              QStringLiteral("/v/clip.mkv"));
    // No terminating zero within the count: the count ends the text, nothing beyond it is read.
    EXPECT_EQ(decodeCopyDataPath(utf16(QStringLiteral("/v/ä.avi"), false)),
              QStringLiteral("/v/ä.avi"));
    // Seven bytes are three whole units and half of a fourth; the half is dropped.
    EXPECT_EQ(decodeCopyDataPath(utf16(QStringLiteral("/v/a.avi")).left(7)), QStringLiteral("/v/"));
    EXPECT_EQ(decodeCopyDataPath(QByteArray()), QString());
}

TEST(ConverterIntake, ExtensionsAreFilteredPerProgram) {
    struct Case {
        ConverterKind kind;
        const char* path;
        bool taken;
    };
    // Case is ignored, and a path without an extension is taken, even an empty one. Each program
    // refuses the other's media types.
    const Case cases[] = {
        {ConverterKind::Video, "/v/clip.MKV", true},
        {ConverterKind::Video, "/v/clip.txt", false},
        {ConverterKind::Video, "/v/README", true},
        {ConverterKind::Video, "/a.b/clip", true},
        {ConverterKind::Video, "/v/song.mp3", false},
        {ConverterKind::Audio, "/m/song.FLAC", true},
        {ConverterKind::Audio, "/m/clip.avi", false},
        {ConverterKind::Audio, "/m/x.pcm", true},
        {ConverterKind::Video, "", true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(acceptsSentPath(c.kind, QString::fromUtf8(c.path)), c.taken) << c.path;
}
