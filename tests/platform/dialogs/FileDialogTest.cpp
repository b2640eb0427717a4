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
