/*
 * Builds a dialog with two groups of input fields and gives their contents back on request. Each
 * number is held twice, in a text field and in a spin box that supplies the arrows, and
 * numberField wires the pair so that a change in one reaches the other. readNumbers goes by the
 * text fields, not the spin boxes, while proxyText hands the proxy fields to the free function of
 * that name.
 */
#include "tools/klvRadio/RadioSettings.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpressionValidator>
#include <QSignalBlocker>
#include <QSpinBox>

#include "platform/dialogs/NamedControl.h"
#include "tools/klvRadio/RadioText.h"

namespace klvRadio {

using kvl::named;

namespace {
constexpr int kDefaultMs = 5000;
constexpr int kMaximumMs = 10000;

// A digits-only field with its spin button beside it; each follows the other.
QWidget* numberField(QWidget* parent, QLineEdit* edit, QSpinBox* upDown) {
    auto* row = new QWidget(parent);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    edit->setText(QString::number(kDefaultMs));
    // The pattern also matches empty text, so a cleared field is possible and readNumbers has to
    // deal with it.
    edit->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), edit));
    // The range comes before the value: a new QSpinBox stops at 99, so 5000 set first would be cut
    // to 99.
    upDown->setRange(0, kMaximumMs);
    upDown->setValue(kDefaultMs);
    upDown->setSingleStep(1);
    upDown->setFixedWidth(18);
    upDown->setStyleSheet(QStringLiteral("QSpinBox { color: transparent; }"));
    layout->addWidget(edit);
    layout->addWidget(upDown);
    QObject::connect(upDown, &QSpinBox::valueChanged, edit, [edit](int value) {
        const QSignalBlocker block(edit);
        edit->setText(QString::number(value));
    });
    // textEdited fires for the user's edits and not for setText, so an arrow click does not come
    // back through here.
    QObject::connect(edit, &QLineEdit::textEdited, upDown, [upDown](const QString& text) {
        bool ok = false;
        const int value = text.toInt(&ok);
        if (!ok) return;
        // setValue clamps to the range: with 12000 typed the spin box goes to 10000. Unblocked,
        // its valueChanged would replace the typed text with 10000 in mid-edit.
        const QSignalBlocker block(upDown);
        upDown->setValue(value);
    });
    return row;
}
}  // namespace

TForm3::TForm3(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("Form3"));
    setWindowTitle(QStringLiteral("Settings"));
    setWindowFlags(Qt::Tool | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    resize(430, 190);

    GroupBox1 = named(new QGroupBox(this), "GroupBox1");
    auto* left = new QFormLayout(GroupBox1);
    Label1 = named(new QLabel(QStringLiteral("Timeout:"), GroupBox1), "Label1");
    Label2 = named(new QLabel(QStringLiteral("Buffer:"), GroupBox1), "Label2");
    Edit1 = named(new QLineEdit(GroupBox1), "Edit1");
    UpDown1 = named(new QSpinBox(GroupBox1), "UpDown1");
    Edit2 = named(new QLineEdit(GroupBox1), "Edit2");
    UpDown2 = named(new QSpinBox(GroupBox1), "UpDown2");
    left->addRow(Label1, numberField(GroupBox1, Edit1, UpDown1));
    left->addRow(Label2, numberField(GroupBox1, Edit2, UpDown2));

    GroupBox2 = named(new QGroupBox(this), "GroupBox2");
    auto* right = new QFormLayout(GroupBox2);
    CheckBox1 = named(new QCheckBox(QStringLiteral("Use Proxy"), GroupBox2), "CheckBox1");
    Label3 = named(new QLabel(QStringLiteral("Server:"), GroupBox2), "Label3");
    Label6 = named(new QLabel(QStringLiteral("Port:"), GroupBox2), "Label6");
    Label4 = named(new QLabel(QStringLiteral("Login:"), GroupBox2), "Label4");
    Label5 = named(new QLabel(QStringLiteral("Password:"), GroupBox2), "Label5");
    Edit3 = named(new QLineEdit(GroupBox2), "Edit3");
    Edit6 = named(new QLineEdit(GroupBox2), "Edit6");
    Edit4 = named(new QLineEdit(GroupBox2), "Edit4");
    Edit5 = named(new QLineEdit(GroupBox2), "Edit5");
    Edit5->setEchoMode(QLineEdit::Password);
    right->addRow(CheckBox1);
    right->addRow(Label3, Edit3);
    right->addRow(Label6, Edit6);
    right->addRow(Label4, Edit4);
    right->addRow(Label5, Edit5);

    auto* layout = new QHBoxLayout(this);
    layout->addWidget(GroupBox1, 0, Qt::AlignTop);
    layout->addWidget(GroupBox2, 1);
}

bool TForm3::readNumbers(int* timeoutMs, int* bufferMs, QString* bad) const {
    // The time-out is checked first, and the first bad field ends the loop. toInt stores 0 on
    // failure, so with 5000 and an empty buffer field the outputs are 5000 and 0, and *bad quotes
    // the empty text.
    for (const auto& [edit, value] : {std::pair{Edit1, timeoutMs}, std::pair{Edit2, bufferMs}}) {
        bool ok = false;
        *value = edit->text().toInt(&ok);
        if (!ok) {
            *bad = QStringLiteral("'%1' is not a valid integer value").arg(edit->text());
            return false;
        }
    }
    return true;
}

QString TForm3::proxyText() const {
    // The namespace is spelled out because the member of the same name hides the free function.
    return klvRadio::proxyText(CheckBox1->isChecked(), Edit3->text(), Edit6->text(), Edit4->text(),
                               Edit5->text());
}

}  // namespace klvRadio
