/*
 * Builds the settings window from the option table and keeps its controls, the options store and
 * the settings file in step. The constructor loads the file before any page exists; until a page
 * is first shown, the values of its controls live in kept_, and makePage then builds the controls
 * and moves the values in. Changes run both ways: a control's signal goes through takeFromControl
 * into the store, and the store's changed signal comes back through showOption, which stops once
 * both sides agree. Handlers read values with shown(), so they work with or without their control.
 * FormDestroy saves the store once and then shuts the way between controls and store.
 */
#include "player/settings/Settings.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QDesktopServices>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QSignalBlocker>
#include <QSlider>
#include <QSpinBox>
#include <QTabBar>
#include <QTabWidget>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QTreeView>
#include <QTreeWidget>
#include <QUrl>
#include <QVBoxLayout>
#include <algorithm>
#include <limits>
#include <map>

#include "platform/core/Paths.h"
#include "platform/core/TextFile.h"
#include "platform/dialogs/MainWindow.h"
#include "platform/dialogs/MessageBox.h"
#include "platform/ini/IniFile.h"
#include "platform/power/ProcessPriority.h"
#include "platform/power/ScreenSaver.h"
#include "platform/shell/DesktopEntries.h"
#include "platform/shell/LauncherEntry.h"
#include "platform/shell/Programs.h"
#include "platform/video/VideoPipeline.h"
#include "player/core/BatteryWarning.h"
#include "player/core/DvdLanguages.h"
#include "player/core/LanguageFile.h"
#include "player/core/OpenFileTypes.h"
#include "player/core/PictureFile.h"
#include "player/core/PlayerContext.h"
#include "player/core/Playercore.h"
#include "player/core/SettingsConversions.h"
#include "player/core/Skin.h"
#include "player/core/Transport.h"
#include "player/core/WinampPlugins.h"
#include "player/settings/Language.h"
#include "player/settings/LanguageKeys.h"
#include "player/settings/SplashScreen.h"

// The window keeps its slot among the auto-created windows current itself: set while it exists
// (windows made on their own, as tests make them, are reached through it) and emptied when it goes.
TForm3* Form3 = nullptr;

using kvl::OptionId;
using kvl::OptionsFile;
using kvl::optiontable::Kind;
using kvl::optiontable::Option;
using kvl::optiontable::Widget;
namespace rules = kvl::settings;

namespace kvl {

namespace {

// Blends channel by channel: a share of 0 gives a, 1 gives b, and 0.25 moves a channel at 0.2 a
// quarter of the way to 0.6, to 0.3. Alpha is not carried over, so the result is opaque.
QColor mixed(const QColor& a, const QColor& b, double share) {
    return QColor::fromRgbF(a.redF() * (1 - share) + b.redF() * share,
                            a.greenF() * (1 - share) + b.greenF() * share,
                            a.blueF() * (1 - share) + b.blueF() * share);
}

// The colours a style sheet gives to the kinds of widgets the system colours stand for, as the
// style sheet's style puts them into a widget's palette when it polishes it.
QPalette paletteOfStyleSheet(const QPalette& desktop) {
    // These probes are never shown. They have to be made after the new style sheet is set on the
    // application, because their palettes are read as that sheet leaves them.
    QWidget window;
    QTreeView view;
    QPushButton button;
    QToolBar bar;
    for (QWidget* w : {&window, static_cast<QWidget*>(&view), static_cast<QWidget*>(&button),
                       static_cast<QWidget*>(&bar)}) {
        // Polishing normally waits until a widget is first shown; without this call the palettes
        // read below would not yet carry the sheet's colours.
        w->ensurePolished();
    }
    // Starting from the desktop's palette leaves the roles that are not set below as the desktop
    // has them.
    QPalette p = desktop;
    const auto take = [&](QPalette::ColorRole role, const QWidget& from) {
        // The active brush is written to all colour groups, so inactive and disabled widgets get
        // the same colour for this role.
        p.setBrush(QPalette::All, role, from.palette().brush(QPalette::Active, role));
    };
    for (QPalette::ColorRole role :
         {QPalette::Window, QPalette::WindowText, QPalette::Highlight, QPalette::HighlightedText})
        take(role, window);
    for (QPalette::ColorRole role : {QPalette::Base, QPalette::Text}) take(role, view);
    for (QPalette::ColorRole role : {QPalette::Button, QPalette::ButtonText}) take(role, button);
    // Three-dimensional light (the control bar's colour) is the skin's colour for bars.
    p.setBrush(QPalette::All, QPalette::Light,
               bar.palette().brush(QPalette::Active, QPalette::Window));
    // An inactive caption's gradient (the playing row) is the skin's list background tinted
    // towards its selection colour; the hot-tracked colour (the seek bar's fill) is its selection
    // colour.
    p.setColor(QPalette::All, QPalette::AlternateBase,
               mixed(p.color(QPalette::Active, QPalette::Base),
                     p.color(QPalette::Active, QPalette::Highlight), 0.25));
    p.setColor(QPalette::All, QPalette::Link, p.color(QPalette::Active, QPalette::Highlight));
    return p;
}

}  // namespace

// The order matters: the sheet is set first, then the palette is worked out from widgets polished
// with it. An empty sheet puts the desktop's palette back.
void applySkinStyleSheet(const QString& styleSheet) {
    // Filled at the first call, before this function has changed the palette, and kept for the
    // whole run. Read again later, it would give a skin's colours instead of the desktop's.
    static const QPalette desktop = QApplication::palette();
    qApp->setStyleSheet(styleSheet);
    QApplication::setPalette(styleSheet.isEmpty() ? desktop : paletteOfStyleSheet(desktop));
}

}  // namespace kvl

namespace {

QString S(const char* text) {
    return QString::fromUtf8(text);
}

// Text that does not parse as an integer, an empty one included, gives def. Lists pass -1 as def
// so that no number means no chosen line; for a check box the usual 0 means off.
qint64 toNumber(const QString& text, qint64 def = 0) {
    qint64 v = def;
    return kvl::IniFile::parseInteger(text, &v) ? v : def;
}

// Fills the set of outside calls that TForm3::services() hands out by mutable reference, so a
// caller can swap single entries. videoItemOpen is not set here; Timer1Timer asks the transport
// when that entry is empty.
TForm3::Services makeServices() {
    TForm3::Services s;
    s.audioRenderers = [] { return kvl::VideoPipeline::audioRenderers(); };
    s.chooseColor = [](QWidget* owner, const QColor& initial) -> std::optional<QColor> {
        const QColor c = QColorDialog::getColor(initial, owner);
        // A cancelled colour dialog returns an invalid colour. It becomes an empty optional, so
        // that callers leave the old colour alone.
        return c.isValid() ? std::optional<QColor>(c) : std::nullopt;
    };
    s.chooseFont = [](QWidget* owner, const QFont& initial) -> std::optional<QFont> {
        bool ok = false;
        const QFont f = QFontDialog::getFont(&ok, initial, owner);
        // After Cancel the dialog still returns a font, so only ok tells whether the user chose
        // one.
        return ok ? std::optional<QFont>(f) : std::nullopt;
    };
    s.chooseFile = [](QWidget* owner, const QString& filter) {
        // Cancel gives an empty string here and in the folder dialog below; callers test for that
        // before they change anything.
        return QFileDialog::getOpenFileName(owner, QString(), QString(), filter);
    };
    s.chooseFolder = [](QWidget* owner, const QString& start) {
        return QFileDialog::getExistingDirectory(owner, QString(), start);
    };
    s.openDocument = [](const QString& path) {
        QDesktopServices::openUrl(QUrl::fromLocalFile(path));
    };
    s.startProgram = [](const QString& program, const QStringList& arguments) {
        return kvl::shell::startProgram(program, arguments);
    };
    s.applyStyleSheet = [](const QString& sheet) { kvl::applySkinStyleSheet(sheet); };
    s.powerStatus = [] { return kvl::power::readPowerStatus(); };
    return s;
}

// The window's fixed size: the pages fit without scrolling in the desktop's usual fonts.
constexpr int kWindowWidth = 850;
constexpr int kWindowHeight = 680;

// Where a control goes on its page: a group box, or a run of controls without a group.
struct Block {
    // The group box itself, or a plain widget that holds a run of loose controls. It is a child of
    // the page's content, which owns it.
    QWidget* box = nullptr;
    QVBoxLayout* layout = nullptr;
    // The line the last control went into, so that a control standing beside it can join. Null
    // until the block has its first line; such a control then starts a line of its own.
    QHBoxLayout* lastRow = nullptr;
};

// Buttons and labels that stand beside the control before them.
bool besidePrevious(const Option& row) {
    // The captions compared are the table's, not translated ones, so a language change does not
    // move a button. Changing one of these captions in the table does change the layout.
    if (row.widget == Widget::Button) {
        const std::string_view c = row.caption;
        return c == "..." || c == "D" || c == "C" || c == "Add";
    }
    const std::string_view n = row.name;
    return n == "StaticText1" || n == "Label14" || n == "StaticText4" || n == "Label30";
}

// True for controls that cannot show a caption themselves and whose row has one. Swatches are left
// out because buildPage puts their label after them; check boxes and buttons carry their own text.
bool hasCaptionLabel(const Option& row) {
    switch (row.widget) {
        case Widget::UpDown:
        case Widget::TrackBar:
        case Widget::ComboBox:
        case Widget::Edit:
        case Widget::ReadOnlyEdit:
            return row.caption[0] != '\0';
        default:
            return false;
    }
}

// The font a font sample starts with.
QFont designSampleFont() {
    // Also used by keepDesignValues, so that the kept name, size and style match what a sample
    // holds when it is made.
    QFont f(QStringLiteral("Segoe UI"));
    f.setPointSize(8);
    return f;
}

// Makes one control with its start value but leaves object name, place and connections to
// buildPage and the bind steps. keepDesignValues works out the same start values without a widget,
// so a change to a start value here has to be made there too. Member rows give nullptr; buildPage
// skips them before calling.
QWidget* makeControl(const Option& row, QWidget* parent) {
    const QString caption = S(row.caption);
    // The design value wins, then the default, then an empty text, which the number fields read as
    // 0 and the lists as -1.
    const QString design = S(row.design ? row.design : row.def ? row.def : "");
    switch (row.widget) {
        case Widget::CheckBox: {
            auto* c = new QCheckBox(caption, parent);
            // A row without a section is not in the settings file; its box starts from def, while
            // a stored one starts from the design value.
            c->setChecked(toNumber(row.section ? design : S(row.def)) != 0);
            return c;
        }
        case Widget::RadioButton: {
            auto* c = new QRadioButton(caption, parent);
            c->setChecked(toNumber(S(row.def)) != 0);
            return c;
        }
        case Widget::UpDown: {
            auto* c = new QSpinBox(parent);
            // The range goes in before the value: a new spin box ends at 99, so a start value of
            // 500 set first would be cut to 99. The slider below needs the same order.
            c->setRange(row.min, row.max);
            c->setValue(static_cast<int>(toNumber(design)));
            c->setMinimumWidth(64);
            if (row.buddy) {
                // The spin box's inner line edit takes the buddy's name, and buildPage registers
                // it under that name too, so both names lead to a widget.
                if (auto* edit = c->findChild<QLineEdit*>()) edit->setObjectName(S(row.buddy));
            }
            return c;
        }
        case Widget::TrackBar: {
            auto* c = new QSlider(Qt::Horizontal, parent);
            c->setRange(row.min, row.max);
            c->setValue(static_cast<int>(toNumber(design)));
            c->setMinimumWidth(140);
            return c;
        }
        case Widget::ComboBox: {
            auto* c = new QComboBox(parent);
            if (row.items) c->addItems(S(row.items).split(QLatin1Char('|')));
            // An index with no line, or a list that has no lines yet, leaves the box without a
            // choice (-1). keepDesignValues copies this.
            c->setCurrentIndex(static_cast<int>(toNumber(design, -1)));
            return c;
        }
        case Widget::RadioGroup: {
            auto* c = new kvl::RadioGroup(caption, parent);
            c->setItems(S(row.items).split(QLatin1Char('|')));
            c->setItemIndex(static_cast<int>(toNumber(design, -1)));
            return c;
        }
        case Widget::Swatch: {
            auto* c = new kvl::ColorSwatch(parent);
            c->setColorValue(static_cast<qint32>(toNumber(design)));
            return c;
        }
        case Widget::FontSample: {
            auto* c = new kvl::FontSample(caption, parent);
            c->setSampleFont(designSampleFont());
            return c;
        }
        case Widget::Edit:
        case Widget::ReadOnlyEdit: {
            auto* c = new QLineEdit(design, parent);
            c->setReadOnly(row.widget == Widget::ReadOnlyEdit);
            return c;
        }
        case Widget::ListBox: {
            auto* c = new QListWidget(parent);
            c->setMinimumHeight(90);
            return c;
        }
        case Widget::ListView: {
            auto* c = new QTreeWidget(parent);
            c->setHeaderLabels(
                {QStringLiteral("Action"), QStringLiteral("Key"), QStringLiteral("Global")});
            c->setRootIsDecorated(false);
            c->setAllColumnsShowFocus(true);
            c->setColumnWidth(0, 350);
            c->setColumnWidth(1, 100);
            for (int i = 0; i < kvl::optiontable::kHotkeyCount; ++i) {
                // The item adds itself to the tree, which owns it. Its row number is the hot-key
                // action's number; the code that reads and writes keys by row depends on this
                // order.
                new QTreeWidgetItem(c, {S(kvl::optiontable::kHotkeyActions[static_cast<size_t>(i)]),
                                        kvl::OptionsFile::hotkeyDefault(), QStringLiteral("no")});
            }
            return c;
        }
        case Widget::Label:
            return new QLabel(caption, parent);
        case Widget::Button: {
            auto* c = new QPushButton(caption, parent);
            // Buttons that join a control's line are narrow: 26 pixels for one character such as
            // "D", 48 for "..." or "Add".
            if (besidePrevious(row)) c->setFixedWidth(caption.size() > 1 ? 48 : 26);
            return c;
        }
        case Widget::Member:
            break;
    }
    return nullptr;
}

// The handlers that run when a control's value changes, whether the control is made or not. The
// boxes whose setting another window applies have none: that window follows the store.
struct ValueHandler {
    const char* control;
    void (TForm3::*handler)();
};
// Used in two ways: connectHandlers connects these to controls on a made page, and keepValue calls
// them directly while the control does not exist. A handler must therefore read its value through
// shown() and check the widgets it touches for null. The names must match the option table's
// exactly; one that matches nothing is passed over silently.
constexpr ValueHandler kValueHandlers[] = {
    {"CheckBox7", &TForm3::CheckBox7Click},       {"CheckBox22", &TForm3::CheckBox22Click},
    {"UseBASS", &TForm3::UseBASSClick},           {"CheckBox85", &TForm3::CheckBox85Click},
    {"CheckBox44", &TForm3::CheckBox44Click},     {"CheckBox32", &TForm3::CheckBox32Click},
    {"CheckBox17", &TForm3::CheckBox17Click},     {"CheckBox62", &TForm3::CheckBox62Click},
    {"CheckBox78", &TForm3::CheckBox78Click},     {"CheckBox65", &TForm3::CheckBox65Click},
    {"CheckBox41", &TForm3::CheckBox41Click},     {"TrackBar1", &TForm3::TrackBar1Change},
    {"TrackBar5", &TForm3::TrackBar5Change},      {"TrackBar3", &TForm3::TrackBar3Change},
    {"TrackBar4", &TForm3::TrackBar4Change},      {"TrackBar8", &TForm3::TrackBar8Change},
    {"RadioGroup4", &TForm3::RadioGroup4Click},   {"RadioGroup5", &TForm3::RadioGroup5Click},
    {"RadioButton1", &TForm3::RadioButton1Click},
};

// Tells which kinds keep a value in kept_ before they are made. For the others, such as labels,
// buttons, lists and members, valueOf goes to the store.
bool holdsValue(Widget w) {
    switch (w) {
        case Widget::CheckBox:
        case Widget::RadioButton:
        case Widget::UpDown:
        case Widget::TrackBar:
        case Widget::ComboBox:
        case Widget::RadioGroup:
        case Widget::Swatch:
        case Widget::FontSample:
        case Widget::Edit:
        case Widget::ReadOnlyEdit:
            return true;
        default:
            return false;
    }
}

// "A|B|C" gives 3 and a row without items gives 0. Because of how split works, an empty items text
// would count as one line.
int lineCount(const Option& row) {
    return row.items ? static_cast<int>(S(row.items).split(QLatin1Char('|')).size()) : 0;
}

}  // namespace

// Built at the first call and shared by all windows. The reference is not const, so an entry
// replaced here takes effect at the next use.
TForm3::Services& TForm3::services() {
    static Services s = makeServices();
    return s;
}

// Makes no page. The tray icons, the design values, the connections and both timers have to be in
// place before FormCreate, because loading the settings already runs handlers that use them.
TForm3::TForm3(kvl::PlayerContext& context, QWidget* parent)
    : QWidget(parent, Qt::Dialog | Qt::WindowStaysOnTopHint),
      options_(context.options()),
      ctx_(context) {
    Form3 = this;
    setObjectName(QStringLiteral("Form3"));
    setWindowTitle(QStringLiteral("Settings"));
    // No language has been applied to a new window: every message is "-" until one is.
    for (int i = 0; i < kvl::Options::kMessageCount; ++i)
        options_.setMessage(i, QStringLiteral("-"));
    setFixedSize(kWindowWidth, kWindowHeight);
    // Comes before the settings load: the tray option's highest index is the icon count less one,
    // so with no icons there would be no index to clamp a stored value to.
    buildTrayIcons();
    keepDesignValues();
    connect(&options_, &kvl::Options::changed, this, &TForm3::showOption);
    connect(&options_, &kvl::Options::hotkeyChanged, this, [this](int action) {
        // The key list exists only once its page is made. Until then the change stays in the
        // store, and showHotkeysAndDependents fills the column later.
        if (QTreeWidgetItem* item = ListView1 ? ListView1->topLevelItem(action) : nullptr)
            item->setText(1, options_.hotkey(action));
    });
    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    // The battery check, every four seconds. It is not started here; CheckBox41Click starts and
    // stops it with the power manager option.
    Timer1->setInterval(4000);
    connect(Timer1, &QTimer::timeout, this, &TForm3::Timer1Timer);
    Timer2 = new QTimer(this);
    Timer2->setObjectName(QStringLiteral("Timer2"));
    Timer2->setInterval(200);
    connect(Timer2, &QTimer::timeout, this, &TForm3::Timer2Timer);
    // Installed on the application, so eventFilter sees the events of objects in other windows
    // too, which is how hints can be switched off everywhere. The destructor takes it off again.
    qApp->installEventFilter(this);
    FormCreate();
}

// Covers every way of showing the window that ends in setVisible. Before the frame exists there is
// no current page, so the first page is made.
void TForm3::setVisible(bool visible) {
    // The page that shows is made before the window first shows, so that it shows with it.
    if (visible) makePage(PageControl1 ? PageControl1->currentIndex() : 0);
    QWidget::setVisible(visible);
}

// Makes all pages at once instead of on demand; pages that exist already are left as they are.
void TForm3::makePages() {
    for (int page = 0; page < static_cast<int>(kvl::optiontable::kPages.size()); ++page)
        makePage(page);
}

// Builds one page on first demand and does nothing for a page already made or an index out of
// range, such as the -1 of an empty tab widget. The order inside counts: controls are built, bound
// to the members, filled with lists and texts, connected, and only then given their kept values.
void TForm3::makePage(int page) {
    if (page < 0 || page >= static_cast<int>(kvl::optiontable::kPages.size())) return;
    if (!pagesMade_) {
        pagesMade_ = true;
        buildFrame();
    }
    if (pageMade_[static_cast<size_t>(page)]) return;
    // Marked before the work starts, so that a call that comes back here while the page is being
    // built returns at once.
    pageMade_[static_cast<size_t>(page)] = true;
    QWidget* sheet = buildPage(page);
    // Fills in the member pointers of this page's controls; those of pages not made yet stay null.
    bindControls();
    // True only for a control that exists and stands on this page. Members of earlier pages are
    // non-null too, and without this test their controls would be set up and connected a second
    // time.
    const auto made = [sheet](const QWidget* w) { return w && sheet->isAncestorOf(w); };
    setUpControls(made);
    // What was filled while the page was not made.
    if (made(TrackBar5)) TrackBar5->setMaximum(static_cast<int>(ImageList1.size()) - 1);
    if (made(ListBox1)) {
        ListBox1->addItems(rendererNames_);
        // Separates a list that has not been asked for yet from one that came back empty; only in
        // the first case is there no index to show.
        if (renderersListed_) {
            ListBox1->setCurrentRow(AudioRendererIndex);
            if (!rendererNames_.isEmpty())
                StaticText2->setText(rendererNames_.value(AudioRendererIndex));
        }
    }
    if (made(ComboBox12)) {
        ComboBox12->addItems(outputDevices_);
        // Adding lines to an empty combo box selects the first one. That is undone here, and
        // showKeptValues puts in the real choice at the end.
        ComboBox12->setCurrentIndex(-1);
    }
    if (made(ListBox2)) ListBox2->addItems(ctx_.winampPlugins().dspNames());
    if (made(ListBox5)) showGeneralPlugins();
    if (made(StaticText3)) StaticText3->setText(rules::playedTimeText(options_.playedTimeMs()));
    if (made(ListBox4)) listSkins();
    // The current language's texts, before the lists' lines are chosen.
    if (languageApplied_) {
        // Once a language has been applied, a page made later starts with the table's captions, so
        // the texts are read and applied again for this window.
        kvl::language::applyKeys(
            this, kvl::language::settingsWindowKeys(),
            kvl::language::File(kvl::language::folder(), options_.languageFile()));
        if (made(ComboBox10)) fillLanguageList();
    }
    // The store's side of a control is connected before the control's handler, so that a handler
    // and whatever it calls find the store already changed.
    bindOptions(page);
    connectHandlers(made);
    if (made(ListView1)) connectHotkeyEditor();
    showKeptValues(page);
}

// Moves the kept values into the new controls with the handlers already connected. While
// makingPages_ is set, takeFromControl writes nothing and handlers with effects outside the window
// return early, so only labels and enabled states follow.
void TForm3::showKeptValues(int page) {
    makingPages_ = true;
    std::vector<bool> shownOnce(kvl::kOptionCount, false);
    for (const Option& row : kvl::optiontable::kOptions) {
        if (row.id == OptionId::None || row.widget == Widget::Member || row.page != page) continue;
        const auto i = static_cast<size_t>(row.id);
        // Several rows may share an option under different keys; the control belongs to the first,
        // so the later ones are passed over.
        if (shownOnce[i]) continue;
        shownOnce[i] = true;
        showValue(row, kept_[i]);
    }
    showHotkeysAndDependents();
    // Setting the slider does not refresh this label while the engine is off, so the length last
    // applied is put back. If none has been applied yet, the label keeps its text.
    if (Label30 && !bufferText_.isEmpty()) Label30->setText(bufferText_);
    makingPages_ = false;
}

// Saves first, while the controls still exist. If FormDestroy has already run, this call does
// nothing more.
TForm3::~TForm3() {
    FormDestroy();
    // The application object may be gone before the window is.
    if (qApp) qApp->removeEventFilter(this);
    // Cleared only if the slot still holds this window, since a window made later may have taken
    // it over.
    if (Form3 == this) Form3 = nullptr;
}

// Makes the tab strip, one empty scroll area per page and the three buttons. The scroll areas go
// into controls_ under their page names, where buildPage later finds the one it has to fill.
void TForm3::buildFrame() {
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(6, 6, 6, 6);
    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    // The pages' tabs stand in two rows above the pages, as a multi-line page control shows them.
    PageControl1->tabBar()->hide();
    auto* strip = new QWidget(this);
    auto* rows = new QGridLayout(strip);
    rows->setContentsMargins(0, 0, 0, 0);
    rows->setSpacing(2);
    // Half of the pages, rounded up: with 11 pages the first row gets 6 and the second 5, and page
    // 7 lands in row 1, column 1.
    const int perRow = static_cast<int>(kvl::optiontable::kPages.size() + 1) / 2;
    std::vector<QToolButton*> pageButtons;
    for (int p = 0; p < static_cast<int>(kvl::optiontable::kPages.size()); ++p) {
        auto* tab = new QToolButton(strip);
        pageButtons.push_back(tab);
        tab->setText(S(kvl::optiontable::kPages[static_cast<size_t>(p)].caption));
        tab->setCheckable(true);
        // Checking one button unchecks its siblings, so the code below only has to check the
        // button of the page that shows.
        tab->setAutoExclusive(true);
        tab->setChecked(p == 0);
        tab->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        rows->addWidget(tab, p / perRow, p % perRow);
        // A click picks the page, and the page change checks the button. Checking from code emits
        // no clicked signal, so the two connections do not chase each other.
        connect(tab, &QToolButton::clicked, PageControl1,
                [this, p] { PageControl1->setCurrentIndex(p); });
        connect(PageControl1, &QTabWidget::currentChanged, tab, [tab, p](int current) {
            if (current == p) tab->setChecked(true);
        });
    }
    outer->addWidget(strip);
    outer->addWidget(PageControl1);
    for (size_t p = 0; p < kvl::optiontable::kPages.size(); ++p) {
        auto* scroll = new QScrollArea;
        scroll->setObjectName(S(kvl::optiontable::kPages[p].name));
        controls_.emplace(kvl::optiontable::kPages[p].name, scroll);
        scroll->setWidgetResizable(true);
        scroll->setFrameShape(QFrame::NoFrame);
        // Adding the first tab makes it current and emits currentChanged. makePage is connected
        // only after this loop, so filling the tab widget builds no page.
        PageControl1->addTab(scroll, S(kvl::optiontable::kPages[p].caption));
        // A translated page caption reaches its button too.
        connect(scroll, &QWidget::windowTitleChanged, pageButtons[p], &QToolButton::setText);
    }
    // A page is made when it is first shown, before whatever else follows the choice.
    connect(PageControl1, &QTabWidget::currentChanged, this, &TForm3::makePage);
    // Slots run in the order they were connected, so makePage has already built the page here.
    // TabSheet16Show needs that, because it fills the page's combo boxes without checking them for
    // null.
    connect(PageControl1, &QTabWidget::currentChanged, this, [this](int page) {
        if (PageControl1->widget(page) == TabSheet16()) TabSheet16Show();
    });

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    Button2 = new QPushButton(QStringLiteral("Reset"), this);
    Button2->setObjectName(QStringLiteral("Button2"));
    Button4 = new QPushButton(QStringLiteral("Reset All"), this);
    Button4->setObjectName(QStringLiteral("Button4"));
    Button1 = new QPushButton(QStringLiteral("OK"), this);
    Button1->setObjectName(QStringLiteral("Button1"));
    buttons->addWidget(Button2);
    buttons->addWidget(Button4);
    buttons->addWidget(Button1);
    outer->addLayout(buttons);
    connect(Button1, &QPushButton::clicked, this, &TForm3::Button1Click);
    connect(Button2, &QPushButton::clicked, this, &TForm3::Button2Click);
    connect(Button4, &QPushButton::clicked, this, &TForm3::Button4Click);
}

// Walks the option table in order, makes the controls of page p and puts them into blocks, then
// spreads the blocks over two columns. The scroll area it returns is what makePage uses to tell
// which controls are on this page.
QWidget* TForm3::buildPage(int p) {
    struct PageParts {
        QWidget* content = nullptr;
        QVBoxLayout* wide = nullptr;  // controls as wide as the page (the hot-key list)
        std::array<QVBoxLayout*, 2> columns{};
        std::vector<QWidget*> blocks;  // group boxes and runs of loose controls, in table order
        std::map<std::string, Block> groups;
        Block* loose = nullptr;  // the current run of controls without a group
        std::vector<std::unique_ptr<Block>> looseBlocks;
    };
    PageParts page;
    auto* content = new QWidget;
    auto* pageLayout = new QVBoxLayout(content);
    pageLayout->setContentsMargins(6, 6, 6, 6);
    page.wide = new QVBoxLayout;
    // The stretch gives the page's spare height to this part, so the hot-key list grows while the
    // columns below keep their natural height.
    pageLayout->addLayout(page.wide, 1);
    auto* columns = new QHBoxLayout;
    pageLayout->addLayout(columns);
    for (size_t c = 0; c < 2; ++c) {
        page.columns[c] = new QVBoxLayout;
        columns->addLayout(page.columns[c]);
    }
    columns->addStretch(1);
    page.content = content;

    for (const Option& row : kvl::optiontable::kOptions) {
        if (row.page != p || row.widget == Widget::Member) continue;
        if (controls_.count(row.name)) continue;  // a control stored under two keys
        QWidget* control = makeControl(row, page.content);
        control->setObjectName(S(row.name));
        controls_.emplace(row.name, control);
        if (row.buddy) controls_.emplace(row.buddy, control->findChild<QLineEdit*>());
        if (row.widget == Widget::ListView) {
            page.wide->addWidget(control, 1);
            continue;
        }
        // Such a group stands as a block by itself and ends the current run of loose controls, so
        // loose controls after it start a new block below it.
        if (row.widget == Widget::RadioGroup && row.group[0] == '\0') {  // a box of its own
            page.blocks.push_back(control);
            page.loose = nullptr;
            continue;
        }
        Block* block = nullptr;
        if (row.group[0] != '\0') {
            // Looked up by caption, so rows of one group share a box even when they are not next
            // to each other in the table. A null box marks the first use. The map belongs to this
            // page, so the same caption on another page makes a separate box.
            Block& b = page.groups[row.group];
            if (!b.box) {
                b.box = new QGroupBox(S(row.group), page.content);
                if (const char* name = kvl::language::settingsGroupName(row.page, row.group))
                    b.box->setObjectName(S(name));
                b.layout = new QVBoxLayout(b.box);
                b.layout->setSpacing(3);
                page.blocks.push_back(b.box);
            }
            block = &b;
            page.loose = nullptr;
        } else {
            if (!page.loose) {
                // Each block is allocated on its own, so the pointer in page.loose stays valid
                // when this vector grows.
                page.looseBlocks.push_back(std::make_unique<Block>());
                Block& b = *page.looseBlocks.back();
                b.box = new QWidget(page.content);
                b.layout = new QVBoxLayout(b.box);
                b.layout->setContentsMargins(0, 0, 0, 0);
                b.layout->setSpacing(3);
                page.blocks.push_back(b.box);
                page.loose = &b;
            }
            block = page.loose;
        }
        // If the block has no line yet, the control falls through and gets one like any other.
        if (besidePrevious(row) && block->lastRow) {
            // Before the row's closing stretch, so that it stands right beside its control.
            QHBoxLayout* last = block->lastRow;
            // A line of spin box and closing stretch has two items, so a button goes in at 1,
            // between them. A line whose control takes the spare width has no stretch, and the
            // button goes at its end.
            const int at = last->count() > 0 && last->itemAt(last->count() - 1)->spacerItem()
                               ? last->count() - 1
                               : last->count();
            last->insertWidget(at, control);
            continue;
        }
        auto* line = new QHBoxLayout;
        line->setSpacing(4);
        if (hasCaptionLabel(row)) line->addWidget(captionLabel(row, page.content));
        // These controls take the line's spare width. The others are followed by a stretch, which
        // keeps them at the left at their own size.
        const bool grows = row.widget == Widget::Edit || row.widget == Widget::ReadOnlyEdit ||
                           row.widget == Widget::TrackBar || row.widget == Widget::ListBox;
        line->addWidget(control, grows ? 1 : 0);
        if (row.widget == Widget::Swatch) line->addWidget(captionLabel(row, page.content), 1);
        if (!grows) line->addStretch(1);
        block->layout->addLayout(line);
        block->lastRow = line;
    }

    // The blocks of a page fill the first column and go on in the second, split where the two
    // columns fit side by side and their heights differ least; one column when nothing fits.
    constexpr int kPageWidth = kWindowWidth - 36;
    {
        // k is the number of blocks in the first column, and the split whose taller column is
        // shortest wins. Heights of 100, 200 and 150 give 450, 350, 300 and 450 for k from 0 to 3,
        // so two blocks go left and one right. On a tie the smaller k stays.
        const auto n = page.blocks.size();
        size_t best = n;
        int bestHeight = std::numeric_limits<int>::max();
        for (size_t k = 0; k <= n; ++k) {
            int width0 = 0, width1 = 0, height0 = 0, height1 = 0;
            for (size_t i = 0; i < n; ++i) {
                const QSize hint = page.blocks[i]->sizeHint();
                (i < k ? width0 : width1) = std::max(i < k ? width0 : width1, hint.width());
                (i < k ? height0 : height1) += hint.height();
            }
            // A split that is too wide, with 12 pixels allowed between the columns, is skipped. k
            // == n is exempt, so there is a result even when no split fits.
            if (width0 + width1 + 12 > kPageWidth && k != n) continue;
            if (std::max(height0, height1) < bestHeight) {
                bestHeight = std::max(height0, height1);
                best = k;
            }
        }
        for (size_t i = 0; i < n; ++i) page.columns[i < best ? 0 : 1]->addWidget(page.blocks[i]);
        for (QVBoxLayout* c : page.columns) c->addStretch(1);
    }

    auto* scroll = static_cast<QScrollArea*>(
        controlNamed(kvl::optiontable::kPages[static_cast<size_t>(p)].name));
    // The scroll area takes ownership of the content. Its layout is complete by now, which the
    // scroll area needs in order to size it.
    scroll->setWidget(content);
    // A widget put into a scroll area that is already visible stays hidden until it is shown
    // explicitly, as happens when a page is made on a tab change.
    content->show();
    return scroll;
}

// Points each member from the KVL_SETTINGS lists at the control of the same name; for CheckBox7
// the macro yields CheckBox7 = qobject_cast<QCheckBox*>(controlNamed("CheckBox7")). A control not
// made yet, or one of another type, gives null. It runs after each page, and members already set
// just get the same pointer again.
void TForm3::bindControls() {
#define KVL_BIND(type, name) name = qobject_cast<type*>(controlNamed(#name));
#define KVL_B_CHECKBOX(name) KVL_BIND(QCheckBox, name)
#define KVL_B_RADIOBUTTON(name) KVL_BIND(QRadioButton, name)
#define KVL_B_UPDOWN(name) KVL_BIND(QSpinBox, name)
#define KVL_B_TRACKBAR(name) KVL_BIND(QSlider, name)
#define KVL_B_COMBOBOX(name) KVL_BIND(QComboBox, name)
#define KVL_B_RADIOGROUP(name) KVL_BIND(kvl::RadioGroup, name)
#define KVL_B_SWATCH(name) KVL_BIND(kvl::ColorSwatch, name)
#define KVL_B_FONTSAMPLE(name) KVL_BIND(kvl::FontSample, name)
#define KVL_B_EDIT(name) KVL_BIND(QLineEdit, name)
#define KVL_B_LISTBOX(name) KVL_BIND(QListWidget, name)
#define KVL_B_LISTVIEW(name) KVL_BIND(QTreeWidget, name)
#define KVL_B_LABEL(name) KVL_BIND(QLabel, name)
#define KVL_B_BUTTON(name) KVL_BIND(QPushButton, name)
    KVL_SETTINGS_CHECKBOX(KVL_B_CHECKBOX)
    KVL_SETTINGS_RADIOBUTTON(KVL_B_RADIOBUTTON)
    KVL_SETTINGS_UPDOWN(KVL_B_UPDOWN)
    KVL_SETTINGS_TRACKBAR(KVL_B_TRACKBAR)
    KVL_SETTINGS_COMBOBOX(KVL_B_COMBOBOX)
    KVL_SETTINGS_RADIOGROUP(KVL_B_RADIOGROUP)
    KVL_SETTINGS_SWATCH(KVL_B_SWATCH)
    KVL_SETTINGS_FONTSAMPLE(KVL_B_FONTSAMPLE)
    KVL_SETTINGS_EDIT(KVL_B_EDIT)
    KVL_SETTINGS_LISTBOX(KVL_B_LISTBOX)
    KVL_SETTINGS_LISTVIEW(KVL_B_LISTVIEW)
    KVL_SETTINGS_LABEL(KVL_B_LABEL)
    KVL_SETTINGS_BUTTON(KVL_B_BUTTON)
#undef KVL_BIND
}

// Touches only controls of the page just made. Run over all of them, it would disable again what
// handlers have enabled on earlier pages in the meantime.
void TForm3::setUpControls(const std::function<bool(const QWidget*)>& made) {
    // Controls the window's design starts disabled.
    for (QWidget* w : std::initializer_list<QWidget*>{
             Button19, Button20, Button11, Button33, CheckBox71, Edit13, Edit14, Button29,
             CheckBox18, CheckBox42, TrackBar8, Label34, RadioGroup7}) {
        if (made(w)) w->setEnabled(false);
    }
    if (made(ListView1)) {
        ListView1->setSelectionMode(QAbstractItemView::SingleSelection);
        ListView1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    }
    if (made(Image1)) {
        Image1->setFixedSize(36, 36);
        Image1->setAlignment(Qt::AlignCenter);
    }
    // A start text only; makePage replaces it with the stored played time right after this method.
    if (made(StaticText3)) StaticText3->setText(QStringLiteral("0 00:00:00"));
    if (made(StaticText5)) StaticText5->setText(QStringLiteral("3%"));
}

// The number of icons matters elsewhere: six built-in ones have the indices 0 to 5, and a custom
// icon is appended as index 6, making seven.
void TForm3::buildTrayIcons() {
    // Six tray icons of our own: a round badge with a play mark in six colours.
    static constexpr std::array<QRgb, 6> kColours = {0xff2e7d32, 0xff1565c0, 0xffc62828,
                                                     0xff6a1b9a, 0xffef6c00, 0xff37474f};
    for (QRgb rgb : kColours) {
        QPixmap pm(32, 32);
        pm.fill(Qt::transparent);
        QPainter p(&pm);
        p.setRenderHint(QPainter::Antialiasing);
        p.setBrush(QColor(rgb));
        p.setPen(Qt::NoPen);
        p.drawEllipse(2, 2, 28, 28);
        QPainterPath play;
        play.moveTo(12, 9);
        play.lineTo(24, 16);
        play.lineTo(12, 23);
        play.closeSubpath();
        p.setBrush(Qt::white);
        p.drawPath(play);
        // The painter has to let go of the pixmap before the icon takes it.
        p.end();
        ImageList1.append(QIcon(pm));
    }
}

// Connects the handlers of one page. The value signals fire for changes made from code as well,
// which is how a default or a stored value runs its handler; the click and activated connections
// further down answer the user, or a click() call.
void TForm3::connectHandlers(const std::function<bool(const QWidget*)>& made) {
    for (const ValueHandler& h : kValueHandlers) {
        QWidget* control = controlNamed(h.control);
        if (!made(control)) continue;
        if (auto* box = qobject_cast<QAbstractButton*>(control)) {
            connect(box, &QAbstractButton::toggled, this, h.handler);
        } else if (auto* slider = qobject_cast<QSlider*>(control)) {
            connect(slider, &QSlider::valueChanged, this, h.handler);
        } else if (auto* group = qobject_cast<kvl::RadioGroup*>(control)) {
            connect(group, &kvl::RadioGroup::indexChanged, this, h.handler);
        }
    }

    const std::vector<std::pair<QPushButton*, void (TForm3::*)()>> buttons = {
        {Button32, &TForm3::Button32Click},
        {Button16, &TForm3::Button16Click},
        {Button17, &TForm3::Button17Click},
        {Button19, &TForm3::Button19Click},
        {Button20, &TForm3::Button20Click},
        {Button8, &TForm3::Button8Click},
        {SpeedButton2, &TForm3::SpeedButton2Click},
        {SpeedButton1, &TForm3::SpeedButton1Click},
        {Button28, &TForm3::Button28Click},
        {Color, &TForm3::ColorClick},
        {Font, &TForm3::FontClick},
        {Button15, &TForm3::Button15Click},
        {Button3, &TForm3::Button3Click},
        {Button5, &TForm3::Button5Click},
        {Button10, &TForm3::Button10Click},
        {Button6, &TForm3::Panel16Click},
        {Button18, &TForm3::Button18Click},
        {Button30, &TForm3::Button30Click},
        {Button33, &TForm3::Button33Click},
        {Button31, &TForm3::Button31Click},
        {Button14, &TForm3::Button14Click},
        {Button24, &TForm3::Button24Click},
        {Button29, &TForm3::Button29Click},
        {Button7, &TForm3::Button7Click},
        {Button26, &TForm3::Button26Click},
        {Button22, &TForm3::Button22Click},
        {Button34, &TForm3::Button34Click},
        {Button21, &TForm3::Button21Click},
        {Button35, &TForm3::Button35Click},
        {Button23, &TForm3::Button23Click},
        {Button27, &TForm3::Button27Click},
    };
    // made() also turns away null, so buttons of pages not made yet are passed over and get
    // connected when their page comes.
    for (const auto& [button, handler] : buttons) {
        if (made(button)) connect(button, &QPushButton::clicked, this, handler);
    }

    // The DVD page's language lists are filled each time the page shows; a pick is the user's.
    if (made(ComboBox7)) {
        // The test on the first list stands for all three, so they have to stay on the same page.
        connect(ComboBox7, &QComboBox::activated, this, &TForm3::ComboBox7Select);
        connect(ComboBox8, &QComboBox::activated, this, &TForm3::ComboBox8Select);
        connect(ComboBox9, &QComboBox::activated, this, &TForm3::ComboBox9Select);
    }
    if (made(ListBox4))
        connect(ListBox4, &QListWidget::itemDoubleClicked, this, &TForm3::ListBox4DblClick);
    for (kvl::ColorSwatch* s :
         {Panel2, Panel3, Panel4, Panel17, Panel5, Panel6, Panel8, Panel9, Panel19, Panel20}) {
        // The lambda holds its own copy of s, so each swatch passes itself and not the loop's last
        // one.
        if (made(s)) connect(s, &kvl::ColorSwatch::clicked, this, [this, s] { SwatchClick(s); });
    }
    for (kvl::FontSample* s : {Panel11, Panel12, Panel13, Panel14}) {
        if (made(s)) connect(s, &kvl::FontSample::clicked, this, [this, s] { FontSampleClick(s); });
    }
    if (made(Button9)) {
        // As with the language lists, one test covers three buttons and the samples they colour;
        // they have to stay on one page.
        connect(Button9, &QPushButton::clicked, this, [this] { FontColorClick(Panel11); });
        connect(Button12, &QPushButton::clicked, this, [this] { FontColorClick(Panel13); });
        connect(Button13, &QPushButton::clicked, this, [this] { FontColorClick(Panel14); });
    }
    // A list whose item is set from code runs nothing: only the user's choice counts.
    if (made(ComboBox12))
        connect(ComboBox12, &QComboBox::activated, this, &TForm3::outputDeviceChosen);
    if (made(ListBox2))
        connect(ListBox2, &QListWidget::itemDoubleClicked, this, &TForm3::ListBox2DblClick);
    if (made(ListBox5))
        connect(ListBox5, &QListWidget::itemDoubleClicked, this, &TForm3::ListBox5DblClick);
    // Only the user's choice in the language list switches the language.
    if (made(ComboBox10))
        connect(ComboBox10, &QComboBox::activated, this, &TForm3::ComboBox10Select);
    if (made(Edit5)) {
        Edit5->installEventFilter(this);
        Edit6->installEventFilter(this);
    }
}

// Returning true swallows the event, for whichever window it was meant. A tool tip is dropped
// while hints are off, and a key typed in Edit4 is dropped when FormKeyDown has used it.
bool TForm3::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::ToolTip && !hintsOn_) return true;
    if (event->type() == QEvent::KeyPress) {
        if (watched == Edit4 && FormKeyDown(*static_cast<QKeyEvent*>(event))) return true;
        // Typing in a mask field enables its "Add" button, and the key still reaches the field.
        // The button stays on until it is pressed, since the masks reach the open-files dialog
        // only then.
        if (watched == Edit5) Button19->setEnabled(true);
        if (watched == Edit6) Button20->setEnabled(true);
    }
    return QWidget::eventFilter(watched, event);
}

// --- The options store ---

void TForm3::bindOptions(int page) {
    // One connection per option from its control, made from the table; a font sample holds
    // several options, one per part.
    std::vector<bool> bound(kvl::kOptionCount, false);
    for (const Option& row : kvl::optiontable::kOptions) {
        if (row.id == OptionId::None || row.widget == Widget::Member || row.page != page) continue;
        if (bound[static_cast<size_t>(row.id)]) continue;  // a further key of a bound option
        bound[static_cast<size_t>(row.id)] = true;
        QWidget* control = controlNamed(row.name);
        // Keeping a pointer to the row is fine because kOptions is a static table that outlives
        // the connections. The value is read from the control when the signal comes, not taken
        // from the signal.
        const auto take = [this, r = &row] { takeFromControl(*r); };
        switch (row.widget) {
            case Widget::CheckBox:
            case Widget::RadioButton:
                // The casts in this switch rely on makeControl making exactly this kind of widget
                // for the row's type; both switches have to change together.
                connect(static_cast<QAbstractButton*>(control), &QAbstractButton::toggled, this,
                        take);
                break;
            case Widget::UpDown:
                connect(static_cast<QSpinBox*>(control), &QSpinBox::valueChanged, this, take);
                break;
            case Widget::TrackBar:
                connect(static_cast<QSlider*>(control), &QSlider::valueChanged, this, take);
                break;
            case Widget::ComboBox:
                connect(static_cast<QComboBox*>(control), &QComboBox::currentIndexChanged, this,
                        take);
                break;
            case Widget::RadioGroup:
                connect(static_cast<kvl::RadioGroup*>(control), &kvl::RadioGroup::indexChanged,
                        this, take);
                break;
            case Widget::Swatch:
                connect(static_cast<kvl::ColorSwatch*>(control),
                        &kvl::ColorSwatch::colorValueChanged, this, take);
                break;
            case Widget::FontSample: {
                auto* sample = static_cast<kvl::FontSample*>(control);
                // The colour has a signal of its own, while name, size and style share one.
                // Choosing a font therefore runs take once for each of those rows, and valueOf
                // picks the part that belongs to the row.
                if (row.kind == Kind::FontColour) {
                    connect(sample, &kvl::FontSample::colorValueChanged, this, take);
                } else {
                    connect(sample, &kvl::FontSample::sampleFontChanged, this, take);
                }
                break;
            }
            case Widget::Edit:
            case Widget::ReadOnlyEdit:
                connect(static_cast<QLineEdit*>(control), &QLineEdit::textChanged, this, take);
                break;
            default:
                break;
        }
    }
    const QWidget* sheet = controlNamed(kvl::optiontable::kPages[static_cast<size_t>(page)].name);
    if (ListView1 && sheet->isAncestorOf(ListView1)) {
        // This fires for text set from code too. The row number is the action's number, and column
        // 1 is the key.
        connect(ListView1, &QTreeWidget::itemChanged, this,
                [this](QTreeWidgetItem* item, int column) {
                    if (column == 1)
                        options_.setHotkey(ListView1->indexOfTopLevelItem(item), item->text(1));
                });
    }
}

// The way from the store to the window. It is closed during a load, because showStoredValues then
// puts the values in itself in table order, and after the final save.
void TForm3::showOption(OptionId id) {
    if (loading_ || destroyed_) return;
    const Option& row = kvl::optiontable::rowOf(id);
    if (row.widget == Widget::Member) return;
    const QString value = options_.text(id);
    // Ends the round trip: a change that came from the control finds it already holding the value
    // and goes no further.
    if (valueOf(row) != value) showValue(row, value);
}

void TForm3::takeFromControl(const Option& row) {
    // Once the settings are written, controls that go with the window change the store no more;
    // controls being made take what the store holds already.
    if (destroyed_ || makingPages_) return;
    // valueOf reads the control, or the kept value if there is none, so all kinds of controls
    // share this one way into the store.
    options_.setText(row.id, valueOf(row));
}

// --- Reading and writing ---

void TForm3::EnumAudioRenderers() {
    // If no service is set, the list is empty and the case without renderers runs.
    listAudioRenderers(services().audioRenderers ? services().audioRenderers() : QStringList());
}

void TForm3::ensureAudioRenderers() {
    // Asks for the renderers once and then relies on the list. EnumAudioRenderers itself lists
    // them again on each call.
    if (!renderersListed_) EnumAudioRenderers();
}

// The names are kept as well as shown, so that makePage can fill ListBox1 when its page is made
// later.
void TForm3::listAudioRenderers(const QStringList& names) {
    rendererNames_ = names;
    if (ListBox1) {
        ListBox1->clear();
        ListBox1->addItems(names);
    }
    renderersListed_ = true;
    selectStoredRenderer();
}

// Turns the stored name into an index. With the list A, B a stored B gives 1; a stored C gives -1,
// which clears the selection, shows the warning and falls back to index 0, so the store then holds
// A. With an empty list the store gets the default name.
void TForm3::selectStoredRenderer() {
    AudioRendererIndex = static_cast<int>(rendererNames_.indexOf(options_.audioRenderer()));
    if (ListBox1) ListBox1->setCurrentRow(AudioRendererIndex);
    if (AudioRendererIndex < 0) {
        kvl::showMessageBox(kvl::mainWindow(),
                            QStringLiteral("No Default DirectSound Device renderer found!"),
                            QString(), kvl::MB_ICONWARNING);
        AudioRendererIndex = 0;
    }
    if (StaticText2 && !rendererNames_.isEmpty())
        StaticText2->setText(rendererNames_.value(AudioRendererIndex));
    options_.setAudioRenderer(chosenRendererName());
}

void TForm3::setOutputDevices(const QStringList& entries) {
    outputDevices_ = entries;
    if (ComboBox12) {
        // Clearing and filling changes the current index several times; without the blocker each
        // step would reach the store as if it had been chosen.
        const QSignalBlocker block(ComboBox12);
        ComboBox12->clear();
        ComboBox12->addItems(entries);
        ComboBox12->setCurrentIndex(-1);
    } else {
        // The list is not made yet, so its kept value is reset in its place; the takeFromControl
        // call below works the same either way.
        kept_[static_cast<size_t>(OptionId::outputDevice)] = QStringLiteral("-1");
    }
    // Nothing is chosen until the engine has picked its entry through the store.
    takeFromControl(kvl::optiontable::rowOf(OptionId::outputDevice));
}

// Runs once, at the end of the constructor: load, effect plug-ins, values, masks, list choices,
// splash, file types, skin. No page is needed, since values for controls that do not exist go to
// kept_.
void TForm3::FormCreate() {
    // Values the player holds only while it runs are not in the file: the window shows the
    // store's.
    for (int i = 0; i < kvl::kOptionCount; ++i) {
        const Option& row = kvl::optiontable::rowOf(static_cast<OptionId>(i));
        // Rows without a section go from the store to the window here, because the load below
        // covers only what the file holds.
        if (!row.section) showOption(row.id);
    }
    // The load may raise changed for many options at once. With loading_ set, showOption ignores
    // them and showStoredValues places them afterwards.
    loading_ = true;
    options_.load(OptionsFile(), kvl::optiontable::Start);
    loading_ = false;
    // The effect plug-ins are loaded before "DSP" is put in, so that a stored "on" starts them.
    loadDspPlugins();
    showStoredValues(kvl::optiontable::Start);
    // The open-files dialog's types take the mask lists as read.
    ctx_.openFileTypes().setVideoMasks(options_.videoMasks());
    ctx_.openFileTypes().setAudioMasks(options_.audioMasks());
    readListSelections();
    if (options_.splashScreen()) TForm30::showSplash();
    // With this option on, the desktop entry is written and the defaults are set again at every
    // start, not just when the button is pressed.
    if (options_.registerFormatsAtStart()) Button26Click();
    applyStoredSkin();
    // The language is applied once the event loop runs and every window exists.
    Timer2->start();
}

// Loads and shows the rows of the Language stage, using the same two steps as FormCreate does for
// the Start stage.
void TForm3::readListSelections() {
    loading_ = true;
    options_.load(OptionsFile(), kvl::optiontable::Language);
    loading_ = false;
    showStoredValues(kvl::optiontable::Language);
}

void TForm3::showStoredValues(unsigned stages) {
    // The values as read: a handler that runs on the way may change a later control, which the
    // later row then sets as the file has it.
    std::vector<QString> read(kvl::kOptionCount);
    for (int i = 0; i < kvl::kOptionCount; ++i)
        read[static_cast<size_t>(i)] = options_.text(static_cast<OptionId>(i));
    // Table order counts, because showing one value can change another. Showing the cover option
    // as off, for instance, also clears coverOnSelect; if that row comes later, it brings back the
    // file's value.
    for (const Option& row : kvl::optiontable::kOptions) {
        // stages is a set of bits, so a row may belong to more than one stage. Rows without an
        // option or a section are not in the file.
        if (row.id == OptionId::None || !row.section || !(row.stages & stages)) continue;
        loadValue(row, read[static_cast<size_t>(row.id)]);
        // The store keeps what the control took (a slider clamps, a list may hold no such line).
        if (row.widget != Widget::Member) takeFromControl(row);
    }
    if (stages & kvl::optiontable::Start) showHotkeysAndDependents();
}

// Sets what hangs on several options: the key column, the hint switch, the enabled state of
// dependent controls and the tray preview. A control emits nothing when it is given the value it
// already has, so its signal alone would leave these unset.
void TForm3::showHotkeysAndDependents() {
    for (int n = 0; ListView1 && n < kvl::optiontable::kHotkeyCount; ++n)
        ListView1->topLevelItem(n)->setText(1, options_.hotkey(n));
    // These run whatever the box held before.
    CheckBox7Click();
    CheckBox17Click();
    RadioGroup4Click();
    TrackBar5Change();
}

// Puts one value from the file into the window. Three rows have rules of their own and are found
// by name; the rest goes to showValue.
void TForm3::loadValue(const Option& row, const QString& value) {
    const std::string_view name = row.name;
    // A stored 0 does not switch the box off; it leaves it as it stands.
    if (name == "CheckBox92") {
        // "Start playing on startup" is only ever switched on here.
        if (toNumber(value) != 0) showValue(row, QStringLiteral("1"));
        return;
    }
    // The test reads the customTrayIcon option as it stands now, so that option's row has to come
    // before this one in the table.
    if (name == "Edit15") {
        // The custom icon's path is read only while a custom icon is chosen; the icon is loaded
        // then and becomes the seventh tray icon.
        if (shown(OptionId::customTrayIcon) == 0) return;
        showValue(row, value);
        const QPixmap icon = QPixmap::fromImage(kvl::readPictureFile(value));
        if (!icon.isNull()) {
            // Raises the highest tray index from 5 to 6. takenValue cuts a stored 6 down to 5 as
            // long as there are six icons, so the tray icon's own row has to be read after this
            // one. An unreadable file leaves the count at six.
            ImageList1.append(QIcon(icon));
            if (TrackBar5) TrackBar5->setMaximum(6);
        }
        return;
    }
    if (name == "AudioRendererIndex") {
        // The store holds the name; it is looked up when the list is made.
        if (renderersListed_) selectStoredRenderer();
        return;
    }
    // The other members (language and skin file, played time, DVD languages, volume and mute)
    // have no control: the store holds them.
    if (row.widget != Widget::Member) showValue(row, value);
}

// Setting a made control emits its signals if the value changes, which updates the store and runs
// the handler. Without a control, keepValue goes through the same steps by hand. Callers therefore
// need not know whether the page exists.
void TForm3::showValue(const Option& row, const QString& value) {
    const qint64 number = toNumber(value);
    QWidget* control = controlNamed(row.name);
    if (!control) {
        if (row.id != OptionId::None && holdsValue(row.widget)) keepValue(row, value);
        return;
    }
    switch (row.widget) {
        case Widget::CheckBox:
        case Widget::RadioButton:
            static_cast<QAbstractButton*>(control)->setChecked(number != 0);
            break;
        case Widget::UpDown:
            static_cast<QSpinBox*>(control)->setValue(static_cast<int>(number));
            break;
        case Widget::TrackBar:
            static_cast<QSlider*>(control)->setValue(static_cast<int>(number));
            break;
        case Widget::ComboBox:
            static_cast<QComboBox*>(control)->setCurrentIndex(static_cast<int>(number));
            break;
        case Widget::RadioGroup:
            static_cast<kvl::RadioGroup*>(control)->setItemIndex(static_cast<int>(number));
            break;
        case Widget::Swatch:
            static_cast<kvl::ColorSwatch*>(control)->setColorValue(static_cast<qint32>(number));
            break;
        case Widget::FontSample: {
            auto* sample = static_cast<kvl::FontSample*>(control);
            // Each row carries just one part of the font, so the current font is read, one part is
            // changed and the whole is put back. The other rows' parts survive.
            QFont f = sample->sampleFont();
            if (row.kind == Kind::FontName) f.setFamily(value);
            if (row.kind == Kind::FontSize) {
                // A point size has to be above zero, so a missing, zero or negative number gives
                // way to the row's default.
                f.setPointSize(static_cast<int>(number > 0 ? number : toNumber(S(row.def))));
            }
            if (row.kind == Kind::FontStyle)
                rules::applyStyleBits(f, static_cast<int>(number & 0xFF));
            if (row.kind == Kind::FontColour) {
                sample->setColorValue(static_cast<qint32>(number));
            } else {
                sample->setSampleFont(f);
            }
            break;
        }
        case Widget::Edit:
        case Widget::ReadOnlyEdit:
            static_cast<QLineEdit*>(control)->setText(value);
            break;
        default:
            break;
    }
}

// The counterpart of showValue: gives a control's value as the text the store keeps, "1" or "0"
// for boxes and the index for lists. Without a control the kept value answers, so the result does
// not depend on whether the page is made.
QString TForm3::valueOf(const Option& row) const {
    QWidget* control = controlNamed(row.name);
    if (!control) {
        return row.id != OptionId::None && holdsValue(row.widget)
                   ? kept_[static_cast<size_t>(row.id)]
                   : options_.text(row.id);
    }
    switch (row.widget) {
        case Widget::CheckBox:
        case Widget::RadioButton:
            return static_cast<QAbstractButton*>(control)->isChecked() ? QStringLiteral("1")
                                                                       : QStringLiteral("0");
        case Widget::UpDown:
            return QString::number(static_cast<QSpinBox*>(control)->value());
        case Widget::TrackBar:
            return QString::number(static_cast<QSlider*>(control)->value());
        case Widget::ComboBox:
            return QString::number(static_cast<QComboBox*>(control)->currentIndex());
        case Widget::RadioGroup:
            return QString::number(static_cast<kvl::RadioGroup*>(control)->itemIndex());
        case Widget::Swatch:
            return QString::number(static_cast<kvl::ColorSwatch*>(control)->colorValue());
        case Widget::FontSample: {
            auto* sample = static_cast<kvl::FontSample*>(control);
            const QFont f = sample->sampleFont();
            if (row.kind == Kind::FontName) return f.family();
            if (row.kind == Kind::FontSize) return QString::number(f.pointSize());
            if (row.kind == Kind::FontStyle) return QString::number(rules::styleBits(f));
            // The three font parts have returned above, so what is left is the colour.
            return QString::number(sample->colorValue());
        }
        case Widget::Edit:
        case Widget::ReadOnlyEdit:
            return static_cast<QLineEdit*>(control)->text();
        default:
            return options_.text(row.id);
    }
}

QString TForm3::chosenRendererName() const {
    // Without any renderer the default name is kept.
    return AudioRendererIndex >= 0 && AudioRendererIndex < rendererNames_.size()
               ? rendererNames_[AudioRendererIndex]
               : OptionsFile::defaultValue(kvl::optiontable::rowOf(OptionId::audioRenderer));
}

// --- Values of controls not made yet ---

void TForm3::keepDesignValues() {
    // Works out what each control would hold when freshly made, so that valueOf answers the same
    // before and after its page is built. Each case has to agree with its counterpart in
    // makeControl.
    std::vector<bool> made(kvl::kOptionCount, false);
    const QFont sample = designSampleFont();
    for (const Option& row : kvl::optiontable::kOptions) {
        if (row.id == OptionId::None || !holdsValue(row.widget)) continue;
        const auto i = static_cast<size_t>(row.id);
        if (made[i]) continue;  // the control is made from the first row of its option
        made[i] = true;
        const QString design = S(row.design ? row.design : row.def ? row.def : "");
        QString& kept = kept_[i];
        switch (row.widget) {
            case Widget::CheckBox:
                kept = toNumber(row.section ? design : S(row.def)) != 0 ? QStringLiteral("1")
                                                                        : QStringLiteral("0");
                break;
            case Widget::RadioButton:
                kept = toNumber(S(row.def)) != 0 ? QStringLiteral("1") : QStringLiteral("0");
                break;
            case Widget::UpDown:
            case Widget::TrackBar:
                // Imitates the control's own clamping: with a range of 0 to 100, a design value of
                // 150 is kept as "100".
                kept = QString::number(
                    std::clamp(static_cast<int>(toNumber(design)), row.min, row.max));
                break;
            case Widget::ComboBox:
            case Widget::RadioGroup: {
                const int index = static_cast<int>(toNumber(design, -1));
                // An index must point at an existing line: with three lines, 2 is kept but 3
                // becomes -1. A list without lines in the table starts at -1.
                kept = QString::number(index >= 0 && index < lineCount(row) ? index : -1);
                break;
            }
            case Widget::Swatch:
                kept = QString::number(static_cast<qint32>(toNumber(design)));
                break;
            case Widget::FontSample:
                if (row.kind == Kind::FontName) kept = sample.family();
                if (row.kind == Kind::FontSize) kept = QString::number(sample.pointSize());
                if (row.kind == Kind::FontStyle) kept = QString::number(rules::styleBits(sample));
                if (row.kind == Kind::FontColour) kept = QStringLiteral("0");
                break;
            default:  // the edits
                kept = design;
                break;
        }
    }
}

// Says what a control would make of a value without having one: boxes become 0 or 1, numbers are
// clamped, and list indices without a line become -1. It has to follow the real controls, or a
// value would change when its page is made. The parameter named shown is the value held so far,
// not the method.
QString TForm3::takenValue(const Option& row, const QString& value, const QString& shown) const {
    const qint64 number = toNumber(value);
    switch (row.widget) {
        case Widget::CheckBox:
        case Widget::RadioButton:
            return number != 0 ? QStringLiteral("1") : QStringLiteral("0");
        case Widget::UpDown:
        case Widget::TrackBar: {
            // The tray icon's slider reaches the custom icon once there is one.
            const int max =
                row.id == OptionId::trayIcon ? static_cast<int>(ImageList1.size()) - 1 : row.max;
            // With seven icons a stored 9 becomes 6, and with six it becomes 5; the table's own
            // limit is not used for the tray icon.
            return QString::number(std::clamp(static_cast<int>(number), row.min, max));
        }
        case Widget::ComboBox:
        case Widget::RadioGroup: {
            // The output devices are filled in while the program runs, so their lines are counted
            // from the current list. While it is empty, every index becomes -1.
            const int lines = row.id == OptionId::outputDevice
                                  ? static_cast<int>(outputDevices_.size())
                                  : lineCount(row);
            const int index = static_cast<int>(number);
            return QString::number(index >= 0 && index < lines ? index : -1);
        }
        case Widget::Swatch:
            return QString::number(static_cast<qint32>(number));
        case Widget::FontSample: {
            if (row.kind == Kind::FontName) {
                // The name goes through a font and back, as it does in a real sample, so that
                // valueOf gives the same text later.
                QFont f;
                f.setFamily(value);
                return f.family();
            }
            if (row.kind == Kind::FontSize) {
                // A font keeps its size when given none.
                const int size = static_cast<int>(number > 0 ? number : toNumber(S(row.def)));
                // If the value and the default both give no usable size, the size held so far
                // stays.
                return size > 0 ? QString::number(size) : shown;
            }
            // Only the four lowest bits are kept, so 19 becomes 3.
            if (row.kind == Kind::FontStyle) return QString::number(number & 0x0F);
            return QString::number(static_cast<qint32>(number));
        }
        default:  // the edits
            return value;
    }
}

// Plays the part of a control that does not exist yet. An unchanged value stops here, just as a
// control stays silent, and this also ends chains in which a handler sets its own option again.
void TForm3::keepValue(const Option& row, const QString& value) {
    QString& kept = kept_[static_cast<size_t>(row.id)];
    const QString taken = takenValue(row, value, kept);
    if (taken == kept) return;
    // Has to be stored before the next call, because takeFromControl reads the value back from
    // kept_.
    kept = taken;
    // As a made control does: the store follows first, then the control's handler runs.
    takeFromControl(row);
    // The name comparison picks the handler that connectHandlers would have connected; options
    // without one simply end here.
    for (const ValueHandler& h : kValueHandlers) {
        if (std::string_view(h.control) == row.name) (this->*h.handler)();
    }
}

// The handlers' way to read an option as a number from its control or kept value. Text that is not
// a number gives 0.
qint64 TForm3::shown(OptionId id) const {
    return toNumber(valueOf(kvl::optiontable::rowOf(id)));
}

// Saves the settings once; a later call returns true without trying again, even if the first save
// failed. Setting the flag first keeps controls that go with the window from changing the store.
bool TForm3::FormDestroy() {
    if (destroyed_) return true;
    destroyed_ = true;
    // Comes before the save, so that what directly connected slots put into the store is still
    // written.
    emit exitStarted();
    const OptionsFile file;
    const bool ok = options_.save(file);
    if (!ok) {
        // The box has no parent because this may run from the window's destructor.
        kvl::showMessageBox(nullptr, QStringLiteral("Cannot write %1").arg(file.path()), QString(),
                            kvl::MB_ICONERROR);
    }
    // The general-purpose plug-ins quit after the settings are written, whether or not that
    // succeeded.
    ctx_.winampPlugins().quitGeneralPlugins();
    return ok;
}

// --- Winamp plug-ins ---

void TForm3::loadDspPlugins() {
    // The effect modules get no parent window: the application's hidden window they were given
    // on Windows has no counterpart here.
    ctx_.winampPlugins().loadDspPlugins(kvl::WinampPlugins::folders(QStringLiteral("DSP")),
                                        nullptr);
    // Without the page there is no list to fill; makePage takes the names from the plug-ins when
    // the page is made.
    if (!ListBox2) return;
    ListBox2->clear();
    ListBox2->addItems(ctx_.winampPlugins().dspNames());
}

void TForm3::showGeneralPlugins() {
    if (!ListBox5) return;
    ListBox5->clear();
    ListBox5->addItems(ctx_.winampPlugins().generalLines());
}

void TForm3::ListBox2DblClick() {
    // The plug-in's own settings open only while the DSP option is on; otherwise the user is told
    // to turn it on.
    if (shown(OptionId::dsp) == 0) {
        kvl::showMessageBox(this, QStringLiteral("Turn on Audio->DSP"));
        return;
    }
    ctx_.winampPlugins().configDsp(ListBox2->currentRow());
}

void TForm3::Button23Click() {
    ListBox2DblClick();
}

void TForm3::ListBox5DblClick() {
    ctx_.winampPlugins().configGeneral(ListBox5->currentRow());
}

void TForm3::Button27Click() {
    ListBox5DblClick();
}

// A show event also comes when a minimised window is restored, so centring and FormShow may run
// many times and must not depend on running once.
void TForm3::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    kvl::centreOnMainWindow(this);
    FormShow();
}

void TForm3::FormShow() {
    // Usually made by setVisible already. This call guarantees the frame and the current page,
    // which the next line uses without a null check.
    makePage(PageControl1 ? PageControl1->currentIndex() : 0);
    if (PageControl1->currentWidget() == TabSheet16()) TabSheet16Show();
    // The played time changes while the program runs, so the label is set again at each showing.
    if (StaticText3) StaticText3->setText(rules::playedTimeText(options_.playedTimeMs()));
    // The first showing is the latest point at which the renderers are listed, so the message
    // about a missing one can appear here.
    ensureAudioRenderers();
    if (ListBox1) ListBox1->setCurrentRow(AudioRendererIndex);
    if (ListBox4) listSkins();
}

// --- Dialog buttons ---

void TForm3::Button1Click() {
    // Hiding is enough: changes reach the store as they are made, and the file is written by
    // FormDestroy.
    hide();
}

void TForm3::Button2Click() {
    ResetPageDefaults(PageControl1->currentIndex());
}

void TForm3::Button4Click() {
    // Both texts come from the language's messages and are "-" until a language has been applied.
    // Any answer but OK changes nothing.
    if (kvl::showMessageBox(this, options_.message(6), options_.message(7),
                            kvl::MB_OKCANCEL | kvl::MB_ICONWARNING) != kvl::IDOK) {
        return;
    }
    // The last page is included. Each turn also makes its page if it does not exist yet.
    for (int page = 0; page <= kvl::pagedefaults::kResetAllLastPage; ++page)
        ResetPageDefaults(page);
}

void TForm3::ResetPageDefaults(int page) {
    // Each value goes into the store; the control follows through its setter, so its handler
    // runs where the value differs, as for a user's change.
    makePage(page);
    // The page is made beforehand because a default may be the click of a button, which needs the
    // real button.
    for (const kvl::pagedefaults::Default& d : kvl::pagedefaults::defaultsOf(page)) applyDefault(d);
}

// A default takes one of three forms: "@click" presses a button, "@hotkeys" puts back the whole
// key list, and other texts are values for the option that belongs to the control. A default
// without such an option is skipped.
void TForm3::applyDefault(const kvl::pagedefaults::Default& d) {
    const std::string_view value = d.value;
    if (value == "@click") {
        // A disabled button ignores click(), so its action does not run then.
        if (auto* button = qobject_cast<QPushButton*>(controlNamed(d.control))) button->click();
        return;
    }
    if (value == "@hotkeys") {
        for (int n = 0; n < kvl::optiontable::kHotkeyCount; ++n)
            options_.setHotkey(n, S(kvl::pagedefaults::kDefaultHotkeys[static_cast<size_t>(n)]));
        // Sent once after all keys are in the store, so that listeners find the complete set.
        emit hotkeysReset();
        return;
    }
    if (const Option* row = kvl::pagedefaults::rowOf(d))
        options_.setText(row->id, kvl::pagedefaults::valueOf(d));
}

// --- Interface ---
// The main window takes the transparency, "Tool window", the splitters, the colours, the fonts and
// the logo from the store itself: the handlers here only show what belongs to this window.

void TForm3::TrackBar1Change() {
    // keepValue runs this handler before the page exists as well, when there is no label yet. The
    // other handlers check their widgets for the same reason.
    if (!StaticText1) return;
    StaticText1->setText(QString::number(rules::transparencyPercent(
                             static_cast<int>(shown(OptionId::transparency)))) +
                         QLatin1Char('%'));
}

void TForm3::CheckBox7Click() {
    // eventFilter reads this flag for each tool tip in the application.
    hintsOn_ = shown(OptionId::showHints) != 0;
}

void TForm3::Button32Click() {
    const QString file =
        services().chooseFile(this, QStringLiteral("Images (*.jpg *.png *.gif *.bmp)"));
    if (file.isEmpty()) return;
    // The picture is read before anything changes, so a file that cannot be read leaves the stored
    // path and the logo as they were.
    const QPixmap picture = QPixmap::fromImage(kvl::readPictureFile(file));
    if (picture.isNull()) {
        kvl::showMessageBox(this, QStringLiteral("Cannot load the picture %1.").arg(file),
                            QString(), kvl::MB_ICONERROR);
        return;
    }
    // The text change carries the path into the store; the signal hands on the picture already
    // read.
    Edit17->setText(file);
    emit logoChosen(picture);
}

void TForm3::SwatchClick(kvl::ColorSwatch* swatch) {
    const auto colour = services().chooseColor(this, swatch->color());
    if (!colour) return;
    // The swatch's own signal takes the new value to the store, so nothing else has to be written
    // here.
    swatch->setColorValue(rules::valueFromColour(*colour));
}

void TForm3::Button16Click() {
    // The store resets the colours; the swatches and the main window follow it.
    options_.resetColours();
}

void TForm3::FontSampleClick(kvl::FontSample* sample) {
    const auto font = services().chooseFont(this, sample->sampleFont());
    if (font) sample->setSampleFont(*font);
}

void TForm3::FontColorClick(kvl::FontSample* sample) {
    const auto colour = services().chooseColor(this, rules::colourFromValue(sample->colorValue()));
    if (colour) sample->setColorValue(rules::valueFromColour(*colour));
}

void TForm3::Button17Click() {
    options_.resetFonts();
    Panel12->setColorValue(0);  // the tab font's colour is kept nowhere
}

// --- Associations ---

void TForm3::CheckBox22Click() {
    if (Edit13) Edit13->setEnabled(shown(OptionId::sendToNamedPlaylist) != 0);
}

// The masks are the store's from the first key typed; "Add" gives them to the main window's
// open-files dialog.
void TForm3::Button19Click() {
    // Until this point the dialog keeps the masks it was given before, at the start or by the last
    // "Add", although the store already follows the typing.
    ctx_.openFileTypes().setVideoMasks(options_.videoMasks());
    Button19->setEnabled(false);
}

void TForm3::Button20Click() {
    ctx_.openFileTypes().setAudioMasks(options_.audioMasks());
    Button20->setEnabled(false);
}

// --- Tray ---

void TForm3::TrackBar5Change() {
    const auto index = shown(OptionId::trayIcon);
    // Six icons allow the indices 0 to 5; an index beyond the list leaves the preview as it is.
    if (!Image1 || index < 0 || index >= ImageList1.size()) return;
    // The tray icon follows the store's index itself.
    Image1->setPixmap(ImageList1[index].pixmap(32, 32));
}

void TForm3::Button8Click() {
    const QString file = services().chooseFile(this, QStringLiteral("Icon (*.ico)"));
    if (file.isEmpty()) return;
    // The new icon is loaded first; the previous custom icon goes only when that succeeded.
    const QPixmap icon = QPixmap::fromImage(kvl::readPictureFile(file));
    if (icon.isNull()) {
        kvl::showMessageBox(this, QStringLiteral("Cannot load the icon %1.").arg(file), QString(),
                            kvl::MB_ICONERROR);
        return;
    }
    // Seven icons mean that the last one is a custom icon. Removing it first keeps the new one at
    // index 6, where the slider expects it.
    if (ImageList1.size() == 7) ImageList1.removeLast();
    Edit15->setText(file);
    ImageList1.append(QIcon(icon));
    TrackBar5->setMaximum(6);
    // The step to 5 is needed when the slider already stands at 6: setting 6 again would emit
    // nothing, and the preview would keep showing the previous custom icon.
    TrackBar5->setValue(5);
    TrackBar5->setValue(6);
}

void TForm3::SpeedButton2Click() {
    Edit2->clear();
}

// --- Track Info ---
// The info bar follows its template, alignment, colours and font in the store.

void TForm3::chooseStoredFont(OptionId id, const QFont& design) {
    // For fonts that are kept as text in the store without a sample on the page. Cancel leaves the
    // stored text alone.
    const auto font = services().chooseFont(this, rules::labelFont(options_.text(id), design));
    if (font) options_.setText(id, rules::labelFontText(*font));
}

// Reads and writes the store directly, as there is no swatch for these colours. Stored text that
// is not a number starts the dialog from the colour of value 0.
void TForm3::chooseStoredColour(OptionId id) {
    const auto colour = services().chooseColor(
        this, rules::colourFromValue(static_cast<qint32>(toNumber(options_.text(id)))));
    if (colour) options_.setText(id, QString::number(rules::valueFromColour(*colour)));
}

void TForm3::SpeedButton1Click() {
    Edit3->setText(QStringLiteral("a% :: T% :: A%"));
}

void TForm3::Button28Click() {
    emit infoBarPreviewRequested();
}

void TForm3::ColorClick() {
    chooseStoredColour(OptionId::infoBarColour);
}

void TForm3::FontClick() {
    // The text takes the dialog font's name, style and size; its colour stays.
    chooseStoredFont(OptionId::infoBarFont, QFont());
}

void TForm3::Button15Click() {
    chooseStoredColour(OptionId::infoBarTextColour);
}

// --- Audio ---

void TForm3::Button3Click() {
    const int row = ListBox1->currentRow();
    if (row < 0) return;
    // A line picked in the list counts only once this button is pressed. The index has to be set
    // before chosenRendererName is called, since that reads it.
    AudioRendererIndex = row;
    StaticText2->setText(ListBox1->item(row)->text());
    options_.setAudioRenderer(chosenRendererName());
    emit audioRendererChosen(row);
}

void TForm3::UseBASSClick() {
    // Filling a new page also toggles the box; the guard keeps that from being announced as a
    // change of output.
    if (!makingPages_) emit audioOutputChanged(shown(OptionId::useEngine) != 0);
}

void TForm3::TrackBar3Change() {
    // While the engine is off the slider moves alone: the label keeps the length last applied.
    const auto length = shown(OptionId::bufferLength);
    // With the engine on, a length of 500 shows "500 ms". If the engine is then off and the slider
    // moves to 800, the label stays at "500 ms", while the signal below still reports 800.
    if (shown(OptionId::useEngine) != 0) bufferText_ = QStringLiteral("%1 ms").arg(length);
    if (Label30 && !bufferText_.isEmpty()) Label30->setText(bufferText_);
    if (!makingPages_) emit bufferLengthChanged(static_cast<int>(length));
}

void TForm3::Button21Click() {
    TrackBar3->setValue(500);
}

void TForm3::Button35Click() {
    if (kvl::shell::openSoundSettings()) return;
    kvl::showMessageBox(this,
                        QStringLiteral("No sound settings program was found. Install pavucontrol "
                                       "or open the sound settings of your desktop."),
                        QStringLiteral("Kelvo Media Player"), kvl::MB_OK | kvl::MB_ICONWARNING);
}

void TForm3::CheckBox85Click() {
    const bool on = shown(OptionId::dsp) != 0;
    // Effects need the engine, so it is switched on first, and its own handler has run before
    // dspChanged goes out. Switching effects off leaves the engine as it is.
    if (on && shown(OptionId::useEngine) == 0)
        showValue(kvl::optiontable::rowOf(OptionId::useEngine), QStringLiteral("1"));
    if (!makingPages_) emit dspChanged(on);
}

// --- Video ---

void TForm3::RadioGroup4Click() {
    // The choices of RadioGroup7 apply to the third renderer only, which has index 2 because
    // counting starts at 0.
    if (RadioGroup7) RadioGroup7->setEnabled(shown(OptionId::videoRenderer) == 2);
}

void TForm3::Button5Click() {
    const QString folder = services().chooseFolder(this, Edit1->text());
    if (!folder.isEmpty()) Edit1->setText(folder);
}

// --- Subtitles ---

void TForm3::TrackBar4Change() {
    // Cues already shown are timed again by the subtitle clock at its next tick.
    if (Label14)
        Label14->setText(
            rules::subtitleOffsetText(static_cast<int>(shown(OptionId::subtitleOffset))));
}

void TForm3::Button10Click() {
    TrackBar4->setValue(0);
}

// The subtitle window takes the font and colour from the store.
void TForm3::Panel16Click() {
    chooseStoredFont(OptionId::subtitleFont, rules::subtitleDesignFont());
}

void TForm3::Button18Click() {
    chooseStoredColour(OptionId::subtitleColour);
}

// --- Playlist ---

void TForm3::CheckBox44Click() {
    const bool on = shown(OptionId::showCover) != 0;
    if (CheckBox46) CheckBox46->setEnabled(on);
    // The dependent option is cleared along with the cover and does not come back by itself when
    // the cover is turned on again. showValue does this even if the box is not made.
    if (!on) showValue(kvl::optiontable::rowOf(OptionId::coverOnSelect), QStringLiteral("0"));
}

// --- System ---

void TForm3::RadioGroup5Click() {
    if (makingPages_) return;
    // A choice without a matching nice value leaves the process's priority as it is.
    if (const auto nice =
            rules::niceForPriority(static_cast<int>(shown(OptionId::processPriority))))
        kvl::power::setProcessNice(*nice);
}

void TForm3::CheckBox32Click() {
    if (!makingPages_) kvl::power::keepScreenAwake(shown(OptionId::keepScreenAwake) != 0);
}

void TForm3::Button30Click() {
    const QString history = kvl::dataFile(QStringLiteral("playbackhistory.txt"));
    // With no history file written yet, the button does nothing.
    if (QFileInfo::exists(history) && services().openDocument) services().openDocument(history);
}

void TForm3::Button33Click() {
    emit filtersDialogRequested();
}

// --- Playback ---

void TForm3::CheckBox17Click() {
    if (CheckBox18) CheckBox18->setEnabled(shown(OptionId::pauseWhenMinimised) != 0);
}

void TForm3::Button31Click() {
    // Set by hand because the played time has no control that follows the store.
    StaticText3->setText(QStringLiteral("0 00:00:00"));
    options_.setPlayedTimeMs(0);
}

void TForm3::Button14Click() {
    const QString file = services().chooseFile(this, QStringLiteral("Player (*)"));
    if (!file.isEmpty()) Edit20->setText(file);
}

void TForm3::Button24Click() {
    const QString file = services().chooseFile(this, QStringLiteral("Player (*)"));
    if (!file.isEmpty()) Edit8->setText(file);
}

// --- DVD ---

void TForm3::RadioButton1Click() {
    // The folder and its button can be used only while the DVD is not detected automatically.
    const bool specific = shown(OptionId::dvdAutoDetect) == 0;
    if (Edit14) Edit14->setEnabled(specific);
    if (Button29) Button29->setEnabled(specific);
}

void TForm3::Button29Click() {
    const QString folder = services().chooseFolder(this, Edit14->text());
    if (!folder.isEmpty()) Edit14->setText(folder);
}

QWidget* TForm3::TabSheet16() const {
    return controlNamed("TabSheet16");
}

// Finds a control by its table name, a spin box's inner edit by its buddy name, and a page by its
// page name. Null means not made yet or unknown, and callers decide what to do by that.
QWidget* TForm3::controlNamed(std::string_view name) const {
    const auto found = controls_.find(name);
    return found == controls_.end() ? nullptr : found->second;
}

void TForm3::TabSheet16Show() {
    // Rebuilt on every showing, so the lists always hold the table once and show the members; a
    // stored row outside the table selects nothing.
    const std::array<std::pair<QComboBox*, int>, 3> lists = {{
        {ComboBox7, options_.dvdMenuLanguage()},
        {ComboBox8, options_.dvdAudioLanguage()},
        {ComboBox9, options_.dvdSubtitleLanguage()},
    }};
    // The boxes are used without a null check, so the page has to be made before this runs;
    // FormShow and the page-change slot both see to that.
    for (const auto& [box, row] : lists) {
        const QSignalBlocker quiet(box);
        box->clear();
        for (const kvl::DvdLanguageEntry& entry : kvl::DvdLanguages)
            box->addItem(QString::fromLatin1(entry.name));
        box->setCurrentIndex(row >= 0 && row < box->count() ? row : -1);
    }
}

namespace {
// The DVD that plays, or nullptr.
Playercore* playingDvd(const kvl::Transport& t) {
    Playercore* p = t.player();
    return p && p->DvdControl ? p : nullptr;
}
}  // namespace

void TForm3::ComboBox7Select() {
    // The row is the line in the DVD language table. It is stored in any case and passed on at
    // once only if a DVD is playing; the two methods below work the same way.
    const int row = ComboBox7->currentIndex();
    options_.setDvdMenuLanguage(row);
    if (Playercore* p = playingDvd(ctx_.transport())) p->SelectDefaultMenuLanguage(row);
}

void TForm3::ComboBox8Select() {
    const int row = ComboBox8->currentIndex();
    options_.setDvdAudioLanguage(row);
    if (Playercore* p = playingDvd(ctx_.transport())) p->SelectDefaultAudioLanguage(row);
}

void TForm3::ComboBox9Select() {
    const int row = ComboBox9->currentIndex();
    options_.setDvdSubtitleLanguage(row);
    if (Playercore* p = playingDvd(ctx_.transport())) p->SelectDefaultSubpictureLanguage(row);
}

// --- Shell integration ---

QStringList TForm3::associationMasks() const {
    QStringList masks;
    // A list such as "*.avi;*.mkv;" gives two masks, since the empty part after the last semicolon
    // is dropped.
    for (const QString& list : {options_.videoMasks(), options_.audioMasks()})
        masks += list.split(QLatin1Char(';'), Qt::SkipEmptyParts);
    // The playlist files the player opens.
    for (const char* mask : {"*.m3u", "*.m3u8", "*.pls", "*.cue"}) masks.append(S(mask));
    return masks;
}

void TForm3::Button7Click() {
    // The desktop lets the user pick the player for a type in its "Open With" lists once the
    // player's entry names the types; nothing is made the default here.
    kvl::shell::writeApplicationEntry(QCoreApplication::applicationFilePath(),
                                      QStringLiteral("Kelvo Media Player"),
                                      kvl::shell::mediaMimeTypes(associationMasks()));
}

void TForm3::Button26Click() {
    const QStringList types = kvl::shell::mediaMimeTypes(associationMasks());
    // The entry has to exist before it can be made the default, so a failed write leaves the
    // desktop's defaults untouched.
    if (kvl::shell::writeApplicationEntry(QCoreApplication::applicationFilePath(),
                                          QStringLiteral("Kelvo Media Player"), types)) {
        kvl::shell::setDefaultApplication(types);
    }
}

void TForm3::CheckBox62Click() {
    // Filling a new page must not touch the autostart entry. Loading the settings at the start is
    // not held back, so a stored value that differs from the design value writes or removes the
    // entry then.
    if (makingPages_) return;
    const bool ok = shown(OptionId::launchAtLogin) != 0
                        ? kvl::shell::writeAutostartEntry(QCoreApplication::applicationFilePath())
                        : kvl::shell::removeAutostartEntry();
    // On failure the user is told which file it was; the box and the option keep their new state.
    if (!ok) {
        kvl::showMessageBox(this,
                            QStringLiteral("Cannot write %1").arg(kvl::shell::autostartEntryPath()),
                            QString(), kvl::MB_ICONERROR);
    }
}

void TForm3::CheckBox78Click() {
    // The same rule as for the autostart entry: only the making of a page is held back.
    if (makingPages_) return;
    const bool ok =
        shown(OptionId::folderContextMenu) != 0
            ? kvl::shell::writeFolderVerbEntry(QCoreApplication::applicationFilePath(),
                                               QStringLiteral("Add to Kelvo Media Player"))
            : kvl::shell::removeFolderVerbEntry();
    if (!ok) {
        kvl::showMessageBox(
            this, QStringLiteral("Cannot write %1").arg(kvl::shell::folderVerbEntryPath()),
            QString(), kvl::MB_ICONERROR);
    }
}

void TForm3::CheckBox65Click() {
    // The playback clock sends the progress while the option is on; switched off, the launcher
    // is told to hide it.
    if (makingPages_) return;
    if (shown(OptionId::taskbarProgress) != 0) {
        // Remembers that progress may be showing, so that the launcher is told to hide it once and
        // only if the option had been on.
        TaskbarList = true;
    } else if (TaskbarList) {
        kvl::shell::setLauncherProgress(0, 0);
        TaskbarList = false;
    }
}

// --- Skins ---

void TForm3::listSkins() {
    // The folder is read again on each call, so skins added while the program runs show up at the
    // next showing.
    ListBox4->clear();
    ListBox4->addItems(kvl::skinFiles(kvl::executableFolder() + QStringLiteral("/Skins")));
    ListBox4->setCurrentRow(-1);
    for (int i = 0; i < ListBox4->count(); ++i) {
        // Case is ignored, so a stored "dark.qss" finds "Dark.qss". If nothing matches, no line is
        // selected.
        if (ListBox4->item(i)->text().compare(options_.skinFile(), Qt::CaseInsensitive) == 0) {
            ListBox4->setCurrentRow(i);
            break;
        }
    }
}

void TForm3::Button22Click() {
    const QListWidgetItem* item = ListBox4->currentItem();
    // A list can have a current item that is not selected, so both are checked before a restart is
    // started.
    if (!item || !item->isSelected()) return;
    restartWithSkin(item->text());
}

void TForm3::ListBox4DblClick() {
    Button22Click();
}

void TForm3::Button34Click() {
    // An empty name means no skin: applyStoredSkin returns at once for it, and the desktop's look
    // stays.
    restartWithSkin(QString());
}

void TForm3::restartWithSkin(const QString& skin) {
    // Everything the new process reads is written before it starts; the main window's own keys
    // follow at its close, which the new process waits for.
    const OptionsFile file;
    {
        // The inner braces end this object before options_.save writes to the same file.
        kvl::IniFile ini(file.path());
        ini.writeString(QStringLiteral("Interface"), QStringLiteral("Skin"), skin);
    }
    options_.save(file);
    const QString program = QCoreApplication::applicationFilePath();
    // If the program cannot be started, this one keeps running with its present look; the choice
    // is already in the file.
    if (!services().startProgram || !services().startProgram(program, {QStringLiteral("RELOAD")})) {
        kvl::showMessageBox(
            this,
            QStringLiteral("Cannot start %1. The skin is used at the next start.").arg(program),
            QString(), kvl::MB_ICONERROR);
        return;
    }
    // Closed only after the new process has started, so a failed start does not leave the user
    // without a player.
    if (QWidget* main = kvl::mainWindow()) main->close();
}

// Puts on the skin stored in the settings. An empty name, a file that is too large or one that is
// not valid leaves the look as it is; the last two also show a message, without a parent because
// the window is still being constructed.
void TForm3::applyStoredSkin() {
    const QString skin = options_.skinFile();
    if (skin.isEmpty()) return;
    const kvl::SkinSheet sheet = kvl::loadSkin(skin);
    if (sheet.tooLarge) {
        kvl::showMessageBox(
            nullptr, kvl::tooLargeText(QStringLiteral("skin file"), skin, kvl::kMaxSkinBytes));
        return;
    }
    if (!sheet.valid) {
        kvl::showMessageBox(nullptr, QStringLiteral("the Style is not valid"));
        return;
    }
    if (services().applyStyleSheet) services().applyStyleSheet(sheet.styleSheet);
}

// --- Battery monitor ---

void TForm3::CheckBox41Click() {
    const bool on = shown(OptionId::powerManager) != 0;
    for (QWidget* w : {static_cast<QWidget*>(CheckBox42), static_cast<QWidget*>(TrackBar8),
                       static_cast<QWidget*>(Label34)}) {
        if (w) w->setEnabled(on);
    }
    if (on) {
        // Starting a running timer begins its four seconds anew, so switching the option on again
        // is harmless.
        Timer1->start();
    } else {
        Timer1->stop();
    }
}

void TForm3::TrackBar8Change() {
    const auto p = static_cast<int>(shown(OptionId::batteryStopLevel));
    // A level the battery rules do not accept is replaced by the nearest step they return in its
    // place. Setting it runs this handler a second time, and the return keeps the outer call from
    // showing the old number.
    const int kept = kvl::battery::keptThreshold(p);
    if (kept != p) {
        // Runs this handler again.
        showValue(kvl::optiontable::rowOf(OptionId::batteryStopLevel), QString::number(kept));
        return;
    }
    if (StaticText5) StaticText5->setText(kvl::battery::percentText(p));
    // The warning comes kWarningMargin above the stop level, so this label moves along with the
    // slider.
    if (StaticText4)
        StaticText4->setText(kvl::battery::percentText(p + kvl::battery::kWarningMargin));
}

void TForm3::Timer1Timer() {
    // Read afresh at each tick; without a service an empty status is used.
    PowerStatus = services().powerStatus ? services().powerStatus() : kvl::power::PowerStatus{};
    const auto threshold = static_cast<int>(shown(OptionId::batteryStopLevel));
    // The decision is made entirely from the values passed in: charge, mains power, stop level,
    // the warning option and whether something is open.
    const auto actions =
        kvl::battery::tick({PowerStatus.batteryLifePercent, PowerStatus.acOnline, threshold,
                            shown(OptionId::batteryWarning) != 0,
                            services().videoItemOpen ? services().videoItemOpen()
                                                     : ctx_.transport().player() != nullptr});
    if (actions.warn) {
        // The box is modeless, so this tick goes on at once and a stop that is due is not held up
        // until the user answers.
        kvl::showModelessMessageBox(batteryWarning_, kvl::mainWindow(),
                                    kvl::battery::warningText(threshold), QString(),
                                    kvl::MB_ICONWARNING);
    }
    if (actions.stop) emit videoStopRequested();
}
