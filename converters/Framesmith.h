#pragma once
// framesmith, the video converter: its main window with the video options and the
// after-conversion menu, its console-history window and its file-information window.
#include <QDialog>

#include "converters/Converter.h"
#include "converters/ConverterFileInfoWindow.h"

class QPlainTextEdit;

namespace framesmith {

// The console history: everything ffmpeg printed during the run, until "Clear".
class TForm2 : public QDialog {
    Q_OBJECT
public:
    explicit TForm2(QWidget* parent = nullptr);
    void addLines(const QStringList& lines);
    // Writes the memo's lines as UTF-8 text; false when the file could not be written.
    bool saveLog(const QString& path) const;

    QPlainTextEdit* Memo1 = nullptr;
    QPushButton* Button1 = nullptr;
    QPushButton* Button2 = nullptr;

public slots:
    void Button1Click();
    void Button2Click();
};

class TForm1 : public kvl::converter::ConverterWindow {
    Q_OBJECT
public:
    enum class AfterConversion { DoNothing, Close, Shutdown, Hibernate };

    explicit TForm1(QWidget* parent = nullptr);
    void setConsole(TForm2* console) { console_ = console; }
    AfterConversion afterConversion() const;
    kvl::converter::VideoSettings settings() const;
    kvl::converter::ConversionCommand buildCommand(const QString& inputPath, int position,
                                                   const QDateTime& now) const override;

    QComboBox* ComboBox10 = nullptr;
    QComboBox* ComboBox9 = nullptr;
    QComboBox* ComboBox7 = nullptr;
    QComboBox* ComboBox8 = nullptr;
    QMenu* Settings1 = nullptr;
    QAction* DoNothing1 = nullptr;
    QAction* Close1 = nullptr;
    QAction* Shutdown1 = nullptr;
    QAction* Hibernate1 = nullptr;
    QAction* Displayconsolehistory1 = nullptr;

public slots:
    void CheckBox1Click() override;
    void Button1Click() override;
    void Button4Click() override;
    void ComboBox5Change();
    void DoNothing1Click();
    void Close1Click();
    void Shutdown1Click();
    void Hibernate1Click();
    void Displayconsolehistory1Click();

protected:
    void afterBatch(const kvl::converter::BatchSummary& summary) override;
    void showConsoleLines(const QStringList& lines) override;

private:
    TForm2* console_ = nullptr;
};

class TForm5 : public kvl::converter::ConverterFileInfoWindow {
    Q_OBJECT
public:
    using ConverterFileInfoWindow::ConverterFileInfoWindow;
};

}  // namespace framesmith
