// Language files on the player's real windows: every key of every window's table finds its
// control, the shipped English file covers every key, and the settings window's language list.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QMap>
#include <QPushButton>
#include <QSet>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>
#include <memory>

#include "TestSupport.h"
#include "converters/ConverterLanguage.h"
#include "platform/core/Paths.h"
#include "platform/dialogs/MessageBox.h"
#include "platform/ini/IniFile.h"
#include "player/core/LanguageFile.h"
#include "player/core/Options.h"
#include "player/core/OptionsFile.h"
#include "player/core/OptionsTable.h"
#include "player/core/PlayerContext.h"
#include "player/playback/SleepTimerWindow.h"
#include "player/settings/Language.h"
#include "player/settings/LanguageKeys.h"
#include "player/settings/Settings.h"
#include "player/shell/Forms.h"
#include "player/shell/Kelvoplayer.h"
#include "player/shell/PlaylistViewArea.h"
#include "player/tags/TagsInfo.h"

using namespace kvl;
namespace lang = kvl::language;

namespace {

// Every read a table makes: section, key, window, control, target and index.
struct Read {
    // For a list, column or row walk, key already carries the position, so it is the full name to
    // look up in the file, while index is the place on the control.
    QString section, key, window, control;
    lang::Target target;
    int index;
};

// Searches the live top-level widgets by object name, so the answer is null before the windows are
// made and after they are reset.
QWidget* formNamed(const QString& name) {
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (w->objectName() == name) return w;
    }
    return nullptr;
}

class LanguageFilesTest : public ::testing::Test {
protected:
    // Declared before the windows, which are built on it, so it outlives them when the fixture's
    // members are destroyed.
    kvl::PlayerContext ctx;
    std::unique_ptr<kvl::shell::Windows> windows;
    // The data folder is emptied before the windows are made, so options kept by an earlier test
    // cannot reach this one. The language folder is redirected first as well, and message boxes
    // are answered with OK so that none waits for a user.
    void SetUp() override {
        QDir(kvl::dataFolder()).removeRecursively();
        QDir().mkpath(kvl::dataFolder());
        lang::setFolder(languages.path());
        setMessageBoxHandler([](const MessageBoxCall&) { return static_cast<int>(IDOK); });
        windows = std::make_unique<kvl::shell::Windows>(ctx);
        Form3->makePages();  // as when the settings have been opened
    }
    // The windows go first, while the language folder and the message box handler they were made
    // under are still in place. The loader, the folder and the handler are shared by the whole
    // process, so each is put back for the next test.
    void TearDown() override {
        windows.reset();
        lang::loader().clear();
        lang::setFolder(QString());
        setMessageBoxHandler(nullptr);
    }

    // Every read of every table, walking the lists, columns and rows of the windows as made.
    static std::vector<Read> allReads() {
        std::vector<Read> reads;
        for (const lang::WindowTable& table : lang::windowTables()) {
            // Null when no such window exists; a walked key then yields no reads, while a key with
            // a fixed index still yields its one.
            QWidget* window = formNamed(QString::fromUtf8(table.window));
            for (const lang::Key& k : table.keys()) {
                const QString control = QString::fromUtf8(k.control);
                // A copied list has no texts of its own in the file; the tests compare the copies
                // with their source lists instead.
                if (k.target == lang::Target::CopyItems) continue;
                QObject* target =
                    window && !control.isEmpty() ? window->findChild<QObject*>(control) : nullptr;
                // The count comes from the live control, so the reads follow the lists as they
                // stand now: the settings pages must have been made before their rows can be
                // walked.
                const int n = target ? lang::walkCount(target, k.target) : 0;
                const bool walks = k.target == lang::Target::Items ||
                                   k.target == lang::Target::Columns ||
                                   k.target == lang::Target::Rows;
                // One loop serves both kinds. A walked list of 3 entries runs i = 0, 1, 2 and
                // appends each number to the key; a fixed key with index 4 runs once with i = 4
                // and its name unchanged.
                for (int i = walks ? 0 : k.index; i < (walks ? n : k.index + 1); ++i) {
                    reads.push_back(
                        {QString::fromUtf8(k.section),
                         QString::fromUtf8(k.key) + (walks ? QString::number(i) : QString()),
                         QString::fromUtf8(table.window), control, k.target, i});
                }
            }
        }
        return reads;
    }

    // Calls the timer's handler directly after starting the timer, so the language is applied
    // before this returns and no event loop has to run.
    void applyNow() {
        Form3->Timer2->start();
        Form3->Timer2Timer();
    }

    // A new, empty folder for each test, removed with the fixture; a test sees only the language
    // files it writes there itself.
    QTemporaryDir languages;
};

// Names the settings window's design gives controls that its pages do not show.
const QSet<QString> kSettingsNamesWithoutControl = {
    QStringLiteral("Form3.CheckBox55"), QStringLiteral("Form3.Label50"),
    QStringLiteral("Form3.GroupBox15"), QStringLiteral("Form3.GroupBox25"),
    QStringLiteral("Form3.GroupBox30"), QStringLiteral("Form3.GroupBox32"),
    QStringLiteral("Form3.GroupBox34"), QStringLiteral("Form3.GroupBox38"),
};

// Expects the form in which the loader reports a missing control, window and control joined by a
// dot, such as Form3.Label50.
bool skipped(const QString& windowDotControl) {
    return kSettingsNamesWithoutControl.contains(windowDotControl);
}

// Joins the item texts in order, so comparing two results checks the number, the order and the
// wording of the items at once.
QString comboItems(QComboBox* box) {
    QStringList items;
    for (int i = 0; i < box->count(); ++i) items.append(box->itemText(i));
    return items.join(QLatin1Char('|'));
}

// A language file of sections and keys, each section once (a repeated header would be ignored);
// values are written as given.
QByteArray lngText(const QList<std::tuple<QString, QString, QString>>& keys) {
    // The list keeps the sections in the order they first appear; the map alone would sort them by
    // name.
    QStringList sections;
    QMap<QString, QString> lines;
    for (const auto& [s, k, v] : keys) {
        if (!sections.contains(s)) sections.append(s);
        // Gathers lines by section even when the input mixes them: MSG 0, BUTTONS Button1, MSG 5
        // gives one MSG block holding 0 and 5, then the BUTTONS block.
        lines[s] += k + QLatin1Char('=') + v + QStringLiteral("\r\n");
    }
    QString text;
    // Only the header passes through arg, so a percent sign in a value is left as it is.
    for (const QString& s : sections) text += QStringLiteral("[%1]\r\n").arg(s) + lines[s];
    return text.toUtf8();
}

TEST_F(LanguageFilesTest, MarkerFileShowsEveryKeyOnItsControl) {
    // Every value is its own key: a control that shows another text, or a key that finds no
    // control, is a misspelt name.
    QList<std::tuple<QString, QString, QString>> keys;
    QSet<QString> seen;
    const std::vector<Read> reads = allReads();
    for (const Read& r : reads) {
        // Several controls can read the same key; it is written once, and every one of them is
        // then expected to show it.
        if (!seen.contains(r.section + r.key)) keys.append({r.section, r.key, r.key});
        seen.insert(r.section + r.key);
    }
    // The M prefix tells a message from the bare numbers that serve as keys elsewhere: message 19
    // must read M19, not 19.
    for (int i = 0; i < lang::kMessageCount; ++i)
        keys.append({QStringLiteral("MSG"), QString::number(i), QStringLiteral("M%1").arg(i)});
    keys.append({QStringLiteral("FILE"), QStringLiteral("AUTHOR"), QStringLiteral("AUTHOR")});
    ASSERT_TRUE(kvltest::writeFile(languages.filePath("Marker.lng"), lngText(keys)));
    ctx.options().setLanguageFile(QStringLiteral("Marker.lng"));

    QStringList missing;
    // This direct call collects the names of controls that were not found. The call after it takes
    // the settings window's own route, which the checks of that window's texts below rely on.
    lang::loader().apply(lang::File(languages.path(), QStringLiteral("Marker.lng")), &missing);
    applyNow();
    QStringList unexpected;
    for (const QString& m : missing) {
        if (!skipped(m)) unexpected.append(m);
    }
    EXPECT_TRUE(unexpected.isEmpty()) << unexpected.join(' ').toStdString();

    // Where a target is read twice, the later read wins.
    const auto same = [](lang::Target t) {
        // A walk over a whole list and a read of one item can reach the same slot, so both count
        // as one target: Items at index 2 and Item at index 2 of one box share an entry in the map
        // below.
        if (t == lang::Target::Items) return lang::Target::Item;
        if (t == lang::Target::Columns) return lang::Target::Column;
        return t;
    };
    // Holds the key of the last read for each slot, because a later assignment replaces an earlier
    // one. This is right only while allReads lists the reads in the order in which the loader
    // applies them.
    QMap<QString, QString> lastKey;
    for (const Read& r : reads) {
        lastKey[QStringLiteral("%1.%2.%3.%4")
                    .arg(r.window, r.control)
                    .arg(int(same(r.target)))
                    .arg(r.index)] = r.key;
    }
    // Counts real comparisons only, without the skipped reads, so that a walk which found hardly
    // any controls fails instead of passing with nothing compared.
    int checked = 0;
    for (const Read& r : reads) {
        // An earlier read of the same slot has been overwritten on screen, so its key can no
        // longer be seen there.
        if (lastKey.value(QStringLiteral("%1.%2.%3.%4")
                              .arg(r.window, r.control)
                              .arg(int(same(r.target)))
                              .arg(r.index)) != r.key)
            continue;
        QWidget* window = formNamed(r.window);
        ASSERT_NE(window, nullptr) << r.window.toStdString();
        // An empty control name stands for the window itself, as with a window title.
        QObject* c = r.control.isEmpty() ? window : window->findChild<QObject*>(r.control);
        // Controls that were not found have already been judged through the list of missing names
        // above.
        if (!c) continue;
        if (auto* a = qobject_cast<QAction*>(c); a && a->isSeparator()) {
            EXPECT_TRUE(a->text().isEmpty()) << r.control.toStdString();  // a line shows no text
            continue;
        }
        ++checked;
        EXPECT_EQ(lang::currentText(c, r.target, r.index), r.key)
            << r.window.toStdString() << "." << r.control.toStdString() << " " << r.index;
    }
    EXPECT_GT(checked, 800);  // the walk reached the windows
    // What the user sees: a menu, a tool tip, a column, a page button, a list's copy, the messages.
    EXPECT_EQ(Form1->findChild<QAction*>(QStringLiteral("Exit4"))->text(), "Exit4");
    EXPECT_EQ(Form1->playlistView().ListView1->model()->headerData(1, Qt::Horizontal).toString(),
              "1");
    EXPECT_EQ(Form3->PageControl1->tabText(0), "TabSheet6");
    EXPECT_EQ(comboItems(Form3->ComboBox5), comboItems(Form3->ComboBox4));
    for (QComboBox* copy : {Form3->ComboBox13, Form3->ComboBox14, Form3->ComboBox15})
        EXPECT_EQ(comboItems(copy), comboItems(Form3->ComboBox2));
    for (QComboBox* copy : {Form3->ComboBox16, Form3->ComboBox17, Form3->ComboBox18})
        EXPECT_EQ(comboItems(copy), comboItems(Form3->ComboBox11));
    EXPECT_EQ(Form3->ComboBox19->itemText(0), "[Disable]");  // keeps its own items
    EXPECT_EQ(Form3->ComboBox3->itemText(2), "1CBtiF3");
    // Row 76 is the last of the 77 hot-key rows, so the walk got to the end of the table.
    EXPECT_EQ(Form3->ListView1->topLevelItem(76)->text(0), "76");
    EXPECT_EQ(Form5->windowTitle(), "5");
    EXPECT_EQ(ctx.options().message(19), "M19");
    EXPECT_EQ(Form3->ExpandText, "Expand1");
    EXPECT_EQ(Form3->EjectText, "Eject");
    // The author is stored with a leading space, ready to follow the file name in the language
    // list.
    EXPECT_EQ(Form3->LanguageAuthor, " AUTHOR");
    EXPECT_EQ(Form3->TimerComboItem2Text, Form12->ComboBox2->itemText(2));
}

TEST_F(LanguageFilesTest, EnglishFileCoversEveryKey) {
    const QString english =
        kvltest::sourceDir() + QStringLiteral("/resources/Language/English.lng");
    // Read straight from the source tree, so the test judges the file that is shipped and not a
    // copy in the test folder.
    const IniFile file(english);
    QStringList absent;
    // Asks only whether the key exists, so a key with an empty value passes. Gaps are collected
    // rather than failed one by one, and a single run names them all.
    const auto need = [&](const QString& section, const QString& key) {
        if (!file.valueExists(section, key)) absent.append(section + QLatin1Char(' ') + key);
    };
    for (const Read& r : allReads()) need(r.section, r.key);
    for (const converter::LanguageKey& k : converter::languageKeys())
        need(QString::fromUtf8(k.section), QString::fromUtf8(k.key));
    // These texts go to members of the settings window and not to controls, so the window tables
    // do not list them.
    for (const lang::MemberKey& k :
         {lang::kExpandText, lang::kCollapseText, lang::kEjectText, lang::kAuthor})
        need(QString::fromUtf8(k.section), QString::fromUtf8(k.key));
    for (int i = 0; i < lang::kMessageCount; ++i) need(QStringLiteral("MSG"), QString::number(i));
    for (int i = 0; i < optiontable::kHotkeyCount; ++i)
        need(QStringLiteral("HOTKEYACTION"), QString::number(i));
    EXPECT_TRUE(absent.isEmpty()) << absent.join(QStringLiteral(", ")).toStdString();

    // Applied, it leaves no message at "-" and the window's captions as they were made.
    ASSERT_TRUE(QFile::copy(english, languages.filePath("English.lng")));
    // Taken before the file is applied, so that the comparison below is with the texts the windows
    // were made with.
    const QString ok = Form3->Button1->text(), exit = Form1->findChild<QAction*>("Exit4")->text();
    // No language is chosen first: the options come from an emptied data folder, and the name in
    // force is then English.lng, as the last check shows.
    applyNow();
    for (int i = 0; i < lang::kMessageCount; ++i) {
        EXPECT_NE(ctx.options().message(i), "-") << i;
        EXPECT_FALSE(ctx.options().message(i).isEmpty()) << i;
    }
    EXPECT_EQ(Form3->Button1->text(), ok);
    EXPECT_EQ(Form1->findChild<QAction*>("Exit4")->text(), exit);
    EXPECT_EQ(Form3->ComboBox10->currentText(), "English.lng Kelvo Media Player team");
}

TEST_F(LanguageFilesTest, EnglishFileShowsTheWindowsAsTheyAreMade) {
    // The English file names every control by the design's name: a caption it would change is a
    // name that went to another control, or a design text changed without the file.
    std::vector<std::pair<Read, QString>> made;
    for (const Read& r : allReads()) {
        QWidget* window = formNamed(r.window);
        QObject* c = r.control.isEmpty() ? window : window->findChild<QObject*>(r.control);
        // Keeps the text and not the control, since the control's text is what the next step may
        // change.
        if (c) made.push_back({r, lang::currentText(c, r.target, r.index)});
    }
    ASSERT_TRUE(
        QFile::copy(kvltest::sourceDir() + QStringLiteral("/resources/Language/English.lng"),
                    languages.filePath("English.lng")));
    applyNow();
    for (const auto& [r, text] : made) {
        // Needs no null check: only reads whose control was found were recorded, and the same
        // windows are still open.
        QObject* c = r.control.isEmpty() ? formNamed(r.window)
                                         : formNamed(r.window)->findChild<QObject*>(r.control);
        EXPECT_EQ(lang::currentText(c, r.target, r.index), text)
            << r.section.toStdString() << " " << r.key.toStdString();
    }
}

// The settings window's pages made after a language was applied show its texts as the pages made
// before it do: captions, list lines, copied lists, group boxes, the hot-key rows, page buttons.
TEST_F(LanguageFilesTest, SettingsPagesMadeLaterShowTheLanguageAppliedBefore) {
    QList<std::tuple<QString, QString, QString>> keys;
    for (const Read& r : allReads()) {
        // The added check mark makes each value differ from the design's texts and from the bare
        // key. A key read twice is written twice here, which does no harm as both lines carry the
        // same value.
        if (r.window == "Form3") keys.append({r.section, r.key, QStringLiteral("%1 ✓").arg(r.key)});
    }
    ASSERT_TRUE(kvltest::writeFile(languages.filePath("Marker.lng"), lngText(keys)));
    ctx.options().setLanguageFile(QStringLiteral("Marker.lng"));
    applyNow();
    // The reference: what the pages show when they exist before the language is applied, as SetUp
    // made them.
    std::vector<std::pair<Read, QString>> shown;
    for (const Read& r : allReads()) {
        if (r.window != "Form3") continue;
        QObject* c = r.control.isEmpty() ? Form3 : Form3->findChild<QObject*>(r.control);
        if (c) shown.push_back({r, lang::currentText(c, r.target, r.index)});
    }
    // The page buttons are not reached through the tables, so their texts are gathered separately,
    // in the order findChildren returns them.
    const auto tabButtons = [] {
        QStringList texts;
        for (QToolButton* b : Form3->findChildren<QToolButton*>()) texts.append(b->text());
        return texts;
    };
    const QStringList buttons = tabButtons();
    ASSERT_GT(shown.size(), 300u);

    // The windows and the loader's state are both dropped, so nothing from the first pass can
    // supply the texts in the second.
    windows.reset();
    lang::loader().clear();
    windows = std::make_unique<kvl::shell::Windows>(ctx);
    ctx.options().setLanguageFile(QStringLiteral("Marker.lng"));
    applyNow();
    // The point of the second pass: if applying the language had made the pages, the late path
    // would not be exercised at all.
    ASSERT_FALSE(Form3->pagesMade());
    Form3->makePages();
    for (const auto& [r, text] : shown) {
        QObject* c = r.control.isEmpty() ? Form3 : Form3->findChild<QObject*>(r.control);
        // Each recorded control existed on the first pass, so a null here means that the pages
        // were made differently this time.
        ASSERT_NE(c, nullptr) << r.control.toStdString();
        EXPECT_EQ(lang::currentText(c, r.target, r.index), text)
            << r.control.toStdString() << " " << r.index;
    }
    EXPECT_EQ(tabButtons(), buttons);
    EXPECT_EQ(comboItems(Form3->ComboBox5), comboItems(Form3->ComboBox4));
    // The first 10 characters are exactly Marker.lng; what follows is the author part, which is
    // not checked here.
    EXPECT_EQ(Form3->ComboBox10->currentText().left(10), "Marker.lng");
}

TEST_F(LanguageFilesTest, Utf8Utf16AndCodePageFilesReadAlike) {
    // Cyrillic, a dash, a sharp s and a check mark: no single-byte code page path could carry them
    // all, so a wrongly detected encoding shows.
    const QString text = QStringLiteral("Пауза — ß ✓");
    // One arg call fills both places marked %1, so the button and message 0 carry the same text.
    const QString body = QStringLiteral("[BUTTONS]\r\nButton1=%1\r\n[MSG]\r\n0=%1\r\n").arg(text);
    struct Case {
        const char* name;
        QByteArray bytes;
        QString shown;
    };
    // FF FE is the byte order mark of little-endian UTF-16, so the loop writes the low byte of
    // each unit first: П, U+041F, becomes 1F 04.
    QByteArray utf16 = QByteArray("\xFF\xFE");
    for (QChar c : body) {
        utf16.append(char(c.unicode() & 0xFF));
        utf16.append(char(c.unicode() >> 8));
    }
    // In the last case byte EA is ê and 80 is €. EA followed by a plain t is not valid UTF-8,
    // which is what tells this file from the first one.
    const Case cases[] = {
        {"utf8.lng", body.toUtf8(), text},
        {"utf8bom.lng", QByteArray("\xEF\xBB\xBF") + body.toUtf8(), text},
        {"utf16.lng", utf16, text},
        // A file saved in a Windows code page (no valid UTF-8) still reads.
        {"cp1252.lng", "[BUTTONS]\r\nButton1=Pr\xEAt \x80\r\n[MSG]\r\n0=Pr\xEAt \x80\r\n",
         QStringLiteral("Prêt €")},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(kvltest::writeFile(languages.filePath(c.name), c.bytes));
        ctx.options().setLanguageFile(QString::fromLatin1(c.name));
        // Puts the caption back before each file. The first three expect the same text, so a file
        // that failed to load would otherwise pass on what the one before it left.
        Form3->Button1->setText(QStringLiteral("OK"));
        applyNow();
        EXPECT_EQ(Form3->Button1->text(), c.shown) << c.name;
        EXPECT_EQ(ctx.options().message(0), c.shown) << c.name;
        // The file has no key 1, and a message without a key reads as a dash.
        EXPECT_EQ(ctx.options().message(1), "-") << c.name;
    }
}

// A file far larger than any language file is not read: the user is told, and the windows keep
// their texts as with a missing file.
TEST_F(LanguageFilesTest, OversizeFileIsRefusedWithAMessage) {
    // The start is a valid file and the filler sits in a comment line, so the size is the only
    // reason to refuse it.
    QByteArray bytes = "[BUTTONS]\r\nButton1=Big\r\n[MSG]\r\n0=zero\r\n;";
    // The filler alone reaches the limit, so the text before it takes the file past it.
    bytes += QByteArray(lang::kMaxLanguageFileBytes, 'x');
    ASSERT_TRUE(kvltest::writeFile(languages.filePath("Big.lng"), bytes));
    QStringList boxes;
    setMessageBoxHandler([&boxes](const MessageBoxCall& call) {
        boxes.append(call.text);
        return static_cast<int>(IDOK);
    });
    ctx.options().setLanguageFile(QStringLiteral("Big.lng"));
    const QString caption = Form3->Button1->text();
    applyNow();
    // Compares the whole list, so a second box for the same file would fail as well.
    EXPECT_EQ(boxes, QStringList{QStringLiteral("The language file %1 is larger than 1 MB; it is "
                                                "not loaded.")
                                     .arg(languages.filePath("Big.lng"))});
    EXPECT_EQ(Form3->Button1->text(), caption);
    // A dash and not zero shows that not even the valid start of the file was used.
    EXPECT_EQ(ctx.options().message(0), "-");
}

TEST_F(LanguageFilesTest, FileWithOnlyMessagesLeavesCaptionsAndResetsOtherMessages) {
    ASSERT_TRUE(
        kvltest::writeFile(languages.filePath("Full.lng"), lngText({{"BUTTONS", "Button1", "Fine"},
                                                                    {"MENU", "Expand1", "Open up"},
                                                                    {"MSG", "0", "zero"},
                                                                    {"MSG", "5", "five"}})));
    // The hot-key rows run from 0 to 76, so key 77 is the first one past the end.
    ASSERT_TRUE(kvltest::writeFile(languages.filePath("Only.lng"),
                                   lngText({{"MSG", "19", "nothing plays"},
                                            {"HOTKEYACTION", "0", "Über"},
                                            {"HOTKEYACTION", "77", "beyond the table"}})));
    ctx.options().setLanguageFile(QStringLiteral("Full.lng"));
    applyNow();
    EXPECT_EQ(Form3->Button1->text(), "Fine");
    EXPECT_EQ(ctx.options().message(0), "zero");

    ctx.options().setLanguageFile(QStringLiteral("Only.lng"));
    applyNow();
    EXPECT_EQ(Form3->Button1->text(), "Fine");  // no key: the previous language's text stays
    // Unlike the caption above, this text does not stay: it was Open up under Full.lng and falls
    // back because Only.lng has no key for it.
    EXPECT_EQ(Form3->ExpandText, "Expand");     // a fixed fallback
    EXPECT_EQ(ctx.options().message(19), "nothing plays");
    // Messages 0 and 5 were zero and five under Full.lng. Messages are replaced as a set, so a
    // text in the old language cannot linger among the new ones.
    EXPECT_EQ(ctx.options().message(0), "-");
    EXPECT_EQ(ctx.options().message(5), "-");
    EXPECT_EQ(Form5->windowTitle(), "File Info");
    // Hot-key rows: only the caption of a row with a key changes; a key past the table does
    // nothing.
    EXPECT_EQ(Form3->ListView1->topLevelItemCount(), 77);
    EXPECT_EQ(Form3->ListView1->topLevelItem(0)->text(0), "Über");
    EXPECT_EQ(Form3->ListView1->topLevelItem(1)->text(0), "Open File(s)");
    // The other columns of the row hold the hot key's settings and must survive a change of its
    // caption.
    EXPECT_EQ(Form3->ListView1->topLevelItem(0)->text(2), "no");
}

TEST_F(LanguageFilesTest, MissingLanguageFolderListsNothingAndFallsBack) {
    // A path inside the test's own folder that is never created, so the folder is surely missing.
    lang::setFolder(languages.filePath("nowhere"));
    const QString caption = Form3->Button1->text();
    applyNow();
    EXPECT_EQ(Form3->ComboBox10->count(), 0);
    // Qt's value for a box with no current item.
    EXPECT_EQ(Form3->ComboBox10->currentIndex(), -1);
    EXPECT_EQ(Form3->Button1->text(), caption);
    EXPECT_EQ(Form3->CollapseText, "Collapse");
    EXPECT_EQ(Form3->LanguageAuthor, QLatin1Char(' ') + lang::fixedCredit());
    for (int i = 0; i < lang::kMessageCount; ++i) EXPECT_EQ(ctx.options().message(i), "-");
}

TEST_F(LanguageFilesTest, ListIsSortedWithoutCaseAndSkipsOtherFiles) {
    ASSERT_TRUE(kvltest::writeFile(languages.filePath("b.LNG"), "[FILE]\r\nAUTHOR=Bea\r\n"));
    // An empty file still counts as a language; it merely has no author.
    ASSERT_TRUE(kvltest::writeFile(languages.filePath("a.lng"), ""));
    ASSERT_TRUE(kvltest::writeFile(languages.filePath("C.lng"), "[FILE]\r\nAUTHOR=Cy\r\n"));
    ASSERT_TRUE(kvltest::writeFile(languages.filePath("notes.txt"), ""));
    ctx.options().setLanguageFile(QStringLiteral("a.lng"));
    applyNow();
    QStringList shown;
    for (int i = 0; i < Form3->ComboBox10->count(); ++i)
        shown.append(Form3->ComboBox10->itemText(i));
    // A comparison by character code would put C.lng first, as capitals come before small letters.
    // The extension matches in either case, and an entry without an author keeps the space after
    // its name.
    EXPECT_EQ(shown, QStringList({"a.lng ", "b.LNG Bea", "C.lng Cy"}));
    // A file without an author is still shown as the current language.
    EXPECT_EQ(Form3->ComboBox10->currentIndex(), 0);
}

TEST_F(LanguageFilesTest, SwitchInTheListKeepsTheWholeNameAndTheChoices) {
    // The name has a second dot, so code that cut it at the first one would lose the BR part.
    ASSERT_TRUE(kvltest::writeFile(languages.filePath("Portuguese.BR.lng"),
                                   lngText({{"FILE", "AUTHOR", "Equipe"},
                                            {"BUTTONS", "Button1", "Pronto"},
                                            {"COMBOBOXES", "2CBmcF3", "Tocar/Pausar"},
                                            {"COMBOBOXES", "1CBtF12", "[Desligado]"},
                                            {"COMBOBOXES", "9CBtF12", "Depois de faixas"},
                                            {"MSG", "6", "Redefinir tudo?"}})));
    applyNow();  // the first application, at start-up
    // The user's choices of this run, and a running sleep timer.
    Form3->ComboBox4->setCurrentIndex(1);
    Form3->ComboBox5->setCurrentIndex(2);
    Form3->ComboBox13->setCurrentIndex(3);
    Form3->RadioGroup5->setItemIndex(4);
    Form12->ComboBox1->setCurrentIndex(1);
    Form12->ComboBox2->setCurrentIndex(3);
    Form12->Edit1->setValue(3);
    Form12->Button1Click();
    // The later check that the timer goes on means nothing unless it was running before the
    // switch.
    ASSERT_TRUE(Form12->timer().running());

    const int row = Form3->ComboBox10->findText(QStringLiteral("Portuguese.BR.lng Equipe"));
    ASSERT_GE(row, 0);
    Form3->ComboBox10->setCurrentIndex(row);
    // Qt emits activated only when a user picks an item, not for setCurrentIndex, so the test has
    // to emit it to take the user's route.
    emit Form3->ComboBox10->activated(row);
    // The option changes at once, while the captions wait for the delayed application checked
    // below.
    EXPECT_EQ(ctx.options().languageFile(), "Portuguese.BR.lng");
    EXPECT_NE(Form3->Button1->text(), "Pronto");  // not at once
    QSignalSpy applied(Form3, &TForm3::languageApplied);
    // Runs the event loop for up to 5 seconds, so here the switch happens by itself and not
    // through applyNow.
    ASSERT_TRUE(applied.wait(5000));
    EXPECT_EQ(Form3->Button1->text(), "Pronto");
    EXPECT_EQ(Form3->ComboBox4->itemText(1), "Tocar/Pausar");
    // The file has no line for this list; it gets the text as a copy of ComboBox4's items.
    EXPECT_EQ(Form3->ComboBox5->itemText(1), "Tocar/Pausar");
    EXPECT_EQ(Form3->LanguageAuthor, " Equipe");
    EXPECT_EQ(ctx.options().message(6), "Redefinir tudo?");
    EXPECT_EQ(Form3->ComboBox10->currentText(), "Portuguese.BR.lng Equipe");
    // The selections of this run stay, in the controls and in the store.
    EXPECT_EQ(Form3->ComboBox4->currentIndex(), 1);
    EXPECT_EQ(Form3->ComboBox5->currentIndex(), 2);
    EXPECT_EQ(Form3->ComboBox13->currentIndex(), 3);
    EXPECT_EQ(ctx.options().trayMiddleButton(), 2);
    EXPECT_EQ(Form3->RadioGroup5->itemIndex(), 4);
    // The sleep timer shows its first items and goes on.
    EXPECT_EQ(Form12->ComboBox1->currentIndex(), 0);
    EXPECT_EQ(Form12->ComboBox1->itemText(0), "[Desligado]");
    EXPECT_TRUE(Form12->timer().running());
    // A list shortened for "Start playing" gets the translated triggers back.
    Form12->ComboBox1->setCurrentIndex(3);
    Form12->ComboBox1Change();
    Form12->ComboBox1->setCurrentIndex(1);
    Form12->ComboBox1Change();
    EXPECT_EQ(Form12->ComboBox2->itemText(3), "Depois de faixas");

    // The whole name is what options.ini keeps at exit, and what the converters read.
    windows.reset();
    EXPECT_EQ(IniFile(OptionsFile::defaultPath())
                  .readString(QStringLiteral("Interface"), QStringLiteral("Language")),
              "Portuguese.BR.lng");
    EXPECT_TRUE(
        converter::languageFilePath().endsWith(QStringLiteral("/Language/Portuguese.BR.lng")));
    windows = std::make_unique<kvl::shell::Windows>(ctx);  // for TearDown
}

}  // namespace
