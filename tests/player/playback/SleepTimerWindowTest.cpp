// The sleep timer window on a clock the test sets: the trigger list per action, the countdown shown
// and fired with the window closed, Stop keeping the time left, each action reaching its command or
// the power recorder, and the time fields' filter against typing and pasting.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>

#include "platform/dialogs/MessageBox.h"
#include "platform/power/Power.h"
#include "player/core/PlayerContext.h"
#include "player/playback/SleepTimerWindow.h"

using kvl::SleepTimer;

namespace {

// Whatever the window causes, whether a playback command, closing the program, a power action or a
// message box, is appended to `calls`. A test can so check both what happened and in which order.
class SleepTimerWindow : public ::testing::Test {
protected:
    // Declared ahead of `window`, which is constructed with it: members are built in this order
    // and destroyed in reverse, so the context outlives the window.
    kvl::PlayerContext ctx;
    void SetUp() override {
        // The timer gets two time sources, running milliseconds and the date and time of day. Both
        // read members of the fixture, so time moves only when a test changes them.
        window.timer().setClock({[this] { return ms; }, [this] { return now; }});
        TForm12::Services s;
        s.startPlayback = [this](const QString& path) { calls << "start " + path; };
        s.stopPlayback = [this] { calls << "stop"; };
        s.closeProgram = [this] { calls << "close"; };
        window.setServices(s);
        previousPower = kvl::power::setPowerHandler([this](kvl::power::Action a) {
            calls << kvl::power::actionName(a);
            // The answer is read at the time of the call, so a test can have a power action
            // refused by clearing this flag.
            return powerAccepted;
        });
        previousBox = kvl::setMessageBoxHandler([this](const kvl::MessageBoxCall& call) {
            calls << "box " + call.text;
            return int(kvl::IDOK);
        });
    }
    void TearDown() override {
        // The handlers installed in SetUp use this fixture object, so they must be replaced before
        // it goes away.
        kvl::power::setPowerHandler(previousPower);
        kvl::setMessageBoxHandler(previousBox);
    }
    // The action comes first because it decides which triggers the second box lists; a trigger
    // index set earlier could refer to another list. The change handlers are called by hand after
    // each index.
    void choose(int action, int trigger) {
        window.ComboBox1->setCurrentIndex(action);
        window.ComboBox1Change();
        window.ComboBox2->setCurrentIndex(trigger);
        window.ComboBox2Change();
    }
    void setTime(const char* h, const char* m, const char* s) {
        window.Edit3->setText(QString::fromLatin1(h));
        window.Edit4->setText(QString::fromLatin1(m));
        window.Edit5->setText(QString::fromLatin1(s));
    }
    // Seconds pass, one tick each.
    void pass(int seconds) {
        for (int k = 0; k < seconds; ++k) {
            // Both time sources move before the tick, so the handler sees the new second whichever
            // trigger is set.
            ms += 1000;
            now = now.addSecs(1);
            window.Timer1Timer();
        }
    }

    TForm12 window{ctx};
    qint64 ms = 0;
    QDateTime now{QDate(2026, 1, 1), QTime(20, 0, 0)};
    QStringList calls;
    bool powerAccepted = true;
    kvl::power::Handler previousPower;
    kvl::MessageBoxHandler previousBox;
};

}  // namespace

TEST_F(SleepTimerWindow, StartPlayingOffersOnlyTheTimedTriggersAndTheOthersComeBackOnce) {
    choose(3, 0);
    EXPECT_EQ(window.ComboBox2->count(), 2);
    EXPECT_TRUE(window.RadioButton1->isEnabled());
    // Two changes of action follow the short list, so triggers added back twice would show as more
    // than four entries.
    choose(4, 0);
    choose(1, 0);
    ASSERT_EQ(window.ComboBox2->count(), 4);
    EXPECT_EQ(window.ComboBox2->itemText(3), "After x track(s)");
}

TEST_F(SleepTimerWindow, CountdownFiresOnTheFifthTickWithTheWindowClosed) {
    ASSERT_FALSE(window.isVisible());
    choose(4, 0);
    setTime("00", "00", "05");
    window.Button1Click();
    EXPECT_TRUE(window.Timer1->isActive());
    EXPECT_FALSE(window.Button1->isEnabled());
    pass(4);
    EXPECT_TRUE(calls.isEmpty());
    EXPECT_EQ(window.Edit5->text(), "01");
    pass(1);
    EXPECT_EQ(calls, QStringList{"stop"});
    EXPECT_FALSE(window.Timer1->isActive());
    EXPECT_TRUE(window.Button1->isEnabled());
}

TEST_F(SleepTimerWindow, StopKeepsTheTimeLeft) {
    choose(1, 0);
    setTime("01", "00", "00");
    window.Button1Click();
    // Ten seconds off 01:00:00 leave 00:59:50, which takes a borrow through both minutes and
    // hours.
    pass(10);
    window.Button3Click();
    EXPECT_EQ(QStringList({window.Edit3->text(), window.Edit4->text(), window.Edit5->text()}),
              QStringList({"00", "59", "50"}));
    EXPECT_EQ(window.ComboBox1->currentIndex(), 0);
    EXPECT_FALSE(window.Timer1->isActive());
    // Only 3590 s were left, so 4000 further ticks would fire a countdown that Stop had not really
    // ended.
    pass(4000);
    EXPECT_TRUE(calls.isEmpty());
}

TEST_F(SleepTimerWindow, EachActionReachesItsCommand) {
    struct Case {
        int action;
        bool powerAllowed;
        QStringList expected;
    };
    const Case cases[] = {
        {1, true, {"close"}},
        {2, true, {"Shutdown", "close"}},
        {2, false, {"Shutdown"}},  // a refused shutdown leaves the program open
        {4, true, {"stop"}},
    };
    for (const Case& c : cases) {
        calls.clear();
        powerAccepted = c.powerAllowed;
        choose(c.action, 1);  // at a given time, across midnight
        // One tick from 23:59:59 gives 00:00:00 of the next day, the time set in the fields.
        now = QDateTime(QDate(2026, 1, 1), QTime(23, 59, 59));
        setTime("00", "00", "00");
        window.Button1Click();
        pass(1);
        EXPECT_EQ(calls, c.expected) << c.action;
    }
    // "Start playing" with "Play file".
    calls.clear();
    choose(3, 0);
    window.RadioButton2->click();
    window.Edit2->setText("/music/a.flac");
    setTime("00", "00", "02");
    window.Button1Click();
    pass(2);
    EXPECT_EQ(calls, QStringList{"start /music/a.flac"});
}

TEST_F(SleepTimerWindow, ApplyRefusesAnEmptyFieldAndAMissingTrigger) {
    choose(4, 0);
    // The minutes are left empty, and the message quotes the empty text.
    setTime("00", "", "05");
    window.Button1Click();
    EXPECT_FALSE(window.Timer1->isActive());
    EXPECT_EQ(calls, QStringList{"box '' is not a valid integer value"});
    calls.clear();
    setTime("00", "00", "05");
    // The time is valid this time and only the trigger is missing, so the single box can't come
    // from the fields.
    window.ComboBox2->setCurrentIndex(-1);
    window.Button1Click();
    EXPECT_FALSE(window.Timer1->isActive());
    EXPECT_EQ(calls.size(), 1);
}

TEST_F(SleepTimerWindow, TimeFieldsRefuseWhatTheFilterRefuses) {
    QLineEdit* hours = window.Edit3;
    hours->setCursorPosition(0);
    QTest::keyClicks(hours, "24");
    // The 2 replaces the first digit and the 4 is refused, so typing overwrites in place and the
    // field keeps its two digits.
    EXPECT_EQ(hours->text(), "20");  // a day has no hour 24
    QTest::keyClick(hours, Qt::Key_Backspace);
    EXPECT_EQ(hours->text(), "20");
    // With the caret after the 2, the 3 replaces the second digit, and 23 is still an hour of the
    // day.
    hours->setCursorPosition(1);
    QTest::keyClicks(hours, "3");
    EXPECT_EQ(hours->text(), "23");

    // A paste or a drop goes past the key filter but not past the field's validator.
    window.Edit4->selectAll();
    window.Edit4->insert("75");
    EXPECT_EQ(window.Edit4->text(), "00");
    window.Edit5->selectAll();
    window.Edit5->insert("4a");
    EXPECT_EQ(window.Edit5->text(), "00");

    // Select All takes the whole field, wherever the caret stood, and typing fills it from the
    // start.
    for (QLineEdit* field : {window.Edit3, window.Edit4}) {
        field->setFocus();
        field->setCursorPosition(2);
        QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(field, "15");
        EXPECT_EQ(field->text(), "15") << field->objectName().toStdString();
    }
}
