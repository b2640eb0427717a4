/*
 * Turns a list of element properties into a form and carries changed values back through a
 * function given by the caller. makeEditor picks a widget by the type of each value and leaves in
 * the Editor a closure that can read that widget later; makePropertyDialog lays the widgets out
 * and keeps the Editors of the writable ones. Nothing is sent while the user edits: the values are
 * read on OK and compared with those the dialog opened with. Cancel makes no setter call.
 */
#include "player/playback/FilterProperties.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QScrollArea>
#include <QSpinBox>
#include <QVBoxLayout>
#include <limits>
#include <memory>
#include <vector>

namespace kvl {

namespace {

// One editor and how to read its value back.
struct Editor {
    QString property;
    QVariant original;
    std::function<QVariant()> read;
};

// The order of the tests decides the widget: a value with choices gets a combo box even when its
// type is an integer, because that test comes before the number ones. Types without a branch of
// their own end as plain text.
QWidget* makeEditor(const ElementProperty& p, QWidget* parent, Editor& editor) {
    const QMetaType::Type type = static_cast<QMetaType::Type>(p.value.typeId());
    if (type == QMetaType::Bool) {
        auto* box = new QCheckBox(parent);
        box->setChecked(p.value.toBool());
        editor.read = [box] { return QVariant(box->isChecked()); };
        return box;
    }
    if (!p.choices.isEmpty()) {
        auto* combo = new QComboBox(parent);
        for (int i = 0; i < p.choices.size(); ++i)
            combo->addItem(p.choices[i], p.choiceValues.value(i));
        // With choice values 2, 4, 8 and a value of 4 the index is 1. A value that is not in the
        // list gives -1, which is raised to 0 and selects the first entry.
        combo->setCurrentIndex(
            std::max(0, static_cast<int>(p.choiceValues.indexOf(p.value.toInt()))));
        editor.read = [combo] { return combo->currentData(); };
        return combo;
    }
    if (type == QMetaType::LongLong || type == QMetaType::ULongLong) {
        // QSpinBox holds an int, so a 64-bit property gets one only if both ends of its range fit;
        // a maximum of 4294967295 leads to the text field below.
        const bool fits = p.minimum >= std::numeric_limits<int>::min() &&
                          p.maximum <= std::numeric_limits<int>::max();
        if (fits) {
            auto* spin = new QSpinBox(parent);
            spin->setRange(static_cast<int>(p.minimum), static_cast<int>(p.maximum));
            spin->setValue(static_cast<int>(p.value.toLongLong()));
            // The type is captured so that the value goes back signed or unsigned, as it came, and
            // not as the spin box's int.
            editor.read = [spin, type] {
                return type == QMetaType::LongLong
                           ? QVariant(static_cast<qlonglong>(spin->value()))
                           : QVariant(static_cast<qulonglong>(spin->value()));
            };
            return spin;
        }
        auto* line = new QLineEdit(p.value.toString(), parent);
        editor.read = [line, type] {
            return type == QMetaType::LongLong ? QVariant(line->text().toLongLong())
                                               : QVariant(line->text().toULongLong());
        };
        return line;
    }
    if (type == QMetaType::Double) {
        auto* spin = new QDoubleSpinBox(parent);
        spin->setDecimals(3);
        spin->setRange(p.minimum, p.maximum);
        spin->setValue(p.value.toDouble());
        editor.read = [spin] { return QVariant(spin->value()); };
        return spin;
    }
    auto* line = new QLineEdit(p.value.toString(), parent);
    editor.read = [line] { return QVariant(line->text()); };
    return line;
}

}  // namespace

QDialog* makePropertyDialog(QWidget* parent, const QString& caption,
                            const QList<ElementProperty>& properties, PropertySetter setter) {
    if (properties.isEmpty()) return nullptr;
    auto* dialog = new QDialog(parent);
    dialog->setObjectName(QStringLiteral("FilterProperties"));
    dialog->setWindowTitle(caption);
    dialog->move(parent ? parent->mapToGlobal(QPoint(30, 30)) : QPoint(30, 30));
    auto* outer = new QVBoxLayout(dialog);
    auto* scroll = new QScrollArea(dialog);
    scroll->setWidgetResizable(true);
    auto* page = new QWidget(scroll);
    auto* form = new QFormLayout(page);
    // Shared because the OK handler reads the list after this function has returned; the copy in
    // the connection keeps it alive.
    auto editors = std::make_shared<std::vector<Editor>>();
    for (const ElementProperty& p : properties) {
        Editor editor{p.name, p.value, {}};
        QWidget* w = makeEditor(p, page, editor);
        w->setObjectName(p.name);
        w->setToolTip(p.blurb);
        w->setEnabled(p.writable);
        form->addRow(p.name, w);
        // Read-only properties are shown but get no entry here, so OK never sends them.
        if (p.writable) editors->push_back(std::move(editor));
    }
    scroll->setWidget(page);
    outer->addWidget(scroll);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, dialog);
    outer->addWidget(buttons);
    QObject::connect(buttons, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
    QObject::connect(buttons, &QDialogButtonBox::accepted, dialog, [dialog, editors, setter] {
        for (const Editor& e : *editors) {
            const QVariant now = e.read();
            // With an empty setter the changes are dropped. The setter's result is not looked at:
            // the dialog closes either way.
            if (now != e.original && setter) setter(e.property, now);
        }
        dialog->accept();
    });
    dialog->resize(420, 480);
    return dialog;
}

}  // namespace kvl
