/*
 * Shows the search window and drives one GetCover worker at a time. Button1Click clears the old
 * covers and creates a worker, whose signals then fill Covers slot by slot through StoreImage and
 * move the progress bar. A click on a cover, or its menu by way of popupCover_, ends in saveCover,
 * which writes the JPEG bytes kept in the CoverImage rather than the scaled picture. Everything
 * here runs on the user-interface thread, so the slots and pointers need no lock.
 */
#include "tools/sleevefetch/Sleevefetch.h"

#include <QAction>
#include <QContextMenuEvent>
#include <QFrame>
#include <QGuiApplication>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QSpinBox>

#include "platform/core/TextFile.h"
#include "platform/dialogs/FileDialog.h"
#include "platform/dialogs/NamedControl.h"
#include "tools/sleevefetch/CoverRules.h"
#include "tools/sleevefetch/GetCover.h"

namespace sleevefetch {

using kvl::named;

// Only the displayed copy is scaled: a 1000 x 500 picture is shown as 400 x 200, while jpeg_ keeps
// the downloaded bytes for saving.
CoverImage::CoverImage(const QImage& picture, QByteArray jpeg, QWidget* parent)
    : QLabel(parent), jpeg_(std::move(jpeg)) {
    const int size = TForm1::kCoverSize;
    // A larger picture is scaled down to fit, keeping its proportions; a smaller one keeps its
    // size. Either way it is centred.
    QImage shown = picture;
    if (shown.width() > size || shown.height() > size)
        shown = shown.scaled(size, size, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    setPixmap(QPixmap::fromImage(shown));
    setAlignment(Qt::AlignCenter);
    setCursor(Qt::PointingHandCursor);
}

void CoverImage::mouseReleaseEvent(QMouseEvent* event) {
    // The button must also be let go inside the cover, so dragging off it before release cancels
    // the click.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        emit clicked(this);
    QLabel::mouseReleaseEvent(event);
}

void CoverImage::contextMenuEvent(QContextMenuEvent* event) {
    emit menuRequested(this, event->globalPos());
}

// Builds the controls at fixed positions, connects them, and calls FormCreate last because it
// fills Edit1, which must exist by then.
TForm1::TForm1(const QString& query, const QString& folder, QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("Form1"));
    // A small frame with a close button only; a plain window rather than a tool window, so it is
    // on the taskbar and closing it ends the program.
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint);
    setFixedSize(416, 460);

    ScrollBox1 = named(new QScrollArea(this), "ScrollBox1", {0, 0, 416, 400});
    ScrollBox1->setFrameShape(QFrame::NoFrame);
    ScrollBox1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    ScrollBox1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    ScrollContents = new QWidget;
    ScrollContents->setObjectName(QStringLiteral("ScrollContents"));
    ScrollContents->resize(kCoverSize, 0);
    // The scroll area takes ownership of ScrollContents, which was made without a parent.
    ScrollBox1->setWidget(ScrollContents);

    auto* line = named(new QFrame(this), "Bevel1", {0, 402, 416, 2});
    line->setFrameShape(QFrame::HLine);
    ProgressBar1 = named(new QProgressBar(this), "ProgressBar1", {4, 408, 408, 16});
    ProgressBar1->setTextVisible(false);
    ProgressBar1->setRange(0, 5);
    ProgressBar1->setValue(0);
    Label1 = named(new QLabel(QStringLiteral("Str:"), this), "Label1", {4, 432, 24, 21});
    Edit1 = named(new QLineEdit(this), "Edit1", {30, 432, 180, 22});
    Label2 = named(new QLabel(QStringLiteral("How many:"), this), "Label2", {216, 432, 72, 21});
    Edit3 = named(new QLineEdit(this), "Edit3", {290, 432, 30, 22});
    Edit3->setReadOnly(true);
    UpDown1 = named(new QSpinBox(this), "UpDown1", {320, 432, 18, 22});
    // The top value equals kSlots, so a full search fits in Covers. Raising one means raising the
    // other, or StoreImage drops the extra covers.
    UpDown1->setRange(1, 20);
    UpDown1->setValue(5);
    // The number is shown in Edit3, so the spin box hides its own text and serves for its arrows.
    UpDown1->setStyleSheet(QStringLiteral("QSpinBox { color: transparent; }"));
    // Set by hand because the valueChanged connection is made further down and misses the initial
    // 5.
    Edit3->setText(QString::number(UpDown1->value()));
    Button1 = named(new QPushButton(QStringLiteral("GO"), this), "Button1", {346, 431, 66, 24});

    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    SaveCover1 = PopupMenu1->addAction(QStringLiteral("Save Album Cover"));
    SaveCover1->setObjectName(QStringLiteral("SaveCover1"));

    connect(UpDown1, &QSpinBox::valueChanged, Edit3,
            [this](int value) { Edit3->setText(QString::number(value)); });
    connect(Button1, &QPushButton::clicked, this, &TForm1::Button1Click);
    connect(SaveCover1, &QAction::triggered, this, &TForm1::SaveCover1Click);

    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
    FormCreate(query, folder);
}

// Defined here, where GetCover is a complete type, as the unique_ptr needs for deleting it; the
// header only declares the class.
TForm1::~TForm1() = default;

void TForm1::FormCreate(const QString& query, const QString& folder) {
    SaveFolder = saveFolderFromArgument(folder);
    Edit1->setText(query);
}

// The worker is kept after its search ends, so its existence alone proves nothing. This stays true
// until the queued finished call has run on this thread, after the last cover was delivered.
bool TForm1::searching() const {
    return worker_ && worker_->running();
}

void TForm1::clearCovers() {
    // Dropped first, since it may point at one of the covers about to be deleted.
    popupCover_ = nullptr;
    for (CoverImage*& cover : Covers) {
        delete cover;
        cover = nullptr;
    }
    ScrollContents->resize(kCoverSize, 0);
}

void TForm1::Button1Click() {
    if (Edit1->text().isEmpty()) return;
    // One search at a time: the two would share the working files and the slots.
    if (searching()) return;
    clearCovers();
    ProgressBar1->setValue(0);
    ProgressBar1->setMaximum(UpDown1->value());
    // Destroys the old worker and joins its thread before the new one is made; assignment alone
    // would construct the new worker first.
    worker_.reset();
    worker_ = std::make_unique<GetCover>(requestUrl(imageSearchServer(), Edit1->text()),
                                         UpDown1->value());
    // The worker is already running, but its signals come from calls queued to this thread, which
    // cannot run before this handler returns to the event loop. No early cover is missed.
    connect(worker_.get(), &GetCover::coverReady, this, &TForm1::StoreImage);
    connect(worker_.get(), &GetCover::progress, this, &TForm1::UpdateProgress);
    connect(worker_.get(), &GetCover::finished, this, &TForm1::searchFinished);
}

// Places the cover by its slot number: slot 2 lies at y = 810 and needs a content height of 1210.
// The cover is a child of ScrollContents, which owns it, while Covers keeps a plain pointer for
// clearCovers.
void TForm1::StoreImage(int count, const QImage& picture, const QByteArray& jpeg) {
    if (count < 0 || count >= kSlots) return;
    auto* cover = new CoverImage(picture, jpeg, ScrollContents);
    cover->setObjectName(QStringLiteral("Cover%1").arg(count));
    cover->setGeometry(0, count * kCoverStep, kCoverSize, kCoverSize);
    connect(cover, &CoverImage::clicked, this, &TForm1::CoverImageClick);
    // Remembers the cover before the menu opens, because SaveCover1Click gets no argument telling
    // which cover was meant.
    connect(cover, &CoverImage::menuRequested, this, [this](CoverImage* c, const QPoint& at) {
        popupCover_ = c;
        PopupMenu1->popup(at);
    });
    ScrollContents->resize(kCoverSize,
                           std::max(ScrollContents->height(), count * kCoverStep + kCoverSize));
    // A child added to a parent that is already visible stays hidden until shown.
    cover->show();
    delete Covers[count];
    Covers[count] = cover;
}

// position is the number of covers so far, against a maximum of the number wanted; a search that
// finds 3 of 5 leaves the bar at 3.
void TForm1::UpdateProgress(int position) {
    ProgressBar1->setValue(position);
}

void TForm1::saveCover(const CoverImage* cover) {
    // popupCover_ is null until a cover's menu has been opened, and again after clearCovers.
    if (!cover) return;
    kvl::FileDialog dialog(kvl::FileDialog::Save, QStringLiteral("Cover|*.jpg"));
    dialog.InitialDir = SaveFolder;
    dialog.DefaultExt = QStringLiteral("jpg");
    if (!dialog.execute(this)) return;
    // The cover is kept as it was downloaded: JPEG, whatever extension the user typed.
    kvl::writeFileAtomic(dialog.FileName, cover->jpeg());
}

void TForm1::SaveCover1Click() {
    saveCover(popupCover_);
}

void TForm1::CoverImageClick(CoverImage* cover) {
    saveCover(cover);
}

}  // namespace sleevefetch
