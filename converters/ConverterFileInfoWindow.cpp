/*
 * Shows the media properties of one list row in a modal dialog and lets the user step to
 * neighbouring rows, copy the values or open the folder. The path in Edit1 and the row number in
 * the tag are the state: openForRow and stepTo set both, and FormShow reads the path and refills
 * the Value column. rows_ holds the property items in the order of infoRowValues, which is what
 * lets values be assigned by index. Constructing the window also initialises the main window
 * through FormCreate, so the main window's controls must exist by then.
 */
#include "converters/ConverterFileInfoWindow.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QFileInfo>
#include <QHeaderView>
#include <QLineEdit>
#include <QMenu>
#include <QTabWidget>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "converters/Converter.h"
#include "converters/ConverterFileInfo.h"
#include "converters/ConverterShell.h"
#include "platform/core/TextFile.h"
#include "platform/dialogs/MessageBox.h"
#include "platform/shell/FileManager.h"
#include "player/core/LanguageFile.h"

namespace kvl::converter {

namespace {
constexpr int kAudioGroup = 1;
constexpr int kVideoGroup = 2;
}  // namespace

// Builds the controls from top to bottom, then the property rows, and calls FormCreate last,
// because applying the language touches the tab, the column headers, the tool buttons and the
// Copy1 action. The main window is the parent, so Qt deletes this dialog with it.
ConverterFileInfoWindow::ConverterFileInfoWindow(ConverterWindow* main)
    : QDialog(main, Qt::Tool), main_(main), kind_(main->kind()) {
    setObjectName(QStringLiteral("TForm5"));
    setWindowTitle(QStringLiteral("File Info"));
    QFont f(QStringLiteral("Tahoma"));
    f.setPixelSize(11);
    setFont(f);
    auto* column = new QVBoxLayout(this);
    auto* bar = new QToolBar(this);
    Edit1 = new QLineEdit(bar);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    Edit1->setReadOnly(true);
    Edit1->setMinimumWidth(412);
    bar->addWidget(Edit1);
    bar->addSeparator();
    auto button = [&](const char* name, const char* hint, QStyle::StandardPixmap icon,
                      void (ConverterFileInfoWindow::*slot)()) {
        auto* b = new QToolButton(bar);
        b->setObjectName(QString::fromLatin1(name));
        b->setToolTip(QString::fromLatin1(hint));
        b->setIcon(style()->standardIcon(icon));
        connect(b, &QToolButton::clicked, this, slot);
        bar->addWidget(b);
        return b;
    };
    ToolButton3 = button("ToolButton3", "Copy to Clipboard", QStyle::SP_FileDialogContentsView,
                         &ConverterFileInfoWindow::ToolButton3Click);
    ToolButton4 = button("ToolButton4", "Open Containing Folder", QStyle::SP_DirOpenIcon,
                         &ConverterFileInfoWindow::ToolButton4Click);
    ToolButton1 = button("ToolButton1", "Previous", QStyle::SP_ArrowBack,
                         &ConverterFileInfoWindow::ToolButton1Click);
    ToolButton5 = button("ToolButton5", "Next", QStyle::SP_ArrowForward,
                         &ConverterFileInfoWindow::ToolButton5Click);
    // -1 means that no list row has been opened yet. The number lives on ToolButton1, so this has
    // to follow that button's creation; an unset property would read as 0, the first row.
    setTag(-1);
    column->addWidget(bar);

    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    TabSheet1 = new QWidget(PageControl1);
    TabSheet1->setObjectName(QStringLiteral("TabSheet1"));
    auto* tabLayout = new QVBoxLayout(TabSheet1);
    ListView2 = new QTreeWidget(TabSheet1);
    ListView2->setObjectName(QStringLiteral("ListView2"));
    ListView2->setColumnCount(2);
    ListView2->setHeaderLabels({QStringLiteral("Name"), QStringLiteral("Value")});
    ListView2->header()->setSectionsClickable(false);
    ListView2->header()->resizeSection(0, 200);
    ListView2->header()->resizeSection(1, 300);
    ListView2->setSelectionBehavior(QAbstractItemView::SelectRows);
    ListView2->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // This policy makes the view emit customContextMenuRequested, which the lambda below answers
    // with PopupMenu1.
    ListView2->setContextMenuPolicy(Qt::CustomContextMenu);
    PopupMenu1 = new QMenu(this);
    Copy1 = PopupMenu1->addAction(QStringLiteral("Copy to Clipboard"));
    Copy1->setObjectName(QStringLiteral("Copy1"));
    connect(Copy1, &QAction::triggered, this, &ConverterFileInfoWindow::Copy1Click);
    // The position arrives in viewport coordinates, so it is mapped from the viewport; mapping
    // from the tree itself would be off by the header's height.
    connect(ListView2, &QWidget::customContextMenuRequested, this, [this](const QPoint& pos) {
        PopupMenu1->popup(ListView2->viewport()->mapToGlobal(pos));
    });
    tabLayout->addWidget(ListView2);
    PageControl1->addTab(TabSheet1, QStringLiteral("Properties"));
    column->addWidget(PageControl1);
    buildRows();
    resize(535, kind_ == ConverterKind::Video ? 568 : 315);
    FormCreate();
}

// Creates the heading items and one child per caption, with "-" as the value until a file is read.
// Needs ListView2, and should run once, since it appends to rows_.
void ConverterFileInfoWindow::buildRows() {
    const QStringList captions = infoRowCaptions(kind_);
    auto* audio = new QTreeWidgetItem({QStringLiteral("Audio Stream")});
    audio->setData(0, Qt::UserRole, kAudioGroup);
    QTreeWidgetItem* video = nullptr;
    if (kind_ == ConverterKind::Video) {
        video = new QTreeWidgetItem({QStringLiteral("Video Stream")});
        video->setData(0, Qt::UserRole, kVideoGroup);
        ListView2->addTopLevelItem(video);
    }
    // The video group is added before the audio group, so it is displayed on top, while rows_
    // below still begins with the audio rows. Display position and row index therefore differ for
    // the video kind.
    ListView2->addTopLevelItem(audio);
    // With ten audio rows, i = 9 is the last audio child and i = 10 the first video child. For the
    // audio kind the captions end at kAudioRowCount, so the null video pointer is never used.
    for (int i = 0; i < captions.size(); ++i) {
        auto* item = new QTreeWidgetItem({captions[i], QStringLiteral("-")});
        (i < kAudioRowCount ? audio : video)->addChild(item);
        rows_.append(item);
    }
    ListView2->expandAll();
}

// Writes straight into the main window: the output folder first, then the texts, then the presets.
void ConverterFileInfoWindow::FormCreate() {
    main_->Edit2->setText(defaultOutputFolder());
    applyLanguage(languageFilePath());
    main_->loadPresets();
}

// Looks up each key once and offers the text to both windows. A window has to ignore targets it
// does not own, as applyText does here through its default case.
void ConverterFileInfoWindow::applyLanguage(const QString& languageFile) {
    // language::File takes folder and file name separately, so the full path is split first.
    const QFileInfo place(languageFile);
    const language::File language(place.absolutePath(), place.fileName());
    // Reporting an oversized file does not end the method; the loop still runs and gives every
    // applicable target a text.
    if (language.tooLarge()) {
        showMessageBox(main_,
                       tooLargeText(QStringLiteral("language file"), language.path(),
                                    language::kMaxLanguageFileBytes),
                       QString(), MB_OK | MB_ICONERROR);
    }
    for (const LanguageKey& key : languageKeys()) {
        // The audio converter skips the texts that belong to video options.
        if (key.videoOnly && kind_ != ConverterKind::Video) continue;
        const QString text =
            language.read(QString::fromLatin1(key.section), QString::fromLatin1(key.key),
                          QString::fromUtf8(key.builtIn));
        main_->applyText(key.target, text);
        applyText(key.target, text);
    }
}

void ConverterFileInfoWindow::applyText(TextTarget target, const QString& text) {
    switch (target) {
        case TextTarget::InfoColumnName:
            ListView2->headerItem()->setText(0, text);
            break;
        case TextTarget::InfoColumnValue:
            ListView2->headerItem()->setText(1, text);
            break;
        case TextTarget::InfoMenuCopy:
            Copy1->setText(text);
            break;
        case TextTarget::InfoTabProperties:
            PageControl1->setTabText(0, text);
            break;
        case TextTarget::InfoHintCopy:
            ToolButton3->setToolTip(text);
            break;
        case TextTarget::InfoHintOpenFolder:
            ToolButton4->setToolTip(text);
            break;
        case TextTarget::InfoHintPrevious:
            ToolButton1->setToolTip(text);
            break;
        case TextTarget::InfoHintNext:
            ToolButton5->setToolTip(text);
            break;
        case TextTarget::InfoCaption:
            setWindowTitle(text);
            break;
        default:
            break;
    }
}

// The tag is the row number in the main window's list, or -1 before the first opening.
int ConverterFileInfoWindow::tag() const {
    return ToolButton1->property("Tag").toInt();
}
void ConverterFileInfoWindow::setTag(int tag) {
    ToolButton1->setProperty("Tag", tag);
}

QStringList ConverterFileInfoWindow::rowValues() const {
    QStringList values;
    for (const QTreeWidgetItem* item : rows_) values.append(item->text(1));
    return values;
}

QStringList ConverterFileInfoWindow::rowCaptions() const {
    QStringList captions;
    for (const QTreeWidgetItem* item : rows_) captions.append(item->text(0));
    return captions;
}

// Takes an index into rows_, not a group number, and returns the heading above that row. An index
// out of range gives an empty string.
QString ConverterFileInfoWindow::groupTitle(int row) const {
    return row >= 0 && row < rows_.size() && rows_[row]->parent() ? rows_[row]->parent()->text(0)
                                                                  : QString();
}

// The path and tag must be set before exec, because showing the dialog triggers FormShow, which
// reads Edit1. A row outside the list is ignored and no window opens. The call returns once the
// dialog is closed.
void ConverterFileInfoWindow::openForRow(int row) {
    if (row < 0 || row >= main_->files()->count()) return;
    Edit1->setText(main_->files()->at(row).path);
    setTag(row);
    exec();
}

// Reads the file again whenever the dialog is shown, so values from an earlier file are replaced.
void ConverterFileInfoWindow::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    FormShow();
}

// Reads the file synchronously, so the interface waits for MediaInfo. Without a path the rows keep
// their current texts.
void ConverterFileInfoWindow::FormShow() {
    if (Edit1->text().isEmpty()) return;
    const QStringList values = readFileInfo(kind_, Edit1->text());
    for (int i = 0; i < rows_.size() && i < values.size(); ++i) rows_[i]->setText(1, values[i]);
}

void ConverterFileInfoWindow::ToolButton3Click() {
    QApplication::clipboard()->setText(copyAllText(kind_, rowCaptions(), rowValues()));
}

// The current item may be a group heading, which is not in rows_; then the clipboard is left
// alone.
void ConverterFileInfoWindow::Copy1Click() {
    QTreeWidgetItem* item = ListView2->currentItem();
    if (!item || !rows_.contains(item)) return;
    QApplication::clipboard()->setText(item->text(0) + QLatin1Char(' ') + item->text(1));
}

void ConverterFileInfoWindow::ToolButton4Click() {
    if (!Edit1->text().isEmpty()) kvl::shell::showItemInFolder(Edit1->text());
}

// Expects a valid row; both callers check the range. The old selection is cleared first so that
// only the new row stays selected in the main list. FormShow is called directly because the dialog
// is already visible and gets no new show event.
void ConverterFileInfoWindow::stepTo(int row) {
    setTag(row);
    ConverterListView* list = main_->ListView1;
    list->clearSelection();
    list->selectionModel()->select(main_->files()->index(row, 0),
                                   QItemSelectionModel::Select | QItemSelectionModel::Rows);
    Edit1->setText(main_->files()->at(row).path);
    FormShow();
}

// With five rows, tag 3 steps to 4, and tag 4 stops because 4 >= 5 - 1. The test for -1 is needed
// separately: otherwise an unopened window would step to row 0.
void ConverterFileInfoWindow::ToolButton5Click() {
    const int t = tag();
    if (t == -1 || t >= main_->files()->count() - 1) return;
    stepTo(t + 1);
}

// Stops at row 0 without wrapping round to the end of the list.
void ConverterFileInfoWindow::ToolButton1Click() {
    const int t = tag();
    if (t == -1 || t <= 0) return;
    stepTo(t - 1);
}

}  // namespace kvl::converter
