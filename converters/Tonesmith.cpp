#include "converters/Tonesmith.h"

#include <QCheckBox>
#include <QComboBox>
#include <QPushButton>

namespace tonesmith {

using namespace kvl::converter;

TForm1::TForm1(QWidget* parent) : ConverterWindow(ConverterKind::Audio, parent) {
    ComboBox1->addItems(comboTexts(audioFormats()));
    ComboBox1->setCurrentIndex(0);
    ComboBox7 = makeCombo("ComboBox7", comboTexts(qualitySteps()), 0);
    setLabel(TextTarget::LabelAudioBitrate,
             addOptionRow(QStringLiteral("Audio Bitrate:"), ComboBox4));
    addOptionRow(QStringLiteral("Quality:"), ComboBox7);
    setLabel(TextTarget::LabelSampleRate, addOptionRow(QStringLiteral("Sample rate:"), ComboBox2));
    setLabel(TextTarget::LabelChannels, addOptionRow(QStringLiteral("Channels:"), ComboBox3));
    connect(ComboBox7, &QComboBox::currentIndexChanged, this, &TForm1::ComboBox7Change);
    finishLayout();
}

AudioSettings TForm1::settings() const {
    AudioSettings s;
    s.output = outputSettings();
    s.preset = presetSettings();
    s.format = ComboBox1->currentIndex();
    s.audioBitrate = ComboBox4->currentIndex();
    s.bitrateEnabled = ComboBox4->isEnabledTo(this);
    s.quality = ComboBox7->currentIndex();
    s.sampleRate = ComboBox2->currentIndex();
    s.channels = ComboBox3->currentIndex();
    return s;
}

ConversionCommand TForm1::buildCommand(const QString& inputPath, int position,
                                       const QDateTime& now) const {
    return buildAudioCommand(settings(), inputPath, position, now);
}

void TForm1::ComboBox7Change() {
    ComboBox4->setEnabled(ComboBox7->currentIndex() == 0);
}

void TForm1::CheckBox1Click() {
    const bool own = CheckBox1->isChecked();
    for (QWidget* w : std::initializer_list<QWidget*>{ComboBox5, Button1, Button3})
        w->setEnabled(own);
    for (QWidget* w : std::initializer_list<QWidget*>{ComboBox1, ComboBox2, ComboBox3, ComboBox4})
        w->setEnabled(!own);
}

}  // namespace tonesmith
