/*
 * Builds the fixed-size window and carries clicks between the user and ControlIconList. A picker
 * click runs pickSlot(), which asks chooseFile for a name, hands it to the list, shows the preview
 * that comes back and reports any error; Save hands over the current folder in a similar way. The
 * list alone decides which buttons can be pressed, so syncButtons() has to follow each call that
 * may change it.
 */
#include "tools/glyphbench/Glyphbench.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QScreen>

#include "platform/dialogs/MessageBox.h"

namespace glyphbench {

namespace {
constexpr int kPreviewWidth = 80;
constexpr int kPreviewHeight = 50;
// Columns are 80 wide with a gap of 6: slot 8 starts at 8 + 86 * 8 = 696 and ends at 776, inside
// the window's 785.
constexpr int kColumnStep = 86;
}  // namespace

TForm1::TForm1(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("Form1"));
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint | Qt::WindowStaysOnTopHint);
    setWindowTitle(QString());
    setFixedSize(785, 143);

    // Pointers to the named members let one loop fill them. Their order must match kIconSlots,
    // because k picks both the caption and the member.
    QPushButton** buttons[] = {&Button2, &Button3, &Button4, &Button5, &Button6,
                               &Button7, &Button8, &Button9, &Button10};
    for (int k = 0; k < ControlIconList::kSlotCount; ++k) {
        const IconSlot& slot = kIconSlots[static_cast<size_t>(k)];
        const int left = 8 + kColumnStep * k;
        auto* preview = new QLabel(this);
        preview->setObjectName(QString::fromLatin1(slot.preview));
        preview->setGeometry(left, 8, kPreviewWidth, kPreviewHeight);
        preview->setAlignment(Qt::AlignCenter);
        previews[static_cast<size_t>(k)] = preview;

        auto* button = new QPushButton(QString::fromLatin1(slot.caption), this);
        button->setObjectName(QString::fromLatin1(slot.button));
        button->setGeometry(left, 64, kPreviewWidth, 25);
        // k is captured by value: the loop variable is gone by the time a click arrives.
        connect(button, &QPushButton::clicked, this, [this, k] { pickSlot(k); });
        *buttons[k] = button;
        pickers_[static_cast<size_t>(k)] = button;
    }
    Button1 = new QPushButton(QStringLiteral("Save"), this);
    Button1->setObjectName(QStringLiteral("Button1"));
    Button1->setGeometry(352, 106, 75, 25);
    connect(Button1, &QPushButton::clicked, this, &TForm1::Button1Click);

    Label1 = new QLabel(QStringLiteral("16x16 png"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->move(8, 118);
    Label1->adjustSize();

    FileOpenDialog1 = new QFileDialog(this);
    FileOpenDialog1->setObjectName(QStringLiteral("FileOpenDialog1"));
    FileOpenDialog1->setFileMode(QFileDialog::ExistingFile);
    FileOpenDialog1->setNameFilter(QStringLiteral("Image (*.png)"));
    chooseFile = [this] { return runOpenDialog(); };

    if (QScreen* screen = QGuiApplication::primaryScreen()) {
        move(screen->availableGeometry().center() - rect().center());
    }
    // New buttons start out enabled; this first sync leaves only "Previous" usable.
    syncButtons();
}

QString TForm1::runOpenDialog() {
    if (FileOpenDialog1->exec() != QDialog::Accepted) return {};
    const QStringList files = FileOpenDialog1->selectedFiles();
    return files.isEmpty() ? QString() : files.first();
}

void TForm1::pickSlot(int slot) {
    const QString fileName = chooseFile();
    // A cancelled dialog ends here, before pick() can empty the list for slot 0.
    if (fileName.isEmpty()) return;
    const PickOutcome outcome = ImageList1.pick(slot, fileName);
    // A preview can come together with an error: a 12 x 12 PNG is shown here although the list
    // refuses it as too small.
    if (!outcome.preview.isNull()) showPreview(slot, outcome.preview);
    syncButtons();
    if (!outcome.error.isEmpty()) showError(outcome.error);
}

void TForm1::Button1Click() {
    const SaveOutcome outcome = ImageList1.save(QDir::currentPath());
    // After a successful save this leaves only "Previous" enabled; the previews keep their
    // pictures.
    syncButtons();
    if (!outcome.saved) showError(outcome.error);
}

void TForm1::showPreview(int slot, const QImage& picture) {
    // Centred; a larger picture is scaled down to fit, a smaller one keeps its size.
    QImage shown = picture;
    // A 160 x 50 picture is shown at 80 x 25, while a 16 x 16 one is not enlarged.
    if (shown.width() > kPreviewWidth || shown.height() > kPreviewHeight) {
        shown = shown.scaled(kPreviewWidth, kPreviewHeight, Qt::KeepAspectRatio,
                             Qt::SmoothTransformation);
    }
    previews[static_cast<size_t>(slot)]->setPixmap(QPixmap::fromImage(shown));
}

void TForm1::showError(const QString& text) {
    kvl::showMessageBox(this, text, QApplication::applicationName(),
                        kvl::MB_OK | kvl::MB_ICONERROR);
}

void TForm1::syncButtons() {
    for (int k = 0; k < ControlIconList::kSlotCount; ++k)
        picker(k)->setEnabled(ImageList1.isEnabled(k));
    Button1->setEnabled(ImageList1.isEnabled(ControlIconList::kSaveButton));
}

}  // namespace glyphbench
