/*
 * Builds and drives a converter's main window: a file list, output options, a preset box and the
 * controls of a batch. Paths arrive from the file dialogs, a playlist or a window message and end
 * up in files_; Convert hands the ids of the checked rows to run_, which calls back jobForRow() as
 * it reaches a row and reports through the signals wired in connectRun(). The constructor creates
 * the shared controls but leaves several outside any layout, so finishLayout() has to follow once
 * the option rows are added. Presets are written back at destruction if loadPresets() has run.
 */
#include "converters/Converter.h"

#include <QAction>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QDialog>
#include <QDragMoveEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QProgressBar>
#include <QPushButton>
#include <QStatusBar>
#include <QVBoxLayout>
#include <QWindow>

#include "converters/ConverterFileInfoWindow.h"
#include "converters/ConverterShell.h"
#include "platform/core/Paths.h"
#include "platform/dialogs/MessageBox.h"
#include "platform/messaging/WindowMessages.h"
#include "platform/shell/FileManager.h"
#include "player/core/KvlFile.h"
#include "player/core/PlaylistPaths.h"

namespace kvl::converter {

ConverterListView::ConverterListView(QWidget* parent) : QTreeView(parent) {
    setRootIsDecorated(false);
    setUniformRowHeights(true);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setDragEnabled(true);
    setAcceptDrops(true);
    setDropIndicatorShown(true);
    setDragDropMode(QAbstractItemView::DragDrop);
    setDefaultDropAction(Qt::MoveAction);
    setContextMenuPolicy(Qt::DefaultContextMenu);
}

// The selection model gives no useful order, so the rows are sorted: picking row 5 and then row 2
// yields 2, 5. Callers that take the first entry therefore get the topmost selected row. Before a
// model is set there is no selection model, and the result is empty.
QList<int> ConverterListView::selectedRowNumbers() const {
    QList<int> rows;
    if (!selectionModel()) return rows;
    for (const QModelIndex& index : selectionModel()->selectedRows()) rows.append(index.row());
    std::sort(rows.begin(), rows.end());
    return rows;
}

// Drags are accepted when they begin in this same list, to reorder rows. Others are ignored here,
// in dragMoveEvent() and in dropEvent(), which leaves them to the widgets behind the list.
void ConverterListView::dragEnterEvent(QDragEnterEvent* event) {
    if (event->source() == this) {
        QTreeView::dragEnterEvent(event);
    } else {
        event->ignore();
    }
}

void ConverterListView::dragMoveEvent(QDragMoveEvent* event) {
    if (event->source() != this) {
        event->ignore();
        return;
    }
    QTreeView::dragMoveEvent(event);
}

void ConverterListView::dropEvent(QDropEvent* event) {
    if (event->source() != this) {
        event->ignore();
        return;
    }
    // A drop on the empty area below the last row has no valid index: no row moves, yet the event
    // is still accepted below, so the drag ends normally.
    const QModelIndex target = indexAt(event->position().toPoint());
    if (target.isValid()) emit rowsDropped(selectedRowNumbers(), target.row());
    // The rows were moved here; a copy action keeps the drag source from removing them again.
    event->setDropAction(Qt::CopyAction);
    event->accept();
}

// The list shows no menu itself. It passes on where the request came from, so the window can treat
// the keyboard and the mouse differently, and accepts the event so that it does not travel on to
// the parent.
void ConverterListView::contextMenuEvent(QContextMenuEvent* event) {
    emit contextPopup(event->globalPos(), event->reason() == QContextMenuEvent::Keyboard,
                      event->pos());
    event->accept();
}

ConverterWindow::ConverterWindow(ConverterKind kind, QWidget* parent)
    : QMainWindow(parent), kind_(kind) {
    setObjectName(QStringLiteral("TForm1"));
    setWindowTitle(windowCaption(kind));
    // The maximize button is left out because finishLayout() gives the window a fixed size.
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
    buildMenus();
    buildCommonControls();
    connectRun();
    // Created last, so that a message handed to Dispatch() finds the list and the controls in
    // place.
    messageWindow_ = new MessageWindow(
        QString::fromLatin1(kWindowClass), windowCaption(kind),
        [this](const WindowMessage& m) { return Dispatch(m); }, this);
}

// The presets are read from ComboBox5, which is still alive here; child widgets are deleted later,
// in the base class destructor.
ConverterWindow::~ConverterWindow() {
    FormDestroy();
}

void ConverterWindow::buildMenus() {
    File1 = menuBar()->addMenu(QStringLiteral("File"));
    File1->setObjectName(QStringLiteral("File1"));
    // The object name is kept apart from the visible text because applyText() may replace the text
    // later, while the name stays fixed.
    auto action = [this](QMenu* menu, const char* name, const char* text,
                         void (ConverterWindow::*slot)()) {
        QAction* a = menu->addAction(QString::fromLatin1(text));
        a->setObjectName(QString::fromLatin1(name));
        connect(a, &QAction::triggered, this, slot);
        return a;
    };
    AddFiles1 = action(File1, "AddFiles1", "Add Files", &ConverterWindow::AddFiles1Click);
    Import1 = action(File1, "Import1", "Load Playlist", &ConverterWindow::Import1Click);
    List1 = menuBar()->addMenu(QStringLiteral("List"));
    List1->setObjectName(QStringLiteral("List1"));
    Delete1 = action(List1, "Delete1", "Delete Selected", &ConverterWindow::Delete1Click);
    ClearAll1 = action(List1, "ClearAll1", "Clear All", &ConverterWindow::ClearAll1Click);
    SelectAll1 = action(List1, "SelectAll1", "Select All", &ConverterWindow::SelectAll1Click);
    SelectNone1 = action(List1, "SelectNone1", "Select None", &ConverterWindow::SelectNone1Click);
    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    FileLocation1 =
        action(PopupMenu1, "FileLocation1", "File Location", &ConverterWindow::FileLocation1Click);
    AddFiles2 = action(PopupMenu1, "AddFiles2", "Add Files", &ConverterWindow::AddFiles2Click);
    Import2 = action(PopupMenu1, "Import2", "Load Playlist", &ConverterWindow::Import2Click);
    DeleteSelected1 = action(PopupMenu1, "DeleteSelected1", "Delete Selected",
                             &ConverterWindow::DeleteSelected1Click);
    Properties1 =
        action(PopupMenu1, "Properties1", "Properties", &ConverterWindow::Properties1Click);
}

void ConverterWindow::buildCommonControls() {
    auto* central = new QWidget(this);
    // The filter lets eventFilter() see mouse presses on the bare window body; StatusBar1 gets the
    // same one below.
    central->installEventFilter(this);
    setCentralWidget(central);
    auto* column = new QVBoxLayout(central);

    ListView1 = new ConverterListView(central);
    ListView1->setObjectName(QStringLiteral("ListView1"));
    ListView1->setModel(&files_);
    ListView1->setMinimumSize(620, 200);
    ListView1->header()->resizeSection(ConverterListModel::ColumnNumber, 70);
    ListView1->header()->resizeSection(ConverterListModel::ColumnFile, 200);
    connect(ListView1, &QAbstractItemView::doubleClicked, this,
            &ConverterWindow::ListView1DblClick);
    connect(ListView1, &ConverterListView::rowsDropped, this, &ConverterWindow::ListView1DragDrop);
    connect(ListView1, &ConverterListView::contextPopup, this,
            &ConverterWindow::ListView1ContextPopup);
    column->addWidget(ListView1);

    // The grid goes into the column now, while still empty, so it keeps its place between the list
    // and the panels that finishLayout() appends.
    optionsGrid_ = new QGridLayout();
    column->addLayout(optionsGrid_);

    Edit2 = new QLineEdit(central);
    Edit2->setObjectName(QStringLiteral("Edit2"));
    Edit2->setReadOnly(true);
    BitBtn6 = new QPushButton(QStringLiteral("..."), central);
    BitBtn6->setObjectName(QStringLiteral("BitBtn6"));
    Button5 = new QPushButton(QStringLiteral("O"), central);
    Button5->setObjectName(QStringLiteral("Button5"));
    CheckBox2 = new QCheckBox(QStringLiteral("Same Folder"), central);
    CheckBox2->setObjectName(QStringLiteral("CheckBox2"));
    for (QPushButton* b : {BitBtn6, Button5}) b->setFixedWidth(28);
    auto* saveRow = new QWidget(central);
    auto* saveLayout = new QHBoxLayout(saveRow);
    saveLayout->setContentsMargins(0, 0, 0, 0);
    saveLayout->addWidget(Edit2, 1);
    saveLayout->addWidget(BitBtn6);
    saveLayout->addWidget(Button5);
    saveLayout->addWidget(CheckBox2);
    // The caption is registered under its target so that applyText() can find and replace it.
    setLabel(TextTarget::LabelSaveTo, addOptionRow(QStringLiteral("Save to:"), saveRow));
    connect(BitBtn6, &QPushButton::clicked, this, &ConverterWindow::BitBtn6Click);
    connect(Button5, &QPushButton::clicked, this, &ConverterWindow::Button5Click);
    connect(CheckBox2, &QCheckBox::toggled, this, &ConverterWindow::CheckBox2Click);

    // Created without items, so index 0 has nothing to select yet.
    ComboBox1 = makeCombo("ComboBox1", {}, 0);
    setLabel(TextTarget::LabelFormat, addOptionRow(QStringLiteral("Format:"), ComboBox1));
    ComboBox6 = makeCombo("ComboBox6", comboTexts(namingRules()), 0);
    setLabel(TextTarget::LabelNaming, addOptionRow(QStringLiteral("Naming:"), ComboBox6));
    // These three boxes are created but not placed in the grid here. Their starting indexes 11, 0
    // and 1 are repeated in Button4Click(), so a change to one of the lists must be followed in
    // both places; an index past the end would leave the box with no selection.
    ComboBox4 = makeCombo("ComboBox4", comboTexts(audioBitrates()), 11);
    ComboBox2 = makeCombo("ComboBox2", comboTexts(sampleRates()), 0);
    ComboBox3 = makeCombo("ComboBox3", comboTexts(channelModes()), 1);

    CheckBox1 = new QCheckBox(QStringLiteral("Use your own parameters:"), central);
    CheckBox1->setObjectName(QStringLiteral("CheckBox1"));
    ComboBox5 = new QComboBox(central);
    ComboBox5->setObjectName(QStringLiteral("ComboBox5"));
    ComboBox5->setEditable(true);
    // Without this, pressing Enter in the editable box would add the typed text as an item; adding
    // is left to Button1Click().
    ComboBox5->setInsertPolicy(QComboBox::NoInsert);
    // Disabled together with Button3 and Button1 below, to match CheckBox1, which starts
    // unchecked.
    ComboBox5->setEnabled(false);
    Button3 = new QPushButton(QStringLiteral("Delete"), central);
    Button3->setObjectName(QStringLiteral("Button3"));
    Button1 = new QPushButton(QStringLiteral("Add"), central);
    Button1->setObjectName(QStringLiteral("Button1"));
    Button3->setEnabled(false);
    Button1->setEnabled(false);
    Button4 = new QPushButton(QStringLiteral("D"), central);
    Button4->setObjectName(QStringLiteral("Button4"));
    Button2 = new QPushButton(QStringLiteral("?"), central);
    Button2->setObjectName(QStringLiteral("Button2"));
    connect(CheckBox1, &QCheckBox::toggled, this, [this] { CheckBox1Click(); });
    connect(Button1, &QPushButton::clicked, this, [this] { Button1Click(); });
    connect(Button3, &QPushButton::clicked, this, &ConverterWindow::Button3Click);
    connect(Button4, &QPushButton::clicked, this, [this] { Button4Click(); });
    connect(Button2, &QPushButton::clicked, this, &ConverterWindow::Button2Click);

    // From here to BitBtn5 the widgets have a parent but no layout; finishLayout() puts them in
    // place.
    Panel1 = new QLabel(central);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel2 = new QLabel(central);
    Panel2->setObjectName(QStringLiteral("Panel2"));
    Label1 = new QLabel(QStringLiteral("00:00:00"), central);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label2 = new QLabel(QStringLiteral("00:00:00"), central);
    Label2->setObjectName(QStringLiteral("Label2"));
    Label3 = new QLabel(QStringLiteral("0%"), central);
    Label3->setObjectName(QStringLiteral("Label3"));
    ProgressBar1 = new QProgressBar(central);
    ProgressBar1->setObjectName(QStringLiteral("ProgressBar1"));
    ProgressBar1->setRange(0, 100);
    ProgressBar1->setValue(0);
    // The bar's own text is off because Label3 shows the percentage.
    ProgressBar1->setTextVisible(false);
    BitBtn4 = new QPushButton(QStringLiteral("Convert"), central);
    BitBtn4->setObjectName(QStringLiteral("BitBtn4"));
    BitBtn5 = new QPushButton(QStringLiteral("Stop"), central);
    BitBtn5->setObjectName(QStringLiteral("BitBtn5"));
    connect(BitBtn4, &QPushButton::clicked, this, &ConverterWindow::BitBtn4Click);
    connect(BitBtn5, &QPushButton::clicked, this, &ConverterWindow::BitBtn5Click);

    StatusBar1 = new QStatusBar(this);
    StatusBar1->setObjectName(QStringLiteral("StatusBar1"));
    StatusBar1->installEventFilter(this);
    setStatusBar(StatusBar1);
}

// The index is set after the items are added, since an index without a matching item cannot be
// selected. The box belongs to the central widget, so setCentralWidget() must have been called
// before.
QComboBox* ConverterWindow::makeCombo(const char* name, const QStringList& items, int initial) {
    auto* box = new QComboBox(centralWidget());
    box->setObjectName(QString::fromLatin1(name));
    box->addItems(items);
    box->setCurrentIndex(initial);
    return box;
}

// Appends one row below those already in the grid, so the order of the calls is the order on
// screen. With extra given, both controls share the second column in equal parts. The caption is
// returned so the caller can pass it to setLabel() if its text should be replaceable.
QLabel* ConverterWindow::addOptionRow(const QString& text, QWidget* control, QWidget* extra) {
    const int row = optionsGrid_->rowCount();
    auto* caption = new QLabel(text, centralWidget());
    optionsGrid_->addWidget(caption, row, 0);
    if (extra) {
        auto* pair = new QHBoxLayout();
        pair->addWidget(control, 1);
        pair->addWidget(extra, 1);
        optionsGrid_->addLayout(pair, row, 1);
    } else {
        optionsGrid_->addWidget(control, row, 1);
    }
    return caption;
}

// Call it once, after the last addOptionRow(): it takes the next free grid rows for the preset
// controls and then freezes the size. If rowCount() is 6, CheckBox1 goes to row 6 and the preset
// buttons to row 7, both across the two columns.
void ConverterWindow::finishLayout() {
    QWidget* central = centralWidget();
    int row = optionsGrid_->rowCount();
    optionsGrid_->addWidget(CheckBox1, row++, 0, 1, 2);
    auto* presetRow = new QHBoxLayout();
    presetRow->addWidget(ComboBox5, 1);
    presetRow->addWidget(Button3);
    presetRow->addWidget(Button1);
    presetRow->addWidget(Button4);
    presetRow->addWidget(Button2);
    optionsGrid_->addLayout(presetRow, row++, 0, 1, 2);
    optionsGrid_->setColumnStretch(1, 1);

    // The cast relies on buildCommonControls() having given the central widget a QVBoxLayout.
    auto* column = static_cast<QVBoxLayout*>(central->layout());
    auto* panels = new QGridLayout();
    auto* input = new QLabel(QStringLiteral("Input:"), central);
    auto* output = new QLabel(QStringLiteral("Output:"), central);
    setLabel(TextTarget::LabelInput, input);
    setLabel(TextTarget::LabelOutput, output);
    panels->addWidget(input, 0, 0);
    panels->addWidget(Panel1, 0, 1, 1, 3);
    panels->addWidget(output, 1, 0);
    panels->addWidget(Panel2, 1, 1, 1, 3);
    panels->addWidget(Label1, 2, 0);
    panels->addWidget(Label2, 2, 1);
    panels->addWidget(Label3, 2, 2);
    panels->addWidget(ProgressBar1, 3, 0, 1, 4);
    // The last column takes the spare width, which keeps the two times and the percentage together
    // on the left.
    panels->setColumnStretch(3, 1);
    column->addLayout(panels);
    auto* buttons = new QHBoxLayout();
    buttons->addStretch(1);
    buttons->addWidget(BitBtn4);
    buttons->addWidget(BitBtn5);
    column->addLayout(buttons);
    adjustSize();
    // Has to stay last, because the size hint counts just the widgets that are in a layout by now.
    setFixedSize(sizeHint());
}

void ConverterWindow::setLabel(TextTarget target, QLabel* label) {
    labels_.insert(target, label);
}
// Returns null for a target without a registered label; applyText() uses that to go on to its
// switch.
QLabel* ConverterWindow::label(TextTarget target) const {
    return labels_.value(target, nullptr);
}

// Links the batch to the window. The signals carry row ids, not positions, because rows can be
// moved or deleted while ffmpeg runs; indexOfId() finds the present position each time.
void ConverterWindow::connectRun() {
    connect(&run_, &ConversionRun::rowStarted, this,
            [this](quint64 id, const QString& name, const QString& out) {
                Panel1->setText(name);
                Panel2->setText(out);
                files_.setImage(files_.indexOfId(id), ImageConverting);
            });
    connect(&run_, &ConversionRun::rowFinished, this,
            [this](quint64 id, RowResult result, const QString& note) {
                // Failure is the one result that stays visible in the list, together with its
                // note. Converted, skipped and stopped rows go back to the waiting image without a
                // note.
                const bool failed = result == RowResult::Failed;
                files_.setImage(files_.indexOfId(id), failed ? ImageFailed : ImageWaiting,
                                failed ? note : QString());
            });
    connect(&run_, &ConversionRun::statusChanged, this, [this](const QString& text) {
        // endRow() sends an empty text when a row ends without a note, and that clears the message
        // left by ffmpeg's last line.
        if (text.isEmpty()) {
            StatusBar1->clearMessage();
        } else {
            StatusBar1->showMessage(text);
        }
    });
    connect(&run_, &ConversionRun::progressChanged, this, &ConverterWindow::showProgress);
    connect(&run_, &ConversionRun::consoleLines, this, &ConverterWindow::showConsoleLines);
    connect(&run_, &ConversionRun::finished, this, [this](const BatchSummary& summary) {
        // Rows still showing the converting image are put back first, so afterBatch() starts from
        // a list with no row marked as running and with Convert enabled again.
        for (int i = 0; i < files_.count(); ++i) {
            if (files_.at(i).image == ImageConverting) files_.setImage(i, ImageWaiting);
        }
        BitBtn4->setEnabled(true);
        afterBatch(summary);
    });
}

// Copies the parser's state to the controls. QProgressBar ignores a value outside its range, so
// the position is capped: maximum 200 with position 230 shows 200. A negative maximum is treated
// as 0, and a range of 0 to 0 is Qt's busy display.
void ConverterWindow::showProgress() {
    const ProgressState& p = run_.progress();
    Label1->setText(p.durationText);
    Label2->setText(p.positionText);
    Label3->setText(p.percentText);
    ProgressBar1->setRange(0, std::max(p.maximum, 0));
    ProgressBar1->setValue(std::min(p.position, std::max(p.maximum, 0)));
}

// Console lines are dropped here, and afterBatch() below does nothing either.
void ConverterWindow::showConsoleLines(const QStringList&) {}
void ConverterWindow::afterBatch(const BatchSummary&) {}

// Called by run_ when it reaches the row, not when Convert is pressed, so the row's position and
// check mark are those of that moment. A row that was deleted or unchecked meanwhile gives
// nullopt, and startNext() passes over it without counting it. The number given to buildCommand()
// starts at 1: a row dragged from index 4 to index 0 before its turn is number 1.
std::optional<ConversionJob> ConverterWindow::jobForRow(quint64 id) const {
    const int row = files_.indexOfId(id);
    if (row < 0 || !files_.at(row).checked) return std::nullopt;
    const ConverterRow& r = files_.at(row);
    const ConversionCommand cmd = buildCommand(r.path, row + 1, QDateTime::currentDateTime());
    return ConversionJob{r.path, r.fileName, cmd.arguments, cmd.outputPath, cmd.outputText};
}

// Values are filled in by position, so their order must match the fields of OutputSettings;
// presetSettings() below depends on its struct in the same way.
OutputSettings ConverterWindow::outputSettings() const {
    return {Edit2->text(), CheckBox2->isChecked(), ComboBox6->currentIndex()};
}

PresetSettings ConverterWindow::presetSettings() const {
    return {CheckBox1->isChecked(), ComboBox5->currentText()};
}

qint64 ConverterWindow::Dispatch(const WindowMessage& message) {
    if (message.message == WM_COPYDATA) return WMCopyData(message);
    // Queued, so the message is answered with 0 before the window begins to close, which may wait
    // for ffmpeg to end.
    if (message.message == WM_CLOSE)
        QMetaObject::invokeMethod(this, &QWidget::close, Qt::QueuedConnection);
    return 0;
}

// A path that does not suit this kind of converter is dropped without notice, and the answer is 0
// either way.
qint64 ConverterWindow::WMCopyData(const WindowMessage& message) {
    const QString path = decodeCopyDataPath(message.data);
    if (acceptsSentPath(kind_, path)) files_.addFile(path);
    return 0;
}

void ConverterWindow::addFiles(const QStringList& paths) {
    for (const QString& path : paths) files_.addFile(path);
}

// The filter number is the position in loadPlaylistFilters(), counted from 1, and picks the
// reader; the file's extension plays no part. A number outside 1 to 3 reads nothing and adds
// nothing, without an error message. For filter 1, entries whose file does not exist are left out
// here; for 2 and 3 the reader's list is taken as it comes.
void ConverterWindow::loadPlaylist(const QString& path, int filter) {
    QStringList paths;
    bool read = true;
    if (filter == 1) {
        for (const QString& p : kvl::readKvlPaths(path, &read)) {
            if (QFileInfo::exists(p)) paths.append(p);
        }
    } else if (filter == 2) {
        paths = kvl::LoadM3uPlaylist(path, &read);
    } else if (filter == 3) {
        paths = kvl::LoadPlsPlaylist(path, &read);
    }
    // When reading fails, nothing is added, even if some paths were already collected.
    if (!read) {
        showMessageBox(this, QStringLiteral("Cannot read the playlist file %1.").arg(path),
                       QString(), MB_OK | MB_ICONERROR);
        return;
    }
    addFiles(paths);
}

void ConverterWindow::AddFiles1Click() {
    const QStringList filters = addFilesFilters(kind_);
    const QStringList paths = QFileDialog::getOpenFileNames(this, QString(), QString(),
                                                            filters.join(QStringLiteral(";;")));
    // Cancelling the dialog gives an empty list, which adds nothing.
    addFiles(paths);
}

void ConverterWindow::Import1Click() {
    const QStringList filters = loadPlaylistFilters();
    QString chosen;
    const QString path = QFileDialog::getOpenFileName(this, QString(), QString(),
                                                      filters.join(QStringLiteral(";;")), &chosen);
    if (path.isEmpty()) return;
    // The index counts from 0, so choosing the second filter gives 1 + 1 = 2. If the chosen text
    // is not in the list, indexOf() returns -1 and the sum is 0, which loadPlaylist() takes as no
    // reader.
    loadPlaylist(path, static_cast<int>(filters.indexOf(chosen)) + 1);
}

void ConverterWindow::Delete1Click() {
    files_.removeRowsAt(ListView1->selectedRowNumbers());
}
void ConverterWindow::ClearAll1Click() {
    files_.clearAll();
}
void ConverterWindow::SelectAll1Click() {
    ListView1->selectAll();
}
void ConverterWindow::SelectNone1Click() {
    ListView1->clearSelection();
}

// With several rows selected, the topmost one is shown.
void ConverterWindow::FileLocation1Click() {
    const QList<int> rows = ListView1->selectedRowNumbers();
    if (!rows.isEmpty()) kvl::shell::showItemInFolder(files_.at(rows.first()).path);
}

void ConverterWindow::Properties1Click() {
    const QList<int> rows = ListView1->selectedRowNumbers();
    // fileInfo_ may be null, in which case the command does nothing.
    if (rows.isEmpty() || !fileInfo_) return;
    fileInfo_->openForRow(rows.first());
}

void ConverterWindow::ListView1DragDrop(const QList<int>& rows, int target) {
    files_.moveRowsBefore(rows, target);
}

// Requests from the keyboard are ignored. FileLocation1 needs a row, so its state is refreshed
// before each display; popup() returns at once and does not wait for a choice.
void ConverterWindow::ListView1ContextPopup(const QPoint& globalPos, bool fromKeyboard,
                                            const QPoint&) {
    if (fromKeyboard) return;
    FileLocation1->setEnabled(!ListView1->selectedRowNumbers().isEmpty());
    PopupMenu1->popup(globalPos);
}

void ConverterWindow::BitBtn6Click() {
    const QString folder = QFileDialog::getExistingDirectory(this, QString(), Edit2->text());
    // A cancelled dialog returns an empty text, and the old folder is kept.
    if (!folder.isEmpty()) Edit2->setText(folder);
}

void ConverterWindow::Button5Click() {
    openWithDesktop(Edit2->text());
}

// With the box checked, the folder field and its browse button are disabled but the text stays, so
// unchecking brings the earlier folder back. Button5 is left enabled and still opens the folder
// named in Edit2.
void ConverterWindow::CheckBox2Click() {
    const bool own = !CheckBox2->isChecked();
    Edit2->setEnabled(own);
    BitBtn6->setEnabled(own);
}

void ConverterWindow::Button1Click() {
    const QString text = ComboBox5->currentText();
    // An exact duplicate is not added, and case counts: "-B:a 128k" and "-b:a 128k" are two
    // presets.
    if (ComboBox5->findText(text, Qt::MatchExactly | Qt::MatchCaseSensitive) >= 0) return;
    ComboBox5->addItem(text);
    ComboBox5->setCurrentIndex(ComboBox5->count() - 1);
}

// Removes an item just when the text shown is that item unchanged; text that was typed or edited
// is merely cleared. The index is reset afterwards because removing the current item makes the
// combo box move to a neighbour.
void ConverterWindow::Button3Click() {
    const int selected = selectedPresetIndex();
    if (selected >= 0) ComboBox5->removeItem(selected);
    ComboBox5->setCurrentIndex(-1);
    ComboBox5->setEditText(QString());
}

// Typing in an editable box can leave the index on the old item. If item 2 is picked and a
// character is then added to its text, the index is still 2 but the texts differ, so the answer is
// -1, meaning no saved preset is selected.
int ConverterWindow::selectedPresetIndex() const {
    const int index = ComboBox5->currentIndex();
    return index >= 0 && ComboBox5->itemText(index) == ComboBox5->currentText() ? index : -1;
}

// Puts back the values set in buildCommonControls(). Unchecking the boxes emits toggled() if they
// were checked, so the controls that depend on them follow. The folder text, the presets and the
// file list are not touched.
void ConverterWindow::Button4Click() {
    ComboBox6->setCurrentIndex(0);
    ComboBox1->setCurrentIndex(0);
    ComboBox4->setCurrentIndex(11);
    ComboBox2->setCurrentIndex(0);
    ComboBox3->setCurrentIndex(1);
    CheckBox2->setChecked(false);
    CheckBox1->setChecked(false);
}

void ConverterWindow::Button2Click() {
    openWithDesktop(executableFolder() + QStringLiteral("/ConverterDocumentation.htm"));
}

// Old failure marks are cleared on unchecked rows too, while only checked rows join the batch, in
// list order. Ids are collected instead of positions so that the list can change during the run.
// With nothing checked the batch still starts, ends at once and enables the button again through
// finished().
void ConverterWindow::BitBtn4Click() {
    if (run_.isRunning()) return;
    QList<quint64> ids;
    for (int i = 0; i < files_.count(); ++i) {
        if (files_.at(i).image == ImageFailed) files_.setImage(i, ImageWaiting);
        if (files_.at(i).checked) ids.append(files_.at(i).id);
    }
    BitBtn4->setEnabled(false);
    run_.start(ids, [this](quint64 id) { return jobForRow(id); });
}

// Returns after the child was killed and waited for, which can hold up the window for up to five
// seconds; does nothing when no batch runs.
void ConverterWindow::BitBtn5Click() {
    run_.stop();
}

void ConverterWindow::FormClose() {
    run_.stop();
}

void ConverterWindow::closeEvent(QCloseEvent* event) {
    // The batch is stopped first, while the dialogs are still open, so its last signals are
    // delivered before they close.
    FormClose();
    // The console and file-information windows close with the main window, so the program ends.
    for (QDialog* dialog : findChildren<QDialog*>()) dialog->close();
    event->accept();
}

// windowHandle() is null until the window has a native handle, so it is tested before the move.
// Returning true uses up the press; other events go on to the base class.
bool ConverterWindow::eventFilter(QObject* watched, QEvent* event) {
    // The fixed window is dragged by its body and its status bar.
    if ((watched == centralWidget() || watched == StatusBar1) &&
        event->type() == QEvent::MouseButtonPress &&
        static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton && windowHandle()) {
        windowHandle()->startSystemMove();
        return true;
    }
    return QMainWindow::eventFilter(watched, event);
}

// Replaces one visible text. Captions registered with setLabel() are looked up first, and the
// switch covers menus, columns, check boxes and buttons. A target found in neither place is
// ignored.
void ConverterWindow::applyText(TextTarget target, const QString& text) {
    if (QLabel* l = label(target)) {
        l->setText(text);
        return;
    }
    switch (target) {
        case TextTarget::MenuAddFiles:
            AddFiles1->setText(text);
            break;
        case TextTarget::MenuLoadPlaylist:
            Import1->setText(text);
            break;
        case TextTarget::MenuFile:
            File1->setTitle(text);
            break;
        case TextTarget::MenuList:
            List1->setTitle(text);
            break;
        case TextTarget::MenuDeleteSelected:
            Delete1->setText(text);
            break;
        case TextTarget::MenuClearAll:
            ClearAll1->setText(text);
            break;
        case TextTarget::MenuSelectAll:
            SelectAll1->setText(text);
            break;
        case TextTarget::MenuSelectNone:
            SelectNone1->setText(text);
            break;
        case TextTarget::ColumnFile:
            // setColumnTitles() takes both titles, so the one that is not changing is read back
            // from the model and passed in again; ColumnFolder does the same the other way round.
            files_.setColumnTitles(
                text,
                files_.headerData(ConverterListModel::ColumnFolder, Qt::Horizontal, Qt::DisplayRole)
                    .toString());
            break;
        case TextTarget::ColumnFolder:
            files_.setColumnTitles(
                files_.headerData(ConverterListModel::ColumnFile, Qt::Horizontal, Qt::DisplayRole)
                    .toString(),
                text);
            break;
        case TextTarget::PopupFileLocation:
            FileLocation1->setText(text);
            break;
        case TextTarget::PopupAddFiles:
            AddFiles2->setText(text);
            break;
        case TextTarget::PopupLoadPlaylist:
            Import2->setText(text);
            break;
        case TextTarget::PopupDeleteSelected:
            DeleteSelected1->setText(text);
            break;
        case TextTarget::PopupProperties:
            Properties1->setText(text);
            break;
        case TextTarget::CheckSameFolder:
            CheckBox2->setText(text);
            break;
        case TextTarget::CheckOwnParameters:
            CheckBox1->setText(text);
            break;
        case TextTarget::ButtonStop:
            BitBtn5->setText(text);
            break;
        case TextTarget::ButtonConvert:
            BitBtn4->setText(text);
            break;
        case TextTarget::ButtonDelete:
            Button3->setText(text);
            break;
        case TextTarget::ButtonAdd:
            Button1->setText(text);
            break;
        default:
            break;
    }
}

void ConverterWindow::loadPresets() {
    // The namespace is spelled out because this method has the same name and would hide the free
    // function.
    const ConverterPresets presets = converter::loadPresets(dataFile(presetsFileName(kind_)));
    ComboBox5->clear();
    ComboBox5->addItems(presets.items);
    // Set after the items, because filling an empty combo box selects its first entry. A saved
    // index of -1 means no selection, and the edit text is then cleared as well.
    ComboBox5->setCurrentIndex(presets.selected);
    if (presets.selected < 0) ComboBox5->setEditText(QString());
    // From now on FormDestroy() may write the file.
    presetsLoaded_ = true;
}

// Without a prior loadPresets() the box does not reflect the file, and saving would replace the
// stored presets with an empty list. The flag is cleared first, so a second call does nothing.
void ConverterWindow::FormDestroy() {
    if (!presetsLoaded_) return;
    presetsLoaded_ = false;
    ConverterPresets presets;
    for (int i = 0; i < ComboBox5->count(); ++i) presets.items.append(ComboBox5->itemText(i));
    // Text that was typed but not added is not among the items, so -1 is stored for it.
    presets.selected = selectedPresetIndex();
    const QString file = dataFile(presetsFileName(kind_));
    // The window is going: the box has no owner.
    if (!savePresets(file, presets))
        showMessageBox(nullptr, QStringLiteral("Unable to write to %1").arg(file), QString(),
                       MB_OK | MB_ICONERROR);
}

}  // namespace kvl::converter
