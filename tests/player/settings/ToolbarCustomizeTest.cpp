// The toolbar customisation over 22 button actions: a first start shows the default nine, the
// stored keys win, ticks show and hide at once, "Reset" shows exactly the nine, and the exit
// writes every key.
#include <gtest/gtest.h>

#include <QAction>
#include <QDir>
#include <QListWidget>
#include <QPushButton>
#include <memory>
#include <vector>

#include "platform/core/Paths.h"
#include "platform/ini/IniFile.h"
#include "player/core/OptionsFile.h"
#include "player/core/PlayerContext.h"
#include "player/settings/ToolbarCustomize.h"
#include "tests/support/TestSupport.h"

namespace {

// The order matters: the tests address buttons by index here, for example 3 for ToolButton10, 6
// for ToolButton16 and 21 for ToolButton38.
constexpr const char* kNames[] = {
    "ToolButton7",  "ToolButton8",  "ToolButton9",  "ToolButton10", "ToolButton15", "ToolButton12",
    "ToolButton16", "ToolButton17", "ToolButton18", "ToolButton13", "ToolButton11", "ToolButton25",
    "ToolButton14", "ToolButton24", "ToolButton19", "ToolButton22", "ToolButton23", "ToolButton34",
    "ToolButton35", "ToolButton36", "ToolButton37", "ToolButton38"};

class ToolbarCustomizeTest : public ::testing::Test {
protected:
    kvl::PlayerContext ctx;
    void SetUp() override {
        // Without the data folder there are no stored keys, so each test begins as a first start
        // unless it writes the file itself.
        QDir(kvl::dataFolder()).removeRecursively();
        for (const char* name : kNames) {
            auto* a = new QAction(QString::fromLatin1(name), &owner_);
            // The object name is the button's key in the ini file, and the tooltip becomes the
            // text of its row in the list.
            a->setObjectName(QString::fromLatin1(name));
            a->setToolTip(QStringLiteral("hint of ") + QString::fromLatin1(name));
            actions_.append(a);
        }
    }
    // Indexes come out in ascending order, so the result can be compared directly with kNine.
    std::vector<int> shown() const {
        std::vector<int> out;
        for (int i = 0; i < actions_.size(); ++i)
            if (actions_[i]->isVisible()) out.push_back(i);
        return out;
    }
    QObject owner_;
    QList<QAction*> actions_;
};

// Indexes into kNames: 0, 1 and 2 are ToolButton7 to ToolButton9, 6 and 7 are ToolButton16 and
// ToolButton17, and 9 to 12 are ToolButton13, 11, 25 and 14.
const std::vector<int> kNine = {0, 1, 2, 6, 7, 9, 10, 11, 12};

}  // namespace

TEST_F(ToolbarCustomizeTest, FirstStartShowsTheNineAndTheExitWritesEveryKey) {
    {
        TForm40 form(ctx);
        form.setButtons(actions_);
        EXPECT_EQ(shown(), kNine);
    }  // the exit, before the settings window made the data folder
    const kvl::IniFile ini(kvl::OptionsFile::defaultPath());
    EXPECT_EQ(ini.readSection(QStringLiteral("Toolbar")).size(), 22);
    EXPECT_EQ(ini.readString(QStringLiteral("Toolbar"), QStringLiteral("ToolButton16")), "1");
    EXPECT_EQ(ini.readString(QStringLiteral("Toolbar"), QStringLiteral("ToolButton38")), "0");
}

TEST_F(ToolbarCustomizeTest, StoredKeysTicksAndReset) {
    QDir().mkpath(kvl::dataFolder());
    // Covers four cases: a default button switched off, a hidden one switched on, a value that is
    // no number, and a key that belongs to no button.
    kvltest::writeFile(kvl::OptionsFile::defaultPath(),
                       "[Toolbar]\nBar=1\nToolButton7=0\nToolButton38=1\nToolButton8=x\n");
    TForm40 form(ctx);
    form.setButtons(actions_);
    EXPECT_FALSE(actions_[0]->isVisible());
    EXPECT_TRUE(actions_[21]->isVisible());
    EXPECT_TRUE(actions_[1]->isVisible());  // no number: the default
    form.show();
    ASSERT_EQ(form.CheckListBox1->count(), 22);
    EXPECT_EQ(form.CheckListBox1->item(3)->text(), QStringLiteral("hint of ToolButton10"));
    EXPECT_EQ(form.CheckListBox1->item(21)->checkState(), Qt::Checked);
    form.CheckListBox1->item(3)->setCheckState(Qt::Checked);
    EXPECT_TRUE(actions_[3]->isVisible());  // at once
    // Everything is hidden first, so the reset has to bring the nine back and not merely take the
    // extra ones away.
    for (int i = 0; i < 22; ++i) form.CheckListBox1->item(i)->setCheckState(Qt::Unchecked);
    EXPECT_TRUE(shown().empty());
    form.Button1->click();
    EXPECT_EQ(shown(), kNine);
    for (int i = 0; i < 22; ++i) {
        EXPECT_EQ(form.CheckListBox1->item(i)->checkState() == Qt::Checked,
                  actions_[i]->isVisible())
            << i;
    }
    form.Button2->click();
    EXPECT_EQ(form.CheckListBox1->count(), 0);  // built again at the next show
    // The list is already empty here, so the written values cannot come from its rows.
    ASSERT_TRUE(form.FormDestroy());
    const kvl::IniFile ini(kvl::OptionsFile::defaultPath());
    // The reset has turned both stored values round: ToolButton7 was 0 and ToolButton38 was 1. The
    // foreign key Bar survives, so writing must not replace the whole section.
    EXPECT_EQ(ini.readString(QStringLiteral("Toolbar"), QStringLiteral("ToolButton7")), "1");
    EXPECT_EQ(ini.readString(QStringLiteral("Toolbar"), QStringLiteral("ToolButton38")), "0");
    EXPECT_EQ(ini.readString(QStringLiteral("Toolbar"), QStringLiteral("Bar")), "1");
}

TEST_F(ToolbarCustomizeTest, AToolbarThatGoesFirstLeavesNothingToWrite) {
    TForm40 form(ctx);
    form.setButtons(actions_);
    // The form still holds these buttons when they are deleted, so it has to notice their end by
    // itself. Each action also leaves owner_ as it dies, so nothing is deleted twice.
    qDeleteAll(actions_);
    actions_.clear();
    EXPECT_TRUE(form.buttons().isEmpty());
    form.show();
    EXPECT_EQ(form.CheckListBox1->count(), 0);
    // Having nothing to write counts as success.
    EXPECT_TRUE(form.FormDestroy());
}
