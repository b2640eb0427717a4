/*
 * Adds the video side to the shared ConverterWindow: option combos, a Settings menu and a console
 * history. TForm1 turns the combo indexes into VideoSettings, from which buildCommand makes the
 * command for one input file. Console lines arrive through showConsoleLines and go on to the
 * TForm2 given to setConsole; until that call they are dropped. After a batch, afterBatch reads
 * the checked menu entry and acts on it.
 */
#include "converters/Framesmith.h"

#include <QAction>
#include <QActionGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "platform/core/TextFile.h"
#include "platform/power/Power.h"

namespace framesmith {

using namespace kvl::converter;

TForm2::TForm2(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("TForm2"));
    setWindowTitle(QStringLiteral("Console"));
    setMinimumWidth(444);
    auto* column = new QVBoxLayout(this);
    Memo1 = new QPlainTextEdit(this);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    Memo1->setReadOnly(true);
    Memo1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    column->addWidget(Memo1);
    auto* buttons = new QHBoxLayout();
    Button1 = new QPushButton(QStringLiteral("Clear"), this);
    Button1->setObjectName(QStringLiteral("Button1"));
    Button2 = new QPushButton(QStringLiteral("Save"), this);
    Button2->setObjectName(QStringLiteral("Button2"));
    buttons->addStretch(1);
    buttons->addWidget(Button1);
    buttons->addWidget(Button2);
    column->addLayout(buttons);
    connect(Button1, &QPushButton::clicked, this, &TForm2::Button1Click);
    connect(Button2, &QPushButton::clicked, this, &TForm2::Button2Click);
    resize(520, 360);
}

// Each line becomes its own paragraph in the memo, which is what lets saveLog split the text at
// line feeds again.
void TForm2::addLines(const QStringList& lines) {
    for (const QString& line : lines) Memo1->appendPlainText(line);
}

bool TForm2::saveLog(const QString& path) const {
    // Splitting an empty text gives one empty string, not an empty list, so the call below passes
    // an empty list itself when the memo is empty; otherwise a cleared log would be encoded as one
    // blank line.
    const QStringList lines = Memo1->toPlainText().split(QLatin1Char('\n'));
    return kvl::writeFileAtomic(
        path,
        kvl::encodeLines(Memo1->toPlainText().isEmpty() ? QStringList() : lines, false, "\n"));
}

void TForm2::Button1Click() {
    Memo1->clear();
}

void TForm2::Button2Click() {
    const QString path =
        QFileDialog::getSaveFileName(this, QString(), QString(), QStringLiteral("Log (*.txt)"));
    // An empty path means the user cancelled the dialog.
    if (!path.isEmpty()) saveLog(path);
}

// The base constructor has already made ComboBox1 to ComboBox5, so this one fills or places them
// and adds the video combos. The rows appear in the order of the addOptionRow calls. Each label is
// registered with its TextTarget, so a language text can replace the English one given here.
TForm1::TForm1(QWidget* parent) : ConverterWindow(ConverterKind::Video, parent) {
    ComboBox1->addItems(comboTexts(videoFormats()));
    ComboBox1->setCurrentIndex(0);
    // The last argument is the entry selected at start. Button4Click repeats these values, so
    // change both together.
    ComboBox10 = makeCombo("ComboBox10", comboTexts(videoBitrates()), 4);
    ComboBox9 = makeCombo("ComboBox9", comboTexts(frameRates()), 0);
    ComboBox7 = makeCombo("ComboBox7", comboTexts(frameWidths()), 0);
    ComboBox8 = makeCombo("ComboBox8", comboTexts(frameHeights()), 0);
    setLabel(TextTarget::LabelVideoBitrate,
             addOptionRow(QStringLiteral("Video Bitrate:"), ComboBox10));
    setLabel(TextTarget::LabelFrameRate, addOptionRow(QStringLiteral("Frame Rate:"), ComboBox9));
    // Width and height share one option row, so both combos and the "X" are wrapped in a single
    // widget.
    auto* size = new QWidget(centralWidget());
    auto* sizeLayout = new QHBoxLayout(size);
    sizeLayout->setContentsMargins(0, 0, 0, 0);
    sizeLayout->addWidget(ComboBox7, 1);
    sizeLayout->addWidget(new QLabel(QStringLiteral("X"), size));
    sizeLayout->addWidget(ComboBox8, 1);
    setLabel(TextTarget::LabelSize, addOptionRow(QStringLiteral("Size:"), size));
    setLabel(TextTarget::LabelAudioBitrate,
             addOptionRow(QStringLiteral("Audio Bitrate:"), ComboBox4));
    setLabel(TextTarget::LabelSampleRate, addOptionRow(QStringLiteral("Sample rate:"), ComboBox2));
    setLabel(TextTarget::LabelChannels, addOptionRow(QStringLiteral("Channels:"), ComboBox3));
    // Connected after the base class has set up the combo; from here on, any edit of the preset
    // text makes Button1 available again.
    connect(ComboBox5, &QComboBox::editTextChanged, this, &TForm1::ComboBox5Change);

    Settings1 = menuBar()->addMenu(QStringLiteral("Settings"));
    Settings1->setObjectName(QStringLiteral("Settings1"));
    QMenu* when = Settings1->addMenu(QStringLiteral("When convertion is done"));
    // A QActionGroup is exclusive by default, so checking one of the four entries unchecks the
    // others. afterConversion relies on this.
    auto* group = new QActionGroup(this);
    // Makes one checkable entry of the submenu, puts it in the group and connects it to its slot.
    // It captures by reference, which is fine because it is called only inside this constructor.
    auto radio = [&](const char* name, const char* text, void (TForm1::*slot)()) {
        QAction* a = when->addAction(QString::fromLatin1(text));
        a->setObjectName(QString::fromLatin1(name));
        a->setCheckable(true);
        group->addAction(a);
        connect(a, &QAction::triggered, this, slot);
        return a;
    };
    DoNothing1 = radio("DoNothing1", "Do Nothing", &TForm1::DoNothing1Click);
    Close1 = radio("Close1", "Close", &TForm1::Close1Click);
    Shutdown1 = radio("Shutdown1", "Shutdown", &TForm1::Shutdown1Click);
    Hibernate1 = radio("Hibernate1", "Hibernate", &TForm1::Hibernate1Click);
    // Gives the group a checked entry from the start; setChecked does not emit triggered, so no
    // slot runs here.
    DoNothing1->setChecked(true);
    Settings1->addSeparator();
    Displayconsolehistory1 = Settings1->addAction(QStringLiteral("Display console history"));
    Displayconsolehistory1->setObjectName(QStringLiteral("Displayconsolehistory1"));
    connect(Displayconsolehistory1, &QAction::triggered, this,
            &TForm1::Displayconsolehistory1Click);
    finishLayout();
}

// Passes on list positions, not texts, so the order of the option lists matters to whoever reads
// the settings. A combo with no selection gives -1.
VideoSettings TForm1::settings() const {
    VideoSettings s;
    s.output = outputSettings();
    s.preset = presetSettings();
    s.format = ComboBox1->currentIndex();
    s.videoBitrate = ComboBox10->currentIndex();
    s.frameRate = ComboBox9->currentIndex();
    s.width = ComboBox7->currentIndex();
    s.height = ComboBox8->currentIndex();
    s.audioBitrate = ComboBox4->currentIndex();
    s.sampleRate = ComboBox2->currentIndex();
    s.channels = ComboBox3->currentIndex();
    return s;
}

ConversionCommand TForm1::buildCommand(const QString& inputPath, int position,
                                       const QDateTime& now) const {
    return buildVideoCommand(settings(), inputPath, position, now);
}

// Own parameters and the option combos exclude each other: ticking the box enables the preset
// controls and disables the eight combos, and clearing it does the reverse.
void TForm1::CheckBox1Click() {
    const bool own = CheckBox1->isChecked();
    for (QWidget* w : std::initializer_list<QWidget*>{ComboBox5, Button1, Button3})
        w->setEnabled(own);
    for (QWidget* w :
         std::initializer_list<QWidget*>{ComboBox1, ComboBox2, ComboBox3, ComboBox4, ComboBox7,
                                         ComboBox8, ComboBox9, ComboBox10}) {
        w->setEnabled(!own);
    }
}

// Compares the item count around the base call to learn whether a preset was really added. If so,
// Button1 is disabled until the text is edited, which keeps the same text from being added twice
// in a row. The disabling must come last, since a text change during the base call would enable
// the button through ComboBox5Change.
void TForm1::Button1Click() {
    const int before = ComboBox5->count();
    ConverterWindow::Button1Click();
    if (ComboBox5->count() > before) Button1->setEnabled(false);
}

void TForm1::ComboBox5Change() {
    Button1->setEnabled(true);
}

// Puts the video combos back to the constructor's choices, then leaves the shared controls to the
// base class.
void TForm1::Button4Click() {
    ComboBox7->setCurrentIndex(0);
    ComboBox8->setCurrentIndex(0);
    ComboBox9->setCurrentIndex(0);
    ComboBox10->setCurrentIndex(4);
    ConverterWindow::Button4Click();
}

// This and the next three slots set the check mark themselves, so calling one directly has the
// same effect as choosing the menu entry. The choice is stored nowhere else.
void TForm1::DoNothing1Click() {
    DoNothing1->setChecked(true);
}
void TForm1::Close1Click() {
    Close1->setChecked(true);
}
void TForm1::Shutdown1Click() {
    Shutdown1->setChecked(true);
}
void TForm1::Hibernate1Click() {
    Hibernate1->setChecked(true);
}

void TForm1::Displayconsolehistory1Click() {
    if (console_) console_->show();
}

// At most one entry is checked, so the order of the tests does not matter; DoNothing is also the
// answer if none is checked.
TForm1::AfterConversion TForm1::afterConversion() const {
    if (Close1->isChecked()) return AfterConversion::Close;
    if (Shutdown1->isChecked()) return AfterConversion::Shutdown;
    if (Hibernate1->isChecked()) return AfterConversion::Hibernate;
    return AfterConversion::DoNothing;
}

void TForm1::afterBatch(const BatchSummary& summary) {
    // Only a batch that ran to its end and converted something leads to the chosen action.
    if (summary.stopped || summary.converted == 0) return;
    switch (afterConversion()) {
        case AfterConversion::Close:
            close();
            break;
        case AfterConversion::Shutdown:
            // The window closes only if perform returns true; otherwise the converter stays open
            // with its list.
            if (kvl::power::perform(kvl::power::Action::Shutdown)) close();
            break;
        case AfterConversion::Hibernate:
            // Hibernating leaves the window open, so the program is still there when the computer
            // wakes.
            kvl::power::perform(kvl::power::Action::Hibernate);
            break;
        case AfterConversion::DoNothing:
            break;
    }
}

void TForm1::showConsoleLines(const QStringList& lines) {
    if (console_) console_->addLines(lines);
}

}  // namespace framesmith
