#pragma once
// The radio's network settings (`klvRadio::TForm3`, caption "Settings"): time-out and buffer
// length on the left, the proxy on the right. No buttons: "Play Selected" reads the fields each
// time. Nothing is stored; every run starts with the defaults.
#include <QDialog>

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QSpinBox;

namespace klvRadio {

class TForm3 : public QDialog {
    Q_OBJECT
public:
    explicit TForm3(QWidget* parent = nullptr);

    QGroupBox* GroupBox1 = nullptr;  // time-out and buffer
    QGroupBox* GroupBox2 = nullptr;  // proxy
    QLabel* Label1 = nullptr;        // "Timeout:"
    QLabel* Label2 = nullptr;        // "Buffer:"
    QLineEdit* Edit1 = nullptr;      // time-out in ms
    QSpinBox* UpDown1 = nullptr;     // the spin button on Edit1
    QLineEdit* Edit2 = nullptr;      // buffer in ms
    QSpinBox* UpDown2 = nullptr;     // the spin button on Edit2
    QCheckBox* CheckBox1 = nullptr;  // "Use Proxy"
    QLabel* Label3 = nullptr;        // "Server:"
    QLabel* Label6 = nullptr;        // "Port:"
    QLabel* Label4 = nullptr;        // "Login:"
    QLabel* Label5 = nullptr;        // "Password:"
    QLineEdit* Edit3 = nullptr;      // proxy host
    QLineEdit* Edit6 = nullptr;      // proxy port
    QLineEdit* Edit4 = nullptr;      // proxy login
    QLineEdit* Edit5 = nullptr;      // proxy password, masked

    // The two numbers for the next stream. False when a field holds no integer; *bad is then
    // the message to show.
    bool readNumbers(int* timeoutMs, int* bufferMs, QString* bad) const;
    QString proxyText() const;
};

}  // namespace klvRadio
