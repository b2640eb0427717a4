#pragma once
// glyphbench's window (`glyphbench::TForm1`): nine previews over nine picker buttons, "Save" and
// the hint "16x16 png". The window only shows; ControlIconList does the work.
//
// On Linux the window is a normal top-level window kept above the others, with a title bar that
// carries only the close button (the nearest thing to a tool-window border that still puts the
// window on the taskbar), a fixed client area of 785 x 143 and no caption text.
#include <QString>
#include <QWidget>
#include <array>
#include <functional>

#include "tools/glyphbench/ControlIcons.h"

class QFileDialog;
class QLabel;
class QPushButton;

namespace glyphbench {

class TForm1 : public QWidget {
    Q_OBJECT
public:
    explicit TForm1(QWidget* parent = nullptr);

    QPushButton* Button1 = nullptr;  // "Save"
    QPushButton* Button2 = nullptr;  // "Previous" ... Button10 "Vol Down"
    QPushButton* Button3 = nullptr;
    QPushButton* Button4 = nullptr;
    QPushButton* Button5 = nullptr;
    QPushButton* Button6 = nullptr;
    QPushButton* Button7 = nullptr;
    QPushButton* Button8 = nullptr;
    QPushButton* Button9 = nullptr;
    QPushButton* Button10 = nullptr;
    std::array<QLabel*, ControlIconList::kSlotCount> previews{};  // Image1 ... Image9
    QLabel* Label1 = nullptr;                                     // "16x16 png"
    QFileDialog* FileOpenDialog1 = nullptr;
    ControlIconList ImageList1;

    // Asks for a picture file; an empty name means the dialog was cancelled. Runs FileOpenDialog1;
    // tests put their own chooser in its place.
    std::function<QString()> chooseFile;

    // The picker handlers (slots 0 to 8) and Save.
    void Button2Click() { pickSlot(0); }
    void Button3Click() { pickSlot(1); }
    void Button4Click() { pickSlot(2); }
    void Button5Click() { pickSlot(3); }
    void Button6Click() { pickSlot(4); }
    void Button7Click() { pickSlot(5); }
    void Button8Click() { pickSlot(6); }
    void Button9Click() { pickSlot(7); }
    void Button10Click() { pickSlot(8); }
    void Button1Click();

    QPushButton* picker(int slot) const { return pickers_.at(static_cast<size_t>(slot)); }

private:
    void pickSlot(int slot);
    QString runOpenDialog();
    void showPreview(int slot, const QImage& picture);
    void showError(const QString& text);
    void syncButtons();

    std::array<QPushButton*, ControlIconList::kSlotCount> pickers_{};
};

}  // namespace glyphbench
