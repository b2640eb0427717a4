// File dialogs: the filter text in Qt's form, and a handler answering in place of the user.
#include <gtest/gtest.h>

#include "platform/dialogs/FileDialog.h"

using namespace kvl;

TEST(FileDialog, FilterPairsBecomeNameFilters) {
    const FileDialog d(FileDialog::Open, QStringLiteral("KVL|*.kvl|M3U|*.m3u; *.m3u8|odd"));
    EXPECT_EQ(d.nameFilters(),
              (QStringList{QStringLiteral("KVL (*.kvl)"), QStringLiteral("M3U (*.m3u *.m3u8)")}));
}

TEST(FileDialog, AHandlerAnswersForTheUser) {
    FileDialog d(FileDialog::Save, QStringLiteral("A|*.a|B|*.b"), 2);
    int seen = 0;
    setFileDialogHandler([&](FileDialog& shown) {
        seen = shown.FilterIndex;
        shown.FileName = QStringLiteral("/x.a");
        shown.FilterIndex = 1;
        return true;
    });
    EXPECT_TRUE(d.execute(nullptr));
    EXPECT_EQ(seen, 2);
    EXPECT_EQ(d.FileName, QStringLiteral("/x.a"));
    EXPECT_EQ(d.FilterIndex, 1);
    setFileDialogHandler([](FileDialog&) { return false; });
    EXPECT_FALSE(d.execute(nullptr));
    EXPECT_EQ(d.FileName, QStringLiteral("/x.a"));
    setFileDialogHandler(nullptr);
}

TEST(FileDialog, ASaveDialogAddsTheChosenFiltersExtensionToANameWithout) {
    const FileDialog d(FileDialog::Save, QStringLiteral("KVL|*.kvl|M3U|*.m3u; *.m3u8|All|*.*"));
    const struct {
        int filter;
        const char* typed;
        const char* saved;
    } cases[] = {
        {1, "/music/mine", "/music/mine.kvl"},
        {2, "/music/mine", "/music/mine.m3u"},  // the first mask of the filter
        {2, "/music/mine.txt", "/music/mine.txt"},
        {2, "/music/mine.", "/music/mine."},        // a dot typed on purpose
        {1, "/music.d/mine", "/music.d/mine.kvl"},  // a dot in a folder counts for nothing
        {3, "/music/mine", "/music/mine"},          // "*.*" names no extension
        {4, "/music/mine", "/music/mine"},          // no such filter
    };
    for (const auto& c : cases) {
        EXPECT_EQ(
            FileDialog::withExtension(QString::fromLatin1(c.typed), d.filterExtension(c.filter)),
            QString::fromLatin1(c.saved))
            << c.typed << " under filter " << c.filter;
    }

    // The user's answer gets it; an Open dialog's answer does not.
    setFileDialogHandler([](FileDialog& shown) {
        shown.FileName = QStringLiteral("/d/mine");
        shown.FilterIndex = 2;
        return true;
    });
    FileDialog save(FileDialog::Save, QStringLiteral("KVL|*.kvl|M3U|*.m3u"));
    ASSERT_TRUE(save.execute(nullptr));
    EXPECT_EQ(save.FileName, QStringLiteral("/d/mine.m3u"));
    FileDialog open(FileDialog::Open, QStringLiteral("KVL|*.kvl|M3U|*.m3u"));
    ASSERT_TRUE(open.execute(nullptr));
    EXPECT_EQ(open.FileName, QStringLiteral("/d/mine"));
    setFileDialogHandler(nullptr);
}
