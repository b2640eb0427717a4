#pragma once
// The sleep timer (`TForm12`, "Timer"): one action (close the program, shut the computer down,
// start playing a file or a playlist entry, stop playing) carried out once when its trigger fires
// (a countdown, a time of day, the end of the playing playlist, a number of tracks). The logic is
// the transport's kvl::SleepTimer; this window reads its controls, arms it and runs the action.
// The window may be closed while the timer runs: the timer lives on in the hidden window.
#include <QWidget>
#include <functional>

#include "player/core/SleepTimerRules.h"

class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QTimer;

namespace kvl {
class PlaylistTabs;
class Transport;
class PlayerContext;

}  // namespace kvl

class TForm12 : public QWidget {
    Q_OBJECT
public:
    explicit TForm12(kvl::PlayerContext& context, QWidget* parent = nullptr);

    // What the window needs of the main window; the shell sets it once.
    struct Services {
        std::function<void(const QString&)> startPlayback;
        std::function<void()> stopPlayback;
        std::function<void()> closeProgram;
        std::function<QString(QWidget*)> chooseFile;  // empty for a cancel
    };
    void setServices(Services services);
    // The timer this window arms: the transport's.
    kvl::SleepTimer& timer() const;
    // The trigger texts that the list gets back after a shortened list are those it shows now (a
    // language file may have replaced them).
    void keepTriggerTexts();

    // Power routines, also used by the playback clock's after-playback actions. Nothing is forced;
    // a refused or impossible request leaves the program open.
    static void ShutdownComputer(const std::function<void()>& closeProgram);
    static void LogOff(const std::function<void()>& closeProgram);
    static void Hibernate();

    QGroupBox* GroupBox1;
    QComboBox* ComboBox1;
    QComboBox* ComboBox2;
    QLineEdit* Edit3;
    QLineEdit* Edit4;
    QLineEdit* Edit5;
    QLabel* Label1;
    QLabel* Label2;
    QSpinBox* Edit1;  // the number of tracks; its spin buttons stand for UpDown4
    QRadioButton* RadioButton1;
    QComboBox* ComboBox3;
    QComboBox* ComboBox4;
    QRadioButton* RadioButton2;
    QLineEdit* Edit2;
    QPushButton* Button2;
    QLabel* Label3;
    QPushButton* Button1;
    QPushButton* Button3;
    QTimer* Timer1;

    QString EntryPathToPlay;

    void Button1Click();
    void Timer1Timer();
    void ComboBox1Change();
    void ComboBox2Change();
    void Button3Click();
    void Button2Click();
    void RadioButton1Click();
    void RadioButton2Click();
    void ComboBox3DropDown();
    void ComboBox4DropDown();
    void ComboBox4Select();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QLineEdit* timeField(int index) const;
    bool timeFieldKey(int index, QKeyEvent* key);
    void selectAt(QLineEdit* field, int caret);
    void runAction(kvl::SleepTimer::Action action);
    void showRemaining();

    Services services_;
    QStringList triggerTexts_;

private:
    kvl::PlayerContext& ctx_;
};
