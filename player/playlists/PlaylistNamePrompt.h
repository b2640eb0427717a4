#pragma once
// The new playlist name prompt (`TForm29`): an edit box and "OK", shown modally.
#include <QDialog>

class QLineEdit;
class QPushButton;

class TForm29 : public QDialog {
    Q_OBJECT
public:
    explicit TForm29(QWidget* parent = nullptr);

    QLineEdit* Edit1 = nullptr;
    QPushButton* Button1 = nullptr;  // "OK"

    // Shows the prompt with name as its text; true and the typed name when the user confirmed a
    // name that is not empty.
    bool askName(QString* name);
};

extern TForm29* Form29;
