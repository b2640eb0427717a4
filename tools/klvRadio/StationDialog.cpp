/*
 * Lets the user type a station and puts it into the radio window's list. The dialog holds no list
 * of its own: it calls addRow on the radio window, or writes straight into the tree row that
 * window reports as selected. Edit1Change decides whether the button can be pressed, and the mode
 * set through setMode decides what a press does.
 */
#include "tools/klvRadio/StationDialog.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QTreeWidget>

#include "platform/dialogs/NamedControl.h"
#include "tools/klvRadio/Radio.h"

namespace klvRadio {

using kvl::named;

TForm2::TForm2(TForm1* radio) : QDialog(radio), radio_(radio) {
    setObjectName(QStringLiteral("Form2"));
    setWindowTitle(QStringLiteral("URL"));
    setWindowFlags(Qt::Tool | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setFixedSize(370, 160);
    Label1 = named(new QLabel(QStringLiteral("URL:"), this), "Label1", {8, 12, 60, 23});
    Label2 = named(new QLabel(QStringLiteral("Name:"), this), "Label2", {8, 44, 60, 23});
    Label3 = named(new QLabel(QStringLiteral("Genre:"), this), "Label3", {8, 76, 60, 23});
    Label4 = named(new QLabel(QStringLiteral("Bitrate:"), this), "Label4", {8, 108, 60, 23});
    Edit1 = named(new QLineEdit(this), "Edit1", {72, 12, 290, 23});
    Edit2 = named(new QLineEdit(this), "Edit2", {72, 44, 290, 23});
    Edit3 = named(new QLineEdit(this), "Edit3", {72, 76, 190, 23});
    Edit4 = named(new QLineEdit(this), "Edit4", {72, 108, 80, 23});
    Edit4->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), Edit4));
    Button1 = named(new QPushButton(QStringLiteral("Add"), this), "Button1", {287, 126, 75, 25});
    Button1->setEnabled(false);
    // A push button in a QDialog is auto-default, so without this Enter in a text field could
    // press it.
    Button1->setAutoDefault(false);
    connect(Edit1, &QLineEdit::textChanged, this, &TForm2::Edit1Change);
    connect(Button1, &QPushButton::clicked, this, &TForm2::Button1Click);
}

void TForm2::setMode(Mode m) {
    mode = m;
    Button1->setText(m == AddMode ? QStringLiteral("Add") : QStringLiteral("Edit"));
}

void TForm2::Edit1Change() {
    Button1->setEnabled(Edit1->text().startsWith(QLatin1String("http://")));
}

void TForm2::Button1Click() {
    if (mode == AddMode) {
        radio_->addRow(Edit2->text(), Edit3->text(), Edit4->text(), Edit1->text());
        return;
    }
    // The row is looked up at the click, so the edit goes to whatever is selected then; with no
    // selection nothing is written.
    QTreeWidgetItem* row = radio_->selectedRow();
    if (!row) return;
    row->setText(0, Edit2->text());
    row->setText(3, Edit1->text());
    row->setText(1, Edit3->text());
    row->setText(2, Edit4->text());
}

}  // namespace klvRadio
