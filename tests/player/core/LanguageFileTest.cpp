// Reading a language file: present, empty and absent keys, the length of a value, and names that
// would reach outside the Language folder.
#include <gtest/gtest.h>

#include <QDir>
#include <QTemporaryDir>

#include "TestSupport.h"
#include "player/core/LanguageFile.h"

using kvl::language::File;

namespace {

TEST(LanguageFile, KeysValuesAndFallbacks) {
    QTemporaryDir dir;
    // Longer than the 2047 characters that a read returns, so the last check sees the value cut.
    const QByteArray longValue(3000, 'x');
    // The section and key are in lower case here and asked for in other case below, with blanks
    // around the equals sign and after the value.
    ASSERT_TRUE(kvltest::writeFile(dir.filePath("Test.lng"),
                                   "[buttons]\r\nbutton1 = Fine \r\nEmpty=\r\nQuoted=\" a \"\r\n"
                                   "Long=" +
                                       longValue + "\r\n"));
    const File file(dir.path(), QStringLiteral("Test.lng"));
    // Checked first, because a file that did not open answers each read with the fallback and
    // would make the later failures misleading.
    ASSERT_TRUE(file.opened());
    EXPECT_EQ(file.read("BUTTONS", "Button1", "fb"), "Fine");  // names without case, trimmed
    EXPECT_EQ(file.read("BUTTONS", "Empty", "fb"), "");        // present but empty
    // Blanks outside the quotes are trimmed, the quotes are dropped, and the blanks between them
    // are kept.
    EXPECT_EQ(file.read("BUTTONS", "Quoted", "fb"), " a ");
    EXPECT_EQ(file.read("BUTTONS", "Absent", "fb"), "fb");
    EXPECT_EQ(file.read("LABELS", "Button1", "fb"), "fb");
    EXPECT_EQ(file.read("BUTTONS", "Long", "fb").size(), 2047);
}

TEST(LanguageFile, NamesOutsideTheFolderOpenNothing) {
    QTemporaryDir dir;
    QDir(dir.path()).mkpath("Language/sub");
    // Both files exist and are readable, so a refusal below comes from the name and not from an
    // absent file.
    ASSERT_TRUE(kvltest::writeFile(dir.filePath("Outside.lng"), "[MSG]\r\n0=outside\r\n"));
    ASSERT_TRUE(kvltest::writeFile(dir.filePath("Language/sub/In.lng"), "[MSG]\r\n0=sub\r\n"));
    const QString folder = dir.filePath("Language");
    for (const char* name : {"../Outside.lng", "sub/In.lng", "", "..", "Missing.lng"}) {
        const File file(folder, QString::fromUtf8(name));
        EXPECT_FALSE(file.opened()) << name;
        // Reading from a file that did not open is allowed and gives the fallback.
        EXPECT_EQ(file.read("MSG", "0", "-"), "-") << name;
    }
}

TEST(LanguageFile, ListHoldsNamesWithTheirAuthors) {
    QTemporaryDir dir;
    ASSERT_TRUE(
        kvltest::writeFile(dir.filePath("Portuguese.BR.lng"), "[FILE]\r\nAUTHOR=Equipe\r\n"));
    ASSERT_TRUE(kvltest::writeFile(dir.filePath("english.lng"), "[MENU]\r\nExit4=Exit\r\n"));
    QDir(dir.path()).mkpath("Folder.lng");  // a folder is no language file
    const auto entries = kvl::language::listLanguages(dir.path());
    ASSERT_EQ(entries.size(), 2);
    // The order ignores case: by character codes the capital P would come before the small e.
    EXPECT_EQ(entries[0].fileName, "english.lng");
    // The text is the file name, a blank and the author. The blank stays when the file names no
    // author.
    EXPECT_EQ(entries[0].text(), "english.lng ");
    EXPECT_EQ(entries[1].fileName, "Portuguese.BR.lng");
    EXPECT_EQ(entries[1].text(), "Portuguese.BR.lng Equipe");
    // A folder that does not exist gives an empty list.
    EXPECT_TRUE(kvl::language::listLanguages(dir.filePath("none")).isEmpty());
}

}  // namespace
