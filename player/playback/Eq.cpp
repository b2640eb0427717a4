/*
 * Shows an equalizer with a balance slider and passes each change straight to the transport.
 * Stored settings, presets and Reset all work by setting the sliders, whose valueChanged signal
 * leads to BandChange, so the sound follows without a separate call. Band positions and the on
 * state are saved to options.ini when the window hides and when it is destroyed, and are read back
 * during construction. The balance is not stored.
 */
#include "player/playback/Eq.h"

#include <QCheckBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSlider>

#include "platform/core/Paths.h"
#include "platform/core/TextFile.h"
#include "platform/dialogs/MainWindow.h"
#include "platform/dialogs/MessageBox.h"
#include "platform/ini/IniFile.h"
#include "player/core/PlayerContext.h"
#include "player/core/Transport.h"

namespace {

const QString kSection = QStringLiteral("Equalizer");
// A preset is a score of short lines; a file larger than this is none and is not read.
constexpr qint64 kMaxPresetBytes = 1024 * 1024;

QString optionsPath() {
    return kvl::dataFile(QStringLiteral("options.ini"));
}

// An empty result means the dialog was cancelled. When saving, "rock" becomes "rock.eqz", while a
// name that already has a suffix, such as "rock.txt", is kept as typed.
QString eqzFile(QWidget* owner, bool save) {
    const QString filter = QStringLiteral("eqz (*.eqz)");
    QString name = save ? QFileDialog::getSaveFileName(owner, QString(), QString(), filter)
                        : QFileDialog::getOpenFileName(owner, QString(), QString(), filter);
    if (save && !name.isEmpty() && QFileInfo(name).suffix().isEmpty())
        name += QStringLiteral(".eqz");
    return name;
}

}  // namespace

TForm11::TForm11(kvl::PlayerContext& context, QWidget* parent)
    : QWidget(parent, Qt::Tool | Qt::WindowStaysOnTopHint), ctx_(context) {
    setObjectName(QStringLiteral("Form11"));
    kvl::centreOnMainWindowWhenShown(this);
    setWindowTitle(QStringLiteral("Equalizer"));
    auto* grid = new QGridLayout(this);
    CheckBox1 = new QCheckBox(QStringLiteral("On"), this);
    CheckBox1->setObjectName(QStringLiteral("CheckBox1"));
    grid->addWidget(CheckBox1, 0, 0, 1, 3);
    auto* balance = new QHBoxLayout();
    balance->addWidget(new QLabel(QStringLiteral("L"), this));
    TrackBar1 = new QSlider(Qt::Horizontal, this);
    TrackBar1->setObjectName(QStringLiteral("TrackBar1"));
    TrackBar1->setRange(-10000, 10000);
    TrackBar1->setTickPosition(QSlider::NoTicks);
    balance->addWidget(TrackBar1);
    balance->addWidget(new QLabel(QStringLiteral("R"), this));
    // The check box spans columns 0 to 2 and the balance takes the rest, so kBands must be greater
    // than 3.
    grid->addLayout(balance, 0, 3, 1, kBands - 3);
    for (int b = 0; b < kBands; ++b) {
        auto* slider = new QSlider(Qt::Vertical, this);
        // TrackBar1 is the balance, so the band sliders are numbered from 2: band 0 is TrackBar2.
        slider->setObjectName(QStringLiteral("TrackBar%1").arg(b + 2));
        slider->setRange(-150, 150);
        slider->setTickPosition(QSlider::NoTicks);
        slider->setInvertedAppearance(true);  // the minimum, +15 dB, at the top
        // Matches the unchecked box. When the stored state is off, setChecked emits no toggled
        // signal, so CheckBox1Click would not run to disable the sliders.
        slider->setEnabled(false);
        Bands[static_cast<size_t>(b)] = slider;
        grid->addWidget(slider, 1, b, Qt::AlignHCenter);
        grid->addWidget(
            new QLabel(QString::fromLatin1(kvl::kEqualizerBandNames[static_cast<size_t>(b)].label),
                       this),
            2, b, Qt::AlignHCenter);
        connect(slider, &QSlider::valueChanged, this, [this, b] { BandChange(b); });
    }
    auto* buttons = new QHBoxLayout();
    Button1 = new QPushButton(QStringLiteral("Reset"), this);
    Button2 = new QPushButton(QStringLiteral("Save Preset"), this);
    Button3 = new QPushButton(QStringLiteral("Load Preset"), this);
    Button1->setObjectName(QStringLiteral("Button1"));
    Button2->setObjectName(QStringLiteral("Button2"));
    Button3->setObjectName(QStringLiteral("Button3"));
    buttons->addWidget(Button1);
    buttons->addStretch();
    buttons->addWidget(Button2);
    buttons->addWidget(Button3);
    grid->addLayout(buttons, 3, 0, 1, kBands);
    resize(457, 135);

    // The choosers are replaceable members. The button handlers treat an unset one like a
    // cancelled dialog.
    chooseSaveFile = [](QWidget* owner) { return eqzFile(owner, true); };
    chooseOpenFile = [](QWidget* owner) { return eqzFile(owner, false); };
    connect(TrackBar1, &QSlider::valueChanged, this, &TForm11::TrackBar1Change);
    // The sliders and the sound follow the box however its state changes: a click, a key, the
    // accessibility interface's toggle, or the stored state put in.
    connect(CheckBox1, &QCheckBox::toggled, this, &TForm11::CheckBox1Click);
    connect(Button1, &QPushButton::clicked, this, &TForm11::Button1Click);
    connect(Button2, &QPushButton::clicked, this, &TForm11::Button2Click);
    connect(Button3, &QPushButton::clicked, this, &TForm11::Button3Click);
    // Must come after the connections: the stored values reach the transport only through the
    // signals that setting the controls emits.
    FormCreate();
}

// The sliders and the check box are child widgets, which the QWidget base deletes only after this
// body, so their values can still be read.
TForm11::~TForm11() {
    // Kept at exit too, not only when the window hides.
    writeSettings();
}

// The bands are set before the box, so the gains are in place when the equalizer is switched on. A
// missing key leaves its band at 0, and a stored value beyond -150 to 150 is clamped by the
// slider.
void TForm11::FormCreate() {
    const kvl::IniFile ini(optionsPath());
    for (int b = 0; b < kBands; ++b) {
        Bands[static_cast<size_t>(b)]->setValue(ini.readInteger(
            kSection, QString::fromLatin1(kvl::kEqualizerBandNames[static_cast<size_t>(b)].key),
            0));
    }
    CheckBox1->setChecked(ini.readBool(kSection, QStringLiteral("Enabled"), false));
}

void TForm11::writeSettings() const {
    kvl::IniFile ini(optionsPath());
    for (int b = 0; b < kBands; ++b) {
        ini.writeInteger(kSection,
                         QString::fromLatin1(kvl::kEqualizerBandNames[static_cast<size_t>(b)].key),
                         Bands[static_cast<size_t>(b)]->value());
    }
    ini.writeBool(kSection, QStringLiteral("Enabled"), CheckBox1->isChecked());
    ini.flush();
}

void TForm11::FormHide() {
    writeSettings();
}

// Saves whenever the window is hidden, by closing or otherwise, so changes do not wait for the
// destructor.
void TForm11::hideEvent(QHideEvent* event) {
    QWidget::hideEvent(event);
    FormHide();
}

// The slider position runs against the gain, with -150 standing for +15 dB, so it goes through
// equalizerGainDb and is never passed on raw.
void TForm11::BandChange(int band) {
    if (band < 0 || band >= kBands) return;
    ctx_.transport().setEqualizerGain(
        band, kvl::equalizerGainDb(Bands[static_cast<size_t>(band)]->value()));
}

void TForm11::TrackBar1Change() {
    const int position = TrackBar1->value();
    ctx_.transport().setBalance(position);
    TrackBar1->setToolTip(QString::number(position) + QStringLiteral(" db"));
}

// Switching off leaves the slider positions alone. Disabling stops only the user's input: Reset
// and a loaded preset still move the sliders and reach BandChange.
void TForm11::CheckBox1Click() {
    const bool on = CheckBox1->isChecked();
    for (QSlider* s : Bands) s->setEnabled(on);
    ctx_.transport().setEqualizerOn(on);
}

// Clears the balance as well as the bands but leaves the on state alone. Only sliders that were
// not at 0 emit a change.
void TForm11::Button1Click() {
    TrackBar1->setValue(0);
    for (QSlider* s : Bands) s->setValue(0);
}

// A preset uses the same section and keys as options.ini but holds the bands alone, without the on
// state or the balance.
void TForm11::Button2Click() {
    const QString file = chooseSaveFile ? chooseSaveFile(this) : QString();
    if (file.isEmpty()) return;
    kvl::IniFile preset(file);
    for (int b = 0; b < kBands; ++b) {
        preset.writeInteger(
            kSection, QString::fromLatin1(kvl::kEqualizerBandNames[static_cast<size_t>(b)].key),
            Bands[static_cast<size_t>(b)]->value());
    }
    preset.flush();
}

void TForm11::Button3Click() {
    const QString file = chooseOpenFile ? chooseOpenFile(this) : QString();
    if (file.isEmpty()) return;
    QByteArray bytes;
    // Only an oversized file stops the load, and it does so before any slider has moved, so the
    // current bands stay. The limit is 1048576 bytes.
    if (kvl::readFileBytesCapped(file, kMaxPresetBytes, &bytes) == kvl::CappedRead::TooLarge) {
        kvl::showMessageBox(this,
                            kvl::tooLargeText(QStringLiteral("preset file"), file, kMaxPresetBytes),
                            QString(), kvl::MB_OK | kvl::MB_ICONERROR);
        return;
    }
    // A file that cannot be read sets every band to 0, as a preset without its keys does.
    const kvl::IniFile preset(file, bytes);
    // Each changed band reaches the transport through valueChanged. A value of 200 in the file
    // ends as 150, the slider's maximum.
    for (int b = 0; b < kBands; ++b) {
        Bands[static_cast<size_t>(b)]->setValue(preset.readInteger(
            kSection, QString::fromLatin1(kvl::kEqualizerBandNames[static_cast<size_t>(b)].key),
            0));
    }
}
