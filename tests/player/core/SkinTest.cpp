// Skin files: the header and the shape of the rules decide validity (Qt itself would take any
// text), image paths are taken from the skin's own folder, and the skins that ship are valid.
#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>

#include "player/core/Skin.h"
#include "tests/support/TestSupport.h"

namespace {
// A complete header on a line of its own, which the cases below extend with rules. The name is the
// text between the colon and the closing mark, here Night. It is a plain pointer, so one operand
// must be made a std::string, QString or QByteArray before anything is joined to it.
const char* kHeader = "/* KelvoMediaPlayer skin: Night */\n";
}

// Each invalid case but the two without a header carries a good one, so its refusal can come only
// from the rules. A header alone is valid, while loose words after it are not. Braces count only
// outside strings: the pair in "a{b}" neither opens nor closes a block.
TEST(Skin, HeaderAndRuleShapeDecideValidity) {
    const struct {
        const char* what;
        std::string text;
        bool valid;
    } cases[] = {
        {"rules under the header", std::string(kHeader) + "QWidget { color: red; }\n", true},
        {"no rules at all", kHeader, true},
        {"a last declaration without ';' and comments",
         std::string(kHeader) + "/* x */ QPushButton:hover, QMenu::item { border: 1px solid "
                                "#fff; padding: 2px }",
         true},
        {"braces inside a string", std::string(kHeader) + "QLabel { font-family: \"a{b}\"; }",
         true},
        {"no header", "QWidget { color: red; }", false},
        {"plain text", "hello world", false},
        {"text with the header but no rules", std::string(kHeader) + "just some words", false},
        {"a rule left open", std::string(kHeader) + "QWidget { color: red;", false},
        {"a closing brace too many", std::string(kHeader) + "QWidget { color: red; } }", false},
        {"a declaration without a value", std::string(kHeader) + "QWidget { color: ; }", false},
        {"a declaration without a colon", std::string(kHeader) + "QWidget { color red; }", false},
        {"a block without a selector", std::string(kHeader) + "{ color: red; }", false},
        {"a nested block", std::string(kHeader) + "A { B { color: red; } }", false},
        {"a comment left open", std::string(kHeader) + "QWidget { color: red; } /* x", false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(kvl::parseSkin(QString::fromStdString(c.text), QStringLiteral("/s")).valid,
                  c.valid)
            << c.what;
    }
    // The name is read even when no folder is given, since the folder matters only for image
    // paths.
    EXPECT_EQ(kvl::parseSkin(QString::fromLatin1(kHeader), QString()).name,
              QStringLiteral("Night"));
}

TEST(Skin, HeaderFormsAndTheirNames) {
    // The long run makes costly matching show: a matcher that tried again from each blank to the
    // end would take about 3000 * 3000 / 2, or 4.5 million, steps. The two unclosed cases below
    // end in failure after such a run, and they must be refused, not left hanging.
    const QString blanks(3000, QLatin1Char(' '));
    const QString title = QStringLiteral("/* KelvoMediaPlayer skin: ");
    // UTF-8 matters for the no-break space, which takes two bytes. Read as Latin-1 it would become
    // two characters, and the case would be refused for the wrong one.
    const auto S = [](const char* text) { return QString::fromUtf8(text); };
    const struct {
        const char* what;
        QString text;
        bool valid;
        QString name;  // empty when not valid
    } cases[] = {
        {"blanks around every piece, no line end",
         S(" \t\n/*\nKelvoMediaPlayer skin:\v Night \f*/ \t"), true, S("Night")},
        {"blank lines between the name and the close",
         S("/* KelvoMediaPlayer skin:\n Night Blue\n\n */\r\nA { b: c; }"), true, S("Night Blue")},
        {"the first close that ends its line", title + S("a */ b */\n"), true, S("a */ b")},
        {"no name", title + S("*/\n"), true, QString()},
        {"a long run of blanks after the name", title + S("Night") + blanks + S("*/\n"), true,
         S("Night")},
        {"blanks inside the name", title + S("N") + blanks + S("x */"), true,
         S("N") + blanks + S("x")},
        {"rules on the header's line", title + S("Night */ A { b: c; }"), false, QString()},
        {"a lone carriage return after the close", title + S("Night */\r"), false, QString()},
        {"a line feed inside the name", title + S("Ni\nght */\n"), false, QString()},
        {"another letter case", S("/* kelvomediaplayer skin: Night */\n"), false, QString()},
        {"a no-break space before the comment", S("\u00a0/* KelvoMediaPlayer skin: Night */\n"),
         false, QString()},
        {"a header that never closes", title + blanks, false, QString()},
        {"a name that never closes", title + S("Night") + blanks, false, QString()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const kvl::SkinSheet skin = kvl::parseSkin(c.text, QStringLiteral("/s"));
        EXPECT_EQ(skin.valid, c.valid);
        // The name is compared for refused texts too, so a parser that finds a name and then
        // rejects the header must not hand it out. An empty name does not prove a refusal: the
        // case without a name is valid.
        EXPECT_EQ(skin.name, c.name);
    }
}

// Only the paths relative to the skin are joined to its folder. Absolute paths and Qt resource
// paths, which begin with a colon, keep their text; joined like the others, the last would become
// /opt/k/Skins/:/res/d.png. Every result is written in double quotes, whether or not the source
// had them, which also keeps the blank in "b c.png" inside one path.
TEST(Skin, RelativeImagePathsResolveAgainstTheSkinsFolder) {
    const QString text = QString::fromLatin1(kHeader) + QStringLiteral(
                                                            "A { image: url(images/a.png); }\n"
                                                            "B { image: url( \"b c.png\" ); }\n"
                                                            "C { image: url(/abs/c.png); }\n"
                                                            "D { image: url(:/res/d.png); }\n");
    const QString sheet = kvl::parseSkin(text, QStringLiteral("/opt/k/Skins")).styleSheet;
    EXPECT_TRUE(sheet.contains(QStringLiteral("url(\"/opt/k/Skins/images/a.png\")")));
    EXPECT_TRUE(sheet.contains(QStringLiteral("url(\"/opt/k/Skins/b c.png\")")));
    EXPECT_TRUE(sheet.contains(QStringLiteral("url(\"/abs/c.png\")")));
    EXPECT_TRUE(sheet.contains(QStringLiteral("url(\":/res/d.png\")")));
}

TEST(Skin, ShippedSkinsAreValidAndListedWithoutCase) {
    const QStringList shipped =
        kvl::skinFiles(kvltest::sourceDir() + QStringLiteral("/resources/Skins"));
    // Without this the loop below would pass on an empty list, for instance when the folder is not
    // found.
    ASSERT_GE(shipped.size(), 2);
    for (const QString& path : shipped) {
        const kvl::SkinSheet skin = kvl::loadSkin(path);
        EXPECT_TRUE(skin.valid) << path.toStdString();
        // Every picture a shipped skin names is there, wherever the player is started from.
        static const QRegularExpression url(QStringLiteral("url\\(\"([^\"]*)\"\\)"));
        // The pattern finds only double-quoted paths. That is enough because the sheet has already
        // been through the parser, which quotes them; run on the raw file it would miss unquoted
        // ones.
        for (auto it = url.globalMatch(skin.styleSheet); it.hasNext();) {
            const QString image = it.next().captured(1);
            EXPECT_TRUE(QFileInfo(image).isAbsolute() && QFileInfo::exists(image))
                << image.toStdString();
        }
    }

    QTemporaryDir dir;
    // The files are created out of order and with mixed suffix case, so the list must sort them,
    // accept VSF as well as vsf, and leave out the text file.
    for (const char* name : {"b.VSF", "a.vsf", "c.txt"})
        kvltest::writeFile(dir.filePath(QString::fromLatin1(name)), kHeader);
    EXPECT_EQ(kvl::skinFiles(dir.path()), (QStringList{dir.filePath(QStringLiteral("a.vsf")),
                                                       dir.filePath(QStringLiteral("b.VSF"))}));
    EXPECT_TRUE(kvl::skinFiles(dir.filePath(QStringLiteral("missing"))).isEmpty());
    // Written only after the listing was checked, since it would otherwise appear there as a third
    // skin. The byte order mark has to be dropped before the header is matched: it is not a blank,
    // and anything else before the comment makes the skin invalid.
    kvltest::writeFile(dir.filePath(QStringLiteral("bom.vsf")),
                       QByteArray("\xEF\xBB\xBF") + kHeader + "QWidget { color: red; }\n");
    EXPECT_TRUE(kvl::loadSkin(dir.filePath(QStringLiteral("bom.vsf"))).valid);
    // A file that cannot be read comes back as an invalid skin, so callers need only test one
    // flag.
    EXPECT_FALSE(kvl::loadSkin(dir.filePath(QStringLiteral("missing.vsf"))).valid);
}
