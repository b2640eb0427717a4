#pragma once
// The station dialog (`klvRadio::TForm2`, caption "URL"): URL, Name, Genre and Bitrate, and one
// button that adds a station or writes the selected one, by the dialog's mode. The button is
// enabled only for an address that begins with "http://". The dialog stays open after the button;
// its fields keep their text between openings.
#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;

namespace klvRadio {

class TForm1;

class TForm2 : public QDialog {
    Q_OBJECT
public:
    explicit TForm2(TForm1* radio);

    QLabel* Label1 = nullptr;        // "URL:"
    QLabel* Label2 = nullptr;        // "Name:"
    QLabel* Label3 = nullptr;        // "Genre:"
    QLabel* Label4 = nullptr;        // "Bitrate:"
    QLineEdit* Edit1 = nullptr;      // URL
    QLineEdit* Edit2 = nullptr;      // Name
    QLineEdit* Edit3 = nullptr;      // Genre
    QLineEdit* Edit4 = nullptr;      // Bitrate, digits only
    QPushButton* Button1 = nullptr;  // "Add" or "Edit"

    // The dialog's mode, kept by the window's design in the dialog's Tag.
    enum Mode { AddMode = 0, EditMode = 1 };
    Mode mode = AddMode;

    void Edit1Change();
    void Button1Click();

    // Sets the mode and the button's caption ("Add" or "Edit").
    void setMode(Mode m);

private:
    TForm1* radio_;
};

}  // namespace klvRadio
