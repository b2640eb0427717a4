#pragma once
// The settings window (`TForm3`): the face of the options store (player/core/Options.h). It builds
// its sixteen pages from the options table, and each control follows its option both ways: a value
// set in the store reaches the control through the control's own setter (so a handler runs
// whenever the value differs from the control's state), and a change of the control, by the user
// or by a handler, reaches the store. At creation the window has the store read options.ini and
// puts the values in; at exit it has the store write them back. No other window reads a control of
// this one: they ask the store.
//
// A page and its controls are made when the page is first shown (makePage), not while the window
// is created: most runs never open the settings, and most openings show a few pages. Until then
// the window keeps, for every option, the value its control would show, and treats it as the
// control: a value put in is taken as the control would take it (a slider's range, a list's
// lines), the store keeps what was taken, and the handler of the control runs when the value
// changes, so that what a handler does beyond this window (the process priority, the screen
// saver, the desktop entries, the audio engine's signals, the battery monitor) happens at start-up
// as before. Once made, the controls start from those values; their handlers then only show them
// (what reaches beyond the window has happened).
//
// The window names no other window. A setting that shows in another window (the main window's
// transparency, colours and fonts, the info bar's look, the tray icon) is applied by that window,
// which follows the store's changed signal; one-shot actions (a preview, a picture chosen, a dialog
// to open) are signals below that the shell connects.
//
// Services that other parts of the player provide reach the window through Services (the audio
// renderers, the dialogs, opening a file on the desktop), so that tests can answer for them; the
// process priority and the screen-saver inhibit are the power layer's (platform/power). The audio
// engine listens to the signals below.
#include <QList>
#include <QListWidget>
#include <QPixmap>
#include <QPointer>
#include <QStringList>
#include <QWidget>
#include <array>
#include <functional>
#include <optional>
#include <string_view>
#include <unordered_map>

#include "platform/power/Battery.h"
#include "player/core/Options.h"
#include "player/core/PageDefaults.h"
#include "player/settings/SettingsControls.h"

class QCheckBox;
class QComboBox;
class QFont;
class QIcon;
class QKeyEvent;
class QMenu;
class QAction;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QSlider;
class QSpinBox;
class QMessageBox;
class QTabWidget;
class QTimer;
class QTreeWidget;

// clang-format off
// QCheckBox
#define KVL_SETTINGS_CHECKBOX(X)                                                                   \
    X(CheckBox1)                                                                                   \
    X(CheckBox2)                                                                                   \
    X(CheckBox3)                                                                                   \
    X(CheckBox4) X(CheckBox5) X(CheckBox6) X(CheckBox7) X(CheckBox8) X(CheckBox9) X(CheckBox10) X( \
        CheckBox11) X(CheckBox12) X(CheckBox13) X(CheckBox14) X(CheckBox15) X(CheckBox16)          \
        X(CheckBox17) X(CheckBox18) X(CheckBox19) X(CheckBox20) X(CheckBox21) X(CheckBox22) X(     \
            CheckBox23) X(CheckBox24) X(CheckBox25) X(CheckBox26) X(CheckBox27) X(CheckBox28)      \
            X(CheckBox29) X(CheckBox30) X(CheckBox31) X(CheckBox32) X(CheckBox33) X(CheckBox34) X( \
                CheckBox35) X(CheckBox36) X(CheckBox37) X(CheckBox38) X(CheckBox39) X(CheckBox40)  \
                X(CheckBox41) X(CheckBox42) X(CheckBox43) X(CheckBox44) X(CheckBox45)              \
                    X(CheckBox46) X(CheckBox47) X(CheckBox48) X(CheckBox49) X(CheckBox50)          \
                        X(CheckBox51) X(CheckBox52) X(CheckBox53) X(CheckBox54) X(CheckBox56) X(   \
                            CheckBox57) X(CheckBox58) X(CheckBox59) X(CheckBox60) X(CheckBox61)    \
                            X(CheckBox62) X(CheckBox63) X(CheckBox64) X(CheckBox65) X(CheckBox66)  \
                                X(CheckBox67) X(CheckBox68) X(CheckBox69) X(CheckBox70)            \
                                    X(CheckBox71) X(CheckBox72) X(CheckBox77) X(CheckBox78)        \
                                        X(CheckBox79) X(CheckBox80) X(CheckBox81) X(CheckBox82)    \
                                            X(CheckBox83) X(CheckBox84) X(CheckBox85)              \
                                                X(CheckBox86) X(CheckBox87) X(CheckBox88)          \
                                                    X(CheckBox89) X(CheckBox90) X(CheckBox91)      \
                                                        X(CheckBox92) X(CheckBox93) X(CheckBox94)  \
                                                            X(CheckBox95) X(CheckBox96)            \
                                                                X(CheckBox97) X(CheckBox98) X(SWM) \
                                                                    X(UseBASS)

// QRadioButton
#define KVL_SETTINGS_RADIOBUTTON(X) X(RadioButton1) X(RadioButton3)

// QSpinBox
#define KVL_SETTINGS_UPDOWN(X) \
    X(UpDown1)                 \
    X(UpDown2) X(UpDown3) X(UpDown4) X(UpDown5) X(UpDown6) X(UpDown7) X(UpDown8) X(UpDown9)

// QSlider
#define KVL_SETTINGS_TRACKBAR(X) \
    X(TrackBar1) X(TrackBar2) X(TrackBar3) X(TrackBar4) X(TrackBar5) X(TrackBar8)

// QComboBox
#define KVL_SETTINGS_COMBOBOX(X)                                                                \
    X(ComboBox1)                                                                                \
    X(ComboBox2)                                                                                \
    X(ComboBox3)                                                                                \
    X(ComboBox4) X(ComboBox5) X(ComboBox6) X(ComboBox7) X(ComboBox8) X(ComboBox9) X(ComboBox10) \
        X(ComboBox11) X(ComboBox12) X(ComboBox13) X(ComboBox14) X(ComboBox15) X(ComboBox16)     \
            X(ComboBox17) X(ComboBox18) X(ComboBox19)

// kvl::RadioGroup
#define KVL_SETTINGS_RADIOGROUP(X) \
    X(RadioGroup1)                 \
    X(RadioGroup3) X(RadioGroup4) X(RadioGroup5) X(RadioGroup6) X(RadioGroup7) X(RadioGroup8)

// kvl::ColorSwatch
#define KVL_SETTINGS_SWATCH(X) \
    X(Panel2)                  \
    X(Panel3) X(Panel4) X(Panel5) X(Panel6) X(Panel8) X(Panel9) X(Panel17) X(Panel19) X(Panel20)

// kvl::FontSample
#define KVL_SETTINGS_FONTSAMPLE(X) X(Panel11) X(Panel12) X(Panel13) X(Panel14)

// QLineEdit
#define KVL_SETTINGS_EDIT(X)                                                                       \
    X(Edit1)                                                                                       \
    X(Edit2)                                                                                       \
    X(Edit3)                                                                                       \
    X(Edit4) X(Edit5) X(Edit6) X(Edit7) X(Edit8) X(Edit11) X(Edit12) X(Edit13) X(Edit14) X(Edit15) \
        X(Edit17) X(Edit18) X(Edit19) X(Edit20)

// QListWidget
#define KVL_SETTINGS_LISTBOX(X) X(ListBox1) X(ListBox2) X(ListBox4) X(ListBox5)

// QTreeWidget
#define KVL_SETTINGS_LISTVIEW(X) X(ListView1)

// QLabel
#define KVL_SETTINGS_LABEL(X) \
    X(Image1)                 \
    X(Label14)                \
    X(Label30)                \
    X(Label34)                \
    X(StaticText1) X(StaticText2) X(StaticText3) X(StaticText4) X(StaticText5) X(StaticText6)

// QPushButton
#define KVL_SETTINGS_BUTTON(X)                                                                   \
    X(Button3)                                                                                   \
    X(Button5)                                                                                   \
    X(Button6)                                                                                   \
    X(Button7) X(Button8) X(Button9) X(Button10) X(Button11) X(Button12) X(Button13) X(Button14) \
        X(Button15) X(Button16) X(Button17) X(Button18) X(Button19) X(Button20) X(Button21)      \
            X(Button22) X(Button23) X(Button24) X(Button26) X(Button27) X(Button28) X(Button29)  \
                X(Button30) X(Button31) X(Button32) X(Button33) X(Button34) X(Button35) X(Color) \
                    X(Font) X(SpeedButton1) X(SpeedButton2)
// clang-format on

namespace kvl {
class PlayerContext;
// Applies a skin's style sheet to the whole application, and makes the skin's colours the
// application's palette: the colours the settings keep as system colours (the playlist's
// background, the playing row's colour, the seek bar's fill ...) then follow the skin as they
// follow the desktop's colours without one.
void applySkinStyleSheet(const QString& styleSheet);
}  // namespace kvl

class TForm3 : public QWidget {
    Q_OBJECT
public:
    // What the window asks of the rest of the system; each member can be replaced (tests do).
    struct Services {
        // Names of the audio renderers, first the desktop's default output.
        std::function<QStringList()> audioRenderers;
        // A colour dialog opened on a colour; nullopt when cancelled.
        std::function<std::optional<QColor>(QWidget* owner, const QColor& initial)> chooseColor;
        // A font dialog opened on a font; nullopt when cancelled.
        std::function<std::optional<QFont>(QWidget* owner, const QFont& initial)> chooseFont;
        // An open-file dialog with one file type ("Images (*.jpg ...)"); empty when cancelled.
        std::function<QString(QWidget* owner, const QString& filter)> chooseFile;
        // A folder dialog; empty when cancelled.
        std::function<QString(QWidget* owner, const QString& start)> chooseFolder;
        // Opens a file in the desktop's application for it.
        std::function<void(const QString& path)> openDocument;
        // Starts a program with its arguments, detached; false when it could not be started.
        std::function<bool(const QString& program, const QStringList& arguments)> startProgram;
        // The skin style sheet for the whole application.
        std::function<void(const QString& styleSheet)> applyStyleSheet;
        // The battery's charge and the mains line, read at each tick of the battery monitor.
        std::function<kvl::power::PowerStatus()> powerStatus;
        // Whether a video item (one the video engine plays) is open; unset, the context's transport
        // tells.
        std::function<bool()> videoItemOpen;
    };
    static Services& services();

    explicit TForm3(kvl::PlayerContext& context, QWidget* parent = nullptr);
    ~TForm3() override;

#define KVL_DECLARE_CONTROL(type, name) type* name = nullptr;
#define KVL_X_CHECKBOX(name) KVL_DECLARE_CONTROL(QCheckBox, name)
#define KVL_X_RADIOBUTTON(name) KVL_DECLARE_CONTROL(QRadioButton, name)
#define KVL_X_UPDOWN(name) KVL_DECLARE_CONTROL(QSpinBox, name)
#define KVL_X_TRACKBAR(name) KVL_DECLARE_CONTROL(QSlider, name)
#define KVL_X_COMBOBOX(name) KVL_DECLARE_CONTROL(QComboBox, name)
#define KVL_X_RADIOGROUP(name) KVL_DECLARE_CONTROL(kvl::RadioGroup, name)
#define KVL_X_SWATCH(name) KVL_DECLARE_CONTROL(kvl::ColorSwatch, name)
#define KVL_X_FONTSAMPLE(name) KVL_DECLARE_CONTROL(kvl::FontSample, name)
#define KVL_X_EDIT(name) KVL_DECLARE_CONTROL(QLineEdit, name)
#define KVL_X_LISTBOX(name) KVL_DECLARE_CONTROL(QListWidget, name)
#define KVL_X_LISTVIEW(name) KVL_DECLARE_CONTROL(QTreeWidget, name)
#define KVL_X_LABEL(name) KVL_DECLARE_CONTROL(QLabel, name)
#define KVL_X_BUTTON(name) KVL_DECLARE_CONTROL(QPushButton, name)
    KVL_SETTINGS_CHECKBOX(KVL_X_CHECKBOX)
    KVL_SETTINGS_RADIOBUTTON(KVL_X_RADIOBUTTON)
    KVL_SETTINGS_UPDOWN(KVL_X_UPDOWN)
    KVL_SETTINGS_TRACKBAR(KVL_X_TRACKBAR)
    KVL_SETTINGS_COMBOBOX(KVL_X_COMBOBOX)
    KVL_SETTINGS_RADIOGROUP(KVL_X_RADIOGROUP)
    KVL_SETTINGS_SWATCH(KVL_X_SWATCH)
    KVL_SETTINGS_FONTSAMPLE(KVL_X_FONTSAMPLE)
    KVL_SETTINGS_EDIT(KVL_X_EDIT)
    KVL_SETTINGS_LISTBOX(KVL_X_LISTBOX)
    KVL_SETTINGS_LISTVIEW(KVL_X_LISTVIEW)
    KVL_SETTINGS_LABEL(KVL_X_LABEL)
    KVL_SETTINGS_BUTTON(KVL_X_BUTTON)

    QTabWidget* PageControl1 = nullptr;
    QPushButton* Button1 = nullptr;  // "OK"
    QPushButton* Button2 = nullptr;  // "Reset"
    QPushButton* Button4 = nullptr;  // "Reset All"

    // --- Run-time members (the settings themselves, the language's messages and the played time
    // are the store's) ---
    QString LanguageAuthor;
    int AudioRendererIndex = 0;  // the row of ListBox1 whose renderer the video engine uses
    QString TimerComboItem2Text, TimerComboItem3Text, EjectText, ExpandText, CollapseText;
    QList<int> DirectSoundDevices, WasapiDevices, WasapiExclusiveDevices;
    QList<QIcon> ImageList1;  // the tray icons; a seventh is the custom icon
    // "Show playing progress in taskbar" is on and the launcher shows the progress; the playback
    // clock sends it while the option is on.
    bool TaskbarList = false;
    QTimer* Timer1 = nullptr;  // the battery monitor, every 4 seconds while "Enable" is on
    kvl::power::PowerStatus PowerStatus;
    // Applies the current language file 200 ms after it is switched on (at start-up and after a
    // choice in the language list), then switches itself off.
    QTimer* Timer2 = nullptr;

    // --- Life cycle ---
    // Makes a page and its controls, which then show the values kept for them and the current
    // language's texts; once. Showing the window makes the page that shows, choosing a page makes
    // that page. makePages makes them all.
    void makePage(int page);
    void makePages();
    bool pagesMade() const {
        return pagesMade_;
    }
    void setVisible(bool visible) override;
    // Has the store read options.ini (the start keys, then the list selections) and puts the
    // values into the controls through their setters, in table order.
    void FormCreate();
    // Has the store write every exit key back to options.ini; false when the file could not be
    // written (the failure is shown in a message box).
    bool FormDestroy();
    void FormShow();
    // Reads the 20 list and radio-group selections; the language loader calls this again after it
    // has replaced the items' texts.
    void readListSelections();
    // Fills the renderer list (ListBox1) from Services::audioRenderers. Listing them sets up
    // GStreamer, so the window does it when the list is first needed (ensureAudioRenderers) or
    // when a start-up worker hands the names over (listAudioRenderers), never while it is made;
    // the stored renderer is selected then.
    void EnumAudioRenderers();
    void ensureAudioRenderers();
    void listAudioRenderers(const QStringList& names);
    bool audioRenderersListed() const {
        return renderersListed_;
    }
    // The Winamp effect plug-ins loaded into their slots and listed in ListBox2 (before "DSP" is
    // put in at start-up); the general-purpose plug-ins the shell loaded, listed in ListBox5.
    void loadDspPlugins();
    void showGeneralPlugins();
    // Fills the device list of the audio engine (ComboBox12) without running its handler.
    void setOutputDevices(const QStringList& entries);

    // --- Handlers ---
    void Button1Click();
    void Button2Click();
    void Button4Click();
    // Puts the controls of a page back to their defaults (pages 0 to 10; others change nothing).
    void ResetPageDefaults(int page);
    void TrackBar1Change();
    void CheckBox7Click();
    void Button32Click();
    void SwatchClick(kvl::ColorSwatch* swatch);
    void Button16Click();
    void FontSampleClick(kvl::FontSample* sample);
    void FontColorClick(kvl::FontSample* sample);
    void Button17Click();
    void CheckBox22Click();
    void Button19Click();
    void Button20Click();
    void TrackBar5Change();
    void Button8Click();
    void SpeedButton2Click();
    void SpeedButton1Click();
    void Button28Click();
    void ColorClick();
    void FontClick();
    void Button15Click();
    void Button3Click();
    void UseBASSClick();
    // The buffer length: shown in Label30 while the audio engine is on; "D" puts it back to 500.
    void TrackBar3Change();
    void Button21Click();
    // The desktop's sound settings (pavucontrol, else the desktop's own), or a message that none
    // was found.
    void Button35Click();
    void CheckBox85Click();
    // The selected effect plug-in's configuration (only while "DSP" is on); Button23 does the same.
    void ListBox2DblClick();
    void Button23Click();
    // The selected general-purpose plug-in's configuration; Button27 does the same.
    void ListBox5DblClick();
    void Button27Click();
    void RadioGroup4Click();
    void Button5Click();
    void TrackBar4Change();
    void Button10Click();
    void Panel16Click();
    void Button18Click();
    void CheckBox44Click();
    void RadioGroup5Click();
    void CheckBox32Click();
    void Button30Click();
    void Button33Click();
    void CheckBox17Click();
    void Button31Click();
    void Button14Click();
    void Button24Click();
    void RadioButton1Click();
    void Button29Click();
    // Shell integration.
    void Button7Click();
    void Button26Click();
    void CheckBox62Click();
    void CheckBox78Click();
    void CheckBox65Click();
    // Skins.
    void Button22Click();
    void ListBox4DblClick();
    void Button34Click();
    // The battery monitor.
    void CheckBox41Click();
    void TrackBar8Change();
    void Timer1Timer();
    // The DVD page: its three language lists filled from the DVD language table each time it
    // shows, and a pick stored and handed to a DVD that plays.
    QWidget* TabSheet16() const;
    void TabSheet16Show();
    void ComboBox7Select();
    void ComboBox8Select();
    void ComboBox9Select();
    // --- Language ---
    // Applies the current language file to every window the loader holds, reads the folder
    // tree's texts, the author and the 20 messages, and fills the language list again.
    void Timer2Timer();
    // The user chose an entry of the language list: its file becomes the current language, which
    // is applied 200 ms later.
    void ComboBox10Select(int index);
    // Fills the language list from the Language folder and selects the current language.
    void fillLanguageList();

    // --- The hotkey editor of the page "HotKeys" (player/settings/HotkeyEditor.cpp) ---
    QMenu* PopupMenu2 = nullptr;  // the hotkey list's menu
    QAction* Clear1 = nullptr;    // its "Clear"
    void ListView1SelectItem();
    void ListView1Click();
    // A key pressed in the window: captured as the selected row's key while the key edit has the
    // focus. True when the key was taken.
    bool FormKeyDown(const QKeyEvent& event);
    void Edit4Change();
    void Clear1Click();
    // "Global Hotkey" used on the selected row: registers or releases it; the box shows the result.
    void CheckBox1Click();

signals:
    // The audio engine follows these: the output switched on or off, the buffer length, DSP on
    // or off, the renderer for the next graph.
    void audioOutputChanged(bool on);
    void bufferLengthChanged(int ms);
    void dspChanged(bool on);
    void audioRendererChosen(int index);
    // The user chose another entry of the device list (ComboBox12).
    void outputDeviceChosen(int index);
    // Emitted first at exit, before the settings are written: the engines shut down.
    void exitStarted();
    // One-shot actions that other windows carry out: "Show External Filters", the info bar's
    // "Preview", and the logo picture chosen with "..." (its path is in the store already), which
    // the main window shows at once.
    void filtersDialogRequested();
    void infoBarPreviewRequested();
    void logoChosen(const QPixmap& picture);
    // The HotKeys page's reset gave every action its default key: global hotkeys registered for
    // the old keys are to be given up, and those marked "Global" registered for the new ones.
    void hotkeysReset();
    // The battery is below the threshold while a video item plays: the main window's Stop.
    void videoStopRequested();
    // A language file has been applied (the message texts are new).
    void languageApplied();

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The window without its pages' contents: the page buttons, the empty pages, OK and the resets.
    void buildFrame();
    // The controls of a page, laid out on it; the page.
    QWidget* buildPage(int page);
    // The values the controls take before they are made: as the window's design sets them.
    void keepDesignValues();
    // What a control of the row would hold after value is put in while it holds shown.
    QString takenValue(const kvl::optiontable::Option& row, const QString& value,
                       const QString& shown) const;
    // A value put into a control that is not made yet: kept as the control would take it.
    void keepValue(const kvl::optiontable::Option& row, const QString& value);
    // The number the control of an option shows (or would show).
    qint64 shown(kvl::OptionId id) const;
    // Puts the kept values into the controls just made, with the handlers that act beyond the
    // window held back.
    void showKeptValues(int page);
    // The hot-key rows from the store, and what the hints, pause, renderer and tray-icon boxes
    // enable or show, run whatever their boxes held before.
    void showHotkeysAndDependents();
    // The control (or page) the window made under a name, nullptr for none.
    QWidget* controlNamed(std::string_view name) const;
    // A caption label beside a control, named as the window's design names it.
    QLabel* captionLabel(const kvl::optiontable::Option& row, QWidget* parent) const;
    // The members of the controls made so far.
    void bindControls();
    // What the design sets on the controls that made says were just made.
    void setUpControls(const std::function<bool(const QWidget*)>& made);
    void bindOptions(int page);
    void connectHandlers(const std::function<bool(const QWidget*)>& made);
    void connectHotkeyEditor();
    // The selected row of the hotkey list, -1 for none.
    int selectedHotkeyRow() const;
    void buildTrayIcons();
    // The stored values of the stages into the controls, in table order, by the start rules.
    void showStoredValues(unsigned stages);
    void loadValue(const kvl::optiontable::Option& row, const QString& value);
    // A value into a control through its setter; the control's value as the store's text.
    void showValue(const kvl::optiontable::Option& row, const QString& value);
    QString valueOf(const kvl::optiontable::Option& row) const;
    // An option changed in the store: its control follows.
    void showOption(kvl::OptionId id);
    // A control changed: its option follows.
    void takeFromControl(const kvl::optiontable::Option& row);
    QString chosenRendererName() const;
    // A font or a colour of the store chosen in the dialog, starting from the stored one (for an
    // empty font, the window's own design font).
    void chooseStoredFont(kvl::OptionId id, const QFont& design);
    void chooseStoredColour(kvl::OptionId id);

    // Selects the store's renderer in the list made; the first one, with a warning, when it is
    // not there.
    void selectStoredRenderer();
    // One default of a page into its control (or the store, for members).
    void applyDefault(const kvl::pagedefaults::Default& d);
    // The skin list of the Skins page, with the skin in use selected.
    void listSkins();
    // Writes [Interface] Skin and every setting, starts the player again with "RELOAD" and, when
    // that worked, closes the main window.
    void restartWithSkin(const QString& skin);
    // The stored skin applied at start-up.
    void applyStoredSkin();
    QStringList associationMasks() const;

    // The controls and pages by name, filled as they are made: a row finds its control here, not
    // by a search through the window's tree.
    std::unordered_map<std::string_view, QWidget*> controls_;

    // What each option's control holds, or would hold while the pages are not made.
    std::array<QString, kvl::kOptionCount> kept_;
    QStringList rendererNames_;  // the renderers listed, the rows of ListBox1
    QStringList outputDevices_;  // the audio engine's devices, the lines of ComboBox12
    QString bufferText_;         // the buffer length last shown while the engine was on

    QPointer<QMessageBox> batteryWarning_;  // one warning box, reused while it shows

    kvl::Options& options_;
    bool loading_ = false;  // the store reads the file; the controls get the values after
    bool destroyed_ = false;
    bool hintsOn_ = true;
    bool renderersListed_ = false;
    bool languageApplied_ = false;  // the first application reads the list selections again
    bool pagesMade_ = false;        // the window's frame, with at least one page
    std::array<bool, kvl::optiontable::kPages.size()> pageMade_{};
    bool makingPages_ = false;  // the new controls take the kept values

private:
    kvl::PlayerContext& ctx_;
};
