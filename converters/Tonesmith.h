#pragma once
// tonesmith, the audio converter: its main window with the audio options (format, bit rate or
// quality step, sample rate, channels) and its file-information window. It has no console window
// and no after-conversion menu.
#include "converters/Converter.h"
#include "converters/ConverterFileInfoWindow.h"

namespace tonesmith {

class TForm1 : public kvl::converter::ConverterWindow {
    Q_OBJECT
public:
    explicit TForm1(QWidget* parent = nullptr);
    kvl::converter::AudioSettings settings() const;
    kvl::converter::ConversionCommand buildCommand(const QString& inputPath, int position,
                                                   const QDateTime& now) const override;

    QComboBox* ComboBox7 = nullptr;  // "Quality:"

public slots:
    void CheckBox1Click() override;
    void ComboBox7Change();
};

class TForm5 : public kvl::converter::ConverterFileInfoWindow {
    Q_OBJECT
public:
    using ConverterFileInfoWindow::ConverterFileInfoWindow;
};

}  // namespace tonesmith
