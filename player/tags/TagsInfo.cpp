/*
 * Shows one file's properties and tags in a two-tab tool window, steps through the playlist, and
 * saves edited tags or the cover picture. The path in Edit1 is the shared state: showFor and
 * stepTo set it, then FormShow fills the Properties rows and TabSheet4Show fills the Metadata
 * fields from it. Tags are read when the Metadata tab is selected or a playlist step is made, not
 * when the window opens. entryIndex_ ties the window to a playlist row, with a negative value for
 * none, and the Playlist callbacks are checked before use because they may be unset. Reading and
 * writing the files is left to the kvl functions.
 */
#include "player/tags/TagsInfo.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QFile>
#include <QFormLayout>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMenu>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "platform/core/TextFile.h"
#include "platform/dialogs/FileDialog.h"
#include "platform/dialogs/MainWindow.h"
#include "platform/dialogs/MessageBox.h"
#include "platform/loader/MediaInfo.h"
#include "platform/shell/FileManager.h"

namespace {

// Hands back the widget with its own type, so creating, naming and assigning fit in one expression
// without a cast.
template <class T>
T* named(T* widget, const char* name) {
    widget->setObjectName(QString::fromLatin1(name));
    return widget;
}

QLineEdit* editor(QWidget* parent, const char* name, int width = 225) {
    auto* edit = named(new QLineEdit(parent), name);
    edit->setFixedWidth(width);
    return edit;
}

}  // namespace

TForm5::TForm5(QWidget* parent) : QWidget(parent, Qt::Tool | Qt::WindowStaysOnTopHint) {
    setObjectName(QStringLiteral("Form5"));
    setWindowTitle(QStringLiteral("File Info"));
    resize(552, 569);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    ToolBar1 = named(new QToolBar(this), "ToolBar1");
    ToolBar1->setFixedHeight(22 + 4);
    Edit1 = named(new QLineEdit(ToolBar1), "Edit1");
    Edit1->setReadOnly(true);
    Edit1->setFixedWidth(412);
    ToolBar1->addWidget(Edit1);
    ToolBar1->addSeparator();
    // Each call also appends to the toolbar, so the order of the calls below is the order of the
    // buttons on screen.
    const auto button = [&](const char* name, const QString& hint, QStyle::StandardPixmap icon) {
        auto* b = named(new QToolButton(ToolBar1), name);
        b->setToolTip(hint);
        b->setIcon(style()->standardIcon(icon));
        ToolBar1->addWidget(b);
        return b;
    };
    ToolButton3 = button("ToolButton3", QStringLiteral("Copy to Clipboard"),
                         QStyle::SP_FileDialogContentsView);
    ToolButton4 =
        button("ToolButton4", QStringLiteral("Open Containing Folder"), QStyle::SP_DirOpenIcon);
    ToolButton1 = button("ToolButton1", QStringLiteral("Previous"), QStyle::SP_ArrowLeft);
    ToolButton5 = button("ToolButton5", QStringLiteral("Next"), QStyle::SP_ArrowRight);
    layout->addWidget(ToolBar1);

    PageControl1 = named(new QTabWidget(this), "PageControl1");
    layout->addWidget(PageControl1);
    buildProperties();
    buildMetadata();

    connect(ToolButton3, &QToolButton::clicked, this, &TForm5::ToolButton3Click);
    connect(ToolButton4, &QToolButton::clicked, this, &TForm5::ToolButton4Click);
    connect(ToolButton1, &QToolButton::clicked, this, &TForm5::ToolButton1Click);
    connect(ToolButton5, &QToolButton::clicked, this, &TForm5::ToolButton5Click);
    // Connected after both tabs exist: adding the first tab to an empty QTabWidget already emits
    // currentChanged. From here on, selecting Metadata is what loads the tags.
    connect(PageControl1, &QTabWidget::currentChanged, this, [this](int index) {
        if (PageControl1->widget(index) == TabSheet4) TabSheet4Show();
    });
}

// Defined here because destroying ownMediaInfo_ needs the complete MediaInfo type, which this
// source includes.
TForm5::~TForm5() = default;

// Builds the rows once with "-" as their value; FormShow later replaces the value texts and leaves
// the items in place.
void TForm5::buildProperties() {
    TabSheet1 = named(new QWidget(PageControl1), "TabSheet1");
    auto* layout = new QVBoxLayout(TabSheet1);
    layout->setContentsMargins(0, 0, 0, 0);
    ListView2 = named(new QTreeWidget(TabSheet1), "ListView2");
    ListView2->setHeaderLabels({QStringLiteral("Name"), QStringLiteral("Value")});
    ListView2->header()->setSectionsClickable(false);
    ListView2->header()->setSectionResizeMode(QHeaderView::Fixed);
    ListView2->setColumnWidth(0, 200);
    ListView2->setColumnWidth(1, 300);
    ListView2->setRootIsDecorated(false);
    ListView2->setSelectionBehavior(QAbstractItemView::SelectRows);
    ListView2->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // The three groups as top-level items; "Metadata" holds no row.
    const QStringList groups = {QStringLiteral("Metadata"), QStringLiteral("Audio Stream"),
                                QStringLiteral("Video Stream")};
    // The order is fixed: the row loop below and rowItem address Audio Stream as top-level item 1
    // and Video Stream as item 2.
    for (const QString& g : groups) {
        auto* group = new QTreeWidgetItem(ListView2, {g});
        // Enabled but not selectable, so a heading cannot be picked like a row.
        group->setFlags(Qt::ItemIsEnabled);
        group->setFirstColumnSpanned(true);
        QFont font = group->font(0);
        font.setBold(true);
        group->setFont(0, font);
    }
    const kvl::FilePropertyTexts captions = kvl::filePropertyCaptions();
    for (int row = 0; row < kvl::FilePropertyRowCount; ++row) {
        // Rows before FirstVideoPropertyRow belong to the audio group and the others to the video
        // group. Children are appended in row order, which lets rowItem compute their position.
        QTreeWidgetItem* group = ListView2->topLevelItem(row < kvl::FirstVideoPropertyRow ? 1 : 2);
        new QTreeWidgetItem(group, {captions[size_t(row)], QStringLiteral("-")});
    }
    ListView2->expandAll();
    layout->addWidget(ListView2);

    PopupMenu1 = named(new QMenu(this), "PopupMenu1");
    Copy1 = PopupMenu1->addAction(QStringLiteral("Copy to Clipboard"));
    Copy1->setObjectName(QStringLiteral("Copy1"));
    connect(Copy1, &QAction::triggered, this, &TForm5::Copy1Click);
    ListView2->setContextMenuPolicy(Qt::CustomContextMenu);
    // A scroll area reports this position in viewport coordinates, so it is mapped through the
    // viewport; mapping through the tree itself would shift the menu by the header's height.
    connect(ListView2, &QWidget::customContextMenuRequested, this, [this](const QPoint& pos) {
        PopupMenu1->popup(ListView2->viewport()->mapToGlobal(pos));
    });
    PageControl1->addTab(TabSheet1, QStringLiteral("Properties"));
}

void TForm5::buildMetadata() {
    TabSheet4 = named(new QWidget(PageControl1), "TabSheet4");
    auto* grid = new QGridLayout(TabSheet4);
    auto* form = new QFormLayout;
    Edit3 = editor(TabSheet4, "Edit3");
    Edit4 = editor(TabSheet4, "Edit4");
    Edit5 = editor(TabSheet4, "Edit5");
    Edit6 = editor(TabSheet4, "Edit6", 41);
    ComboBox1 = named(new QComboBox(TabSheet4), "ComboBox1");
    ComboBox1->setEditable(true);
    // A genre typed by hand is kept as text but not added to the list.
    ComboBox1->setInsertPolicy(QComboBox::NoInsert);
    ComboBox1->setFixedWidth(134);
    ComboBox1->addItems(kvl::genreBoxItems());
    // Adding items to an empty combo box selects the first one, so its text is cleared to start
    // without a genre.
    ComboBox1->setEditText(QString());
    Edit7 = editor(TabSheet4, "Edit7", 41);
    Memo2 = named(new QPlainTextEdit(TabSheet4), "Memo2");
    Memo2->setFixedSize(244, 295);
    Memo2->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    const auto label = [&](const char* name, const char* caption) {
        return named(new QLabel(QString::fromLatin1(caption), TabSheet4), name);
    };
    form->addRow(label("Label1", "Title"), Edit3);
    form->addRow(label("Label2", "Artist"), Edit4);
    form->addRow(label("Label3", "Album"), Edit5);
    form->addRow(label("Label4", "Year"), Edit6);
    form->addRow(label("Label5", "Genre"), ComboBox1);
    form->addRow(label("Label6", "Tack #"), Edit7);
    form->addRow(label("Label7", "Comment"), Memo2);
    grid->addLayout(form, 0, 0, Qt::AlignTop);

    auto* right = new QVBoxLayout;
    Panel1 = named(new QFrame(TabSheet4), "Panel1");
    Panel1->setFrameStyle(QFrame::Panel | QFrame::Raised);
    Panel1->setFixedSize(225, 160);
    auto* panelLayout = new QVBoxLayout(Panel1);
    panelLayout->setContentsMargins(2, 2, 2, 2);
    Image1 = named(new QLabel(QStringLiteral("APIC"), Panel1), "Image1");
    Image1->setAlignment(Qt::AlignCenter);
    panelLayout->addWidget(Image1);
    PopupMenu2 = named(new QMenu(this), "PopupMenu2");
    SavePicture1 = PopupMenu2->addAction(QStringLiteral("Save Picture"));
    SavePicture1->setObjectName(QStringLiteral("SavePicture1"));
    connect(SavePicture1, &QAction::triggered, this, &TForm5::SavePicture1Click);
    Image1->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(Image1, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& pos) { PopupMenu2->popup(Image1->mapToGlobal(pos)); });
    right->addWidget(Panel1);
    Button3 = named(new QPushButton(QStringLiteral("Save"), TabSheet4), "Button3");
    connect(Button3, &QPushButton::clicked, this, &TForm5::Button3Click);
    right->addWidget(Button3, 0, Qt::AlignLeft);
    right->addStretch();
    grid->addLayout(right, 0, 1, Qt::AlignTop);
    PageControl1->addTab(TabSheet4, QStringLiteral("Metadata"));
}

// Reverses the placing done in buildProperties: row FirstVideoPropertyRow is child 0 of the video
// group, and the row before it is the last child of the audio group.
QTreeWidgetItem* TForm5::rowItem(int row) const {
    if (row < kvl::FirstVideoPropertyRow) return ListView2->topLevelItem(1)->child(row);
    return ListView2->topLevelItem(2)->child(row - kvl::FirstVideoPropertyRow);
}

// The path and index are stored first because FormShow, called here or through showEvent, reads
// the path from Edit1. A negative entryIndex means the file belongs to no playlist row, which
// turns off Previous and Next. Centring happens only when the window was hidden, so one already on
// screen stays where the user put it.
void TForm5::showFor(const QString& path, int entryIndex) {
    Edit1->setText(path);
    entryIndex_ = entryIndex;
    if (isVisible()) {
        FormShow();  // already on screen: showEvent does not run again
    } else if (const QWidget* main = QApplication::activeWindow(); main && main != this) {
        kvl::centreOn(this, main);  // centred on the caller
    }
    show();
    raise();
}

void TForm5::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    FormShow();
}

// Returns to the Properties tab whenever it runs. A later click on Metadata is then a real tab
// change and reads the tags of the new path, which would not happen if that tab had stayed
// selected. An empty path leaves the old values standing.
void TForm5::FormShow() {
    {
        const QSignalBlocker quiet(PageControl1);  // selecting Properties reads no tags
        PageControl1->setCurrentWidget(TabSheet1);
    }
    const QString path = Edit1->text();
    if (path.isEmpty()) return;
    // A handle supplied from outside is used first and stays owned by its supplier. Otherwise the
    // window creates its own on first need and keeps it for later files.
    kvl::MediaInfo* info = MediaInfoHandle;
    if (!info) {
        if (!ownMediaInfo_) ownMediaInfo_ = std::make_unique<kvl::MediaInfo>();
        info = ownMediaInfo_.get();
    }
    const kvl::FilePropertyTexts values =
        kvl::readFileProperties(path, *info, QLocale().groupSeparator().front());
    for (int row = 0; row < kvl::FilePropertyRowCount; ++row)
        rowItem(row)->setText(1, values[size_t(row)]);
}

// Copies what the rows show at the moment, including any "-", without reading the file again. It
// does nothing while the Metadata tab is in front.
void TForm5::ToolButton3Click() {
    if (PageControl1->currentWidget() != TabSheet1) return;
    kvl::FilePropertyTexts captions, values;
    for (int row = 0; row < kvl::FilePropertyRowCount; ++row) {
        captions[size_t(row)] = rowItem(row)->text(0);
        values[size_t(row)] = rowItem(row)->text(1);
    }
    QApplication::clipboard()->setText(kvl::filePropertiesCopyText(captions, values));
}

void TForm5::Copy1Click() {
    if (PageControl1->currentWidget() != TabSheet1) return;
    const QTreeWidgetItem* item = ListView2->currentItem();
    // The current item can be unselected in Qt, so being current is not enough. A row is copied as
    // its name, one space and its value.
    if (!item || !item->isSelected() || !item->parent()) return;  // a group heading is no row
    QApplication::clipboard()->setText(item->text(0) + u' ' + item->text(1));
}

void TForm5::ToolButton4Click() {
    if (!Edit1->text().isEmpty()) kvl::shell::showItemInFolder(Edit1->text());
}

// The current tab may have changed, shrunk or gone since the window was opened: an index outside
// its playlist does nothing.
void TForm5::stepTo(int index) {
    // Without a count callback the playlist counts as empty, so every index is refused.
    const int count = Playlist.count ? Playlist.count() : 0;
    if (index < 0 || index >= count) return;
    const std::optional<kvl::TagEditorEntryTexts> entry =
        Playlist.entry ? Playlist.entry(index) : std::nullopt;
    // Checked before anything changes, so a missing entry leaves the window on its present file
    // and the playlist selection alone.
    if (!entry) return;
    // Set before TabSheet4Show, which looks up the entry by this index; the path likewise has to
    // be in Edit1 before both refills.
    entryIndex_ = index;
    if (Playlist.select) Playlist.select(index);
    Edit1->setText(entry->Path);
    FormShow();
    // FormShow has just switched to Properties with signals blocked, so the Metadata fields are
    // refilled by a direct call and already belong to the new file.
    TabSheet4Show();
}

void TForm5::ToolButton1Click() {
    // Covers both the first row, 0, and a window without a playlist row, which is negative.
    if (entryIndex_ <= 0) return;
    stepTo(entryIndex_ - 1);
}

void TForm5::ToolButton5Click() {
    if (entryIndex_ < 0) return;
    const int count = Playlist.count ? Playlist.count() : 0;
    // With 5 entries, index 4 is the last and stops here. With none the limit is -1, so any index
    // stops.
    if (entryIndex_ >= count - 1) return;
    stepTo(entryIndex_ + 1);
}

// Reads the file afresh, so edits that were not saved are lost when the tab is selected again. The
// entry is also fetched anew by index; if that row now holds another file, readTagEditorFields
// notices the different path and ignores its texts.
void TForm5::TabSheet4Show() {
    const QString path = Edit1->text();
    std::optional<kvl::TagEditorEntryTexts> entry;
    if (entryIndex_ >= 0 && Playlist.entry) entry = Playlist.entry(entryIndex_);
    const kvl::TagEditorRead read = kvl::readTagEditorFields(path, entry);
    const kvl::TagEditorFields& f = read.Fields;
    Edit3->setText(f.Title);
    Edit4->setText(f.Artist);
    Edit5->setText(f.Album);
    Edit6->setText(f.Year);
    ComboBox1->setEditText(f.Genre);
    Edit7->setText(f.Track);
    Memo2->setPlainText(f.Comment);
    showCover(read.Cover);
}

void TForm5::showCover(const std::optional<kvl::TagEditorCover>& cover) {
    // Cleared before any early return, so Save Picture cannot write the previous file's cover
    // after a step to a file without one.
    coverData_.clear();
    // A QLabel holds either a picture or a text, so the pixmap goes first and the caption set next
    // takes its place.
    Image1->setPixmap(QPixmap());
    Image1->setText(QStringLiteral("APIC"));  // the panel's caption shows through without a picture
    if (!cover) return;
    const QByteArray format = kvl::coverImageFormat(cover->MimeType);
    if (format.isEmpty()) return;
    QImage image;
    if (!image.loadFromData(cover->Data, format.constData())) return;
    // Kept only after decoding has succeeded, so the picture that can be saved is the one on show.
    coverData_ = cover->Data;
    // 221 by 156 is the 225 by 160 panel less its margin of 2 on each side. Within that full area
    // a 600 by 600 cover becomes 156 by 156; smaller pictures are enlarged to fit.
    Image1->setPixmap(QPixmap::fromImage(image.scaled(
        Image1->size().boundedTo(QSize(221, 156)), Qt::KeepAspectRatio, Qt::SmoothTransformation)));
}

kvl::TagEditorFields TForm5::fields() const {
    QString comment = Memo2->toPlainText();
    // toPlainText separates lines with a single '\n', so "a\nb" leaves here as "a\r\nb".
    comment.replace(u'\n', QStringLiteral("\r\n"));
    // Matched by position with TagEditorFields, so the order must stay title, artist, album, year,
    // genre, track, comment.
    return {Edit3->text(), Edit4->text(), Edit5->text(), Edit6->text(), ComboBox1->currentText(),
            Edit7->text(), comment};
}

void TForm5::Button3Click() {
    // Any answer but OK ends here with the file untouched. The path and the fields are read only
    // after the answer.
    if (kvl::showMessageBox(this, SaveConfirmText, SaveConfirmCaption,
                            kvl::MB_OKCANCEL | kvl::MB_ICONWARNING) != kvl::IDOK)
        return;
    if (kvl::saveTagEditorFields(Edit1->text(), fields()) == kvl::TagSaveResult::Failed)
        kvl::showMessageBox(this, SaveFailedText, windowTitle(), kvl::MB_OK | kvl::MB_ICONERROR);
}

void TForm5::SavePicture1Click() {
    // Empty when there is no cover or it could not be decoded, so the menu entry then does
    // nothing.
    if (coverData_.isEmpty()) return;
    kvl::FileDialog dialog(kvl::FileDialog::Save,
                           QStringLiteral("All Images|*.jpg; *.png; *.gif; *.bmp; *.jpeg"));
    if (!dialog.execute(this)) return;
    // The cover's own bytes, whatever the typed name: nothing is decoded and encoded again.
    if (!kvl::writeFileAtomic(dialog.FileName, coverData_))
        kvl::showMessageBox(this, QStringLiteral("The picture could not be saved."), windowTitle(),
                            kvl::MB_OK | kvl::MB_ICONERROR);
}
