/*
 * The query box and the scope box both end in RunSearch, which reads the two controls and replaces
 * the hits in the model under the list. Two small event filters turn Enter in the query box and
 * clicks on the blue labels into calls of the form. Actions on hits look up the paths of the
 * selected rows and emit signals; the receiver does the playing and adding. Opening the window
 * refills the scope list, and closing it drops the hits.
 */
#include "player/playlists/AdvancedSearch.h"

#include <QAction>
#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QShowEvent>
#include <QTreeView>
#include <QVBoxLayout>
#include <array>

#include "platform/dialogs/MainWindow.h"
#include "player/core/PlayerContext.h"
#include "player/core/PlaylistSearch.h"
#include "player/core/PlaylistTabs.h"
#include "player/core/TabNamesAndOrder.h"
#include "player/playlists/ListWindowParts.h"

namespace {

// One width per hit column, in column order. The array's size follows ColumnCount, so a column
// added there without a width here still compiles and gets 0.
constexpr std::array<int, kvl::SearchHits::ColumnCount> kColumnWidths{150, 100, 150, 100, 100, 80};
constexpr int kMinimumWidth = 600;

// Enter in the query box runs the search again.
class QueryKeys : public QObject {
public:
    explicit QueryKeys(TForm19* form) : QObject(form), form_(form) {}
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent*>(event)->key();
            if (key == Qt::Key_Return || key == Qt::Key_Enter) {
                // Returning true swallows the key, so the line edit does not handle Enter as well.
                form_->Edit1KeyPress(key);
                return true;
            }
        }
        return false;
    }

private:
    TForm19* form_;
};

QLabel* label(QWidget* parent, const char* name, const char* text, bool link) {
    auto* l = new QLabel(QString::fromUtf8(text), parent);
    l->setObjectName(QString::fromLatin1(name));
    if (link) {
        l->setStyleSheet(QStringLiteral("color: blue;"));
        l->setCursor(Qt::PointingHandCursor);
    } else {
        l->setEnabled(false);  // greyed
    }
    return l;
}

// A label that reports a click.
class LabelClicks : public QObject {
public:
    LabelClicks(TForm19* form, QString prefix)
        : QObject(form), form_(form), prefix_(std::move(prefix)) {}
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::MouseButtonRelease) {
            form_->LabelClick(prefix_);
            return true;
        }
        return false;
    }

private:
    TForm19* form_;
    QString prefix_;
};

}  // namespace

TForm19::TForm19(kvl::PlayerContext& context, QWidget* parent)
    : QWidget(parent, Qt::Tool | Qt::WindowStaysOnTopHint), ctx_(context) {
    setObjectName(QStringLiteral("Form19"));
    setWindowTitle(QStringLiteral("Advanced Search"));
    // Never narrower than 600 pixels; the layout gives the query box what the scope box leaves.
    setMinimumWidth(kMinimumWidth);
    resize(717, 381);
    tabs_ = &context.tabs();

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    auto* top = new QWidget(this);
    top->setObjectName(QStringLiteral("Panel1"));
    top->setFixedHeight(57);
    auto* topLayout = new QVBoxLayout(top);
    topLayout->setContentsMargins(7, 4, 7, 4);
    auto* boxes = new QHBoxLayout;
    Edit1 = new QLineEdit(top);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    ComboBox1 = new QComboBox(top);
    ComboBox1->setObjectName(QStringLiteral("ComboBox1"));
    ComboBox1->setMaxVisibleItems(12);
    boxes->addWidget(Edit1, 1);
    boxes->addWidget(ComboBox1);
    topLayout->addLayout(boxes);
    auto* labels = new QHBoxLayout;
    labels->setSpacing(2);
    Label1 = label(top, "Label1", "Search options: [", false);
    Label2 = label(top, "Label2", "title: |", true);
    Label3 = label(top, "Label3", "artist: |", true);
    Label4 = label(top, "Label4", "album: |", true);
    Label5 = label(top, "Label5", "name:", true);
    Label6 = label(top, "Label6", "]search string", false);
    // The prefix is given apart from the label's text, which can also carry the separator: Label2
    // shows "title: |" but puts "title:" in the query.
    const std::array<std::pair<QLabel*, const char*>, 4> prefixes{
        {{Label2, "title:"}, {Label3, "artist:"}, {Label4, "album:"}, {Label5, "name:"}}};
    for (const auto& [l, prefix] : prefixes)
        l->installEventFilter(new LabelClicks(this, QString::fromLatin1(prefix)));
    for (QLabel* l : {Label1, Label2, Label3, Label4, Label5, Label6}) labels->addWidget(l);
    labels->addStretch(1);
    topLayout->addLayout(labels);
    layout->addWidget(top);

    SearchResults = new kvl::SearchResultsModel(this);
    ListView1 = new QTreeView(this);
    ListView1->setObjectName(QStringLiteral("ListView1"));
    ListView1->setRootIsDecorated(false);
    ListView1->setUniformRowHeights(true);  // rows are made only when shown
    ListView1->setSelectionMode(QAbstractItemView::ExtendedSelection);
    ListView1->setSelectionBehavior(QAbstractItemView::SelectRows);
    ListView1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    ListView1->setModel(SearchResults);
    ListView1->header()->setStretchLastSection(false);
    // Widths come after setModel: without a model the header has no sections to size.
    for (int c = 0; c < kvl::SearchHits::ColumnCount; ++c)
        ListView1->setColumnWidth(c, kColumnWidths[static_cast<size_t>(c)]);
    layout->addWidget(ListView1, 1);

    PopupMenu1 = kvl::makeListPopup(this, ListView1);
    Play1 = kvl::addNamedItem(PopupMenu1, "Play1", "Play");
    AddtoPlaylist1 = kvl::addNamedItem(PopupMenu1, "AddtoPlaylist1", "Add to Playlist");
    SendtoNewplaylist1 =
        kvl::addNamedItem(PopupMenu1, "SendtoNewplaylist1", "Send to New playlist");
    connect(Play1, &QAction::triggered, this, &TForm19::Play1Click);
    connect(AddtoPlaylist1, &QAction::triggered, this, &TForm19::AddtoPlaylist1Click);
    connect(SendtoNewplaylist1, &QAction::triggered, this, &TForm19::SendtoNewplaylist1Click);
    connect(ListView1, &QAbstractItemView::doubleClicked, this, &TForm19::ListView1DblClick);

    connect(Edit1, &QLineEdit::textChanged, this, &TForm19::Edit1Change);
    Edit1->installEventFilter(new QueryKeys(this));
    // activated reports a choice by the user alone, so the refill in FormShow starts no search.
    connect(ComboBox1, &QComboBox::activated, this, &TForm19::ComboBox1Change);
}

void TForm19::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    kvl::centreOnMainWindow(this);
    // Spontaneous events come from the window system, as when a minimised window is restored; the
    // scope and the hits then stay as they were.
    if (!event->spontaneous()) FormShow();
}

void TForm19::hideEvent(QHideEvent* event) {
    QWidget::hideEvent(event);
    if (!event->spontaneous()) FormClose();
}

// The captions follow "All" in the order of captions(), so row 0 is "All" and row 1 the first
// caption; RunSearch passes the row on as the scope. The query text stays in the box from the last
// time.
void TForm19::FormShow() {
    ComboBox1->clear();
    ComboBox1->addItem(QStringLiteral("All"));
    if (tabs_) ComboBox1->addItems(tabs_->captions());
    ComboBox1->setCurrentIndex(0);
}

void TForm19::FormClose() {
    SearchResults->clear();
}

void TForm19::RunSearch() {
    if (!tabs_) {
        SearchResults->clear();
        return;
    }
    // An empty combo box has index -1, as before the first FormShow; max turns that into 0, the
    // row of "All".
    SearchResults->setHits(
        kvl::SearchHits::search(*tabs_, std::max(ComboBox1->currentIndex(), 0), Edit1->text()));
}

void TForm19::Edit1Change() {
    RunSearch();
}

void TForm19::Edit1KeyPress(int key) {
    if (key == Qt::Key_Return || key == Qt::Key_Enter) RunSearch();
}

void TForm19::ComboBox1Change() {
    Edit1->clear();
    RunSearch();  // an unchanged empty box sends no change of its own
}

// The prefix replaces the whole query, and the text changes run the search by themselves.
// end(false) puts the cursor behind the prefix with nothing selected, so typing abc after a click
// on the title label gives "title:abc".
void TForm19::LabelClick(const QString& prefix) {
    Edit1->clear();
    Edit1->setText(prefix);
    Edit1->setFocus();
    Edit1->end(false);
}

QList<int> TForm19::selectedRows() const {
    QList<int> rows;
    for (const QModelIndex& i : ListView1->selectionModel()->selectedRows()) rows.append(i.row());
    // The selection model promises no order by row: rows picked as 5, then 2, leave here as 2, 5.
    std::sort(rows.begin(), rows.end());
    return rows;
}

void TForm19::ListView1DblClick() {
    Play1Click();
}

void TForm19::Play1Click() {
    const QModelIndex current = ListView1->currentIndex();
    const QList<int> rows = selectedRows();
    if (rows.isEmpty()) return;
    // The current row can be unselected, for instance after a Ctrl-click that deselects it. With
    // rows 2 and 5 selected, current row 5 plays 5, while current row 7 plays 2.
    const int row =
        current.isValid() && rows.contains(current.row()) ? current.row() : rows.first();
    emit playRequested(SearchResults->hits().path(row));
}

void TForm19::AddtoPlaylist1Click() {
    if (!tabs_ || tabs_->isEmpty()) return;
    for (const int row : selectedRows()) emit addFileRequested(SearchResults->hits().path(row));
}

void TForm19::SendtoNewplaylist1Click() {
    if (!tabs_ || selectedRows().isEmpty()) return;
    const int before = tabs_->count();
    // With three playlists open, the name asked for is that of number 4. The count then tells
    // whether a playlist was made, which needs a receiver that has finished when emit returns, as
    // over a direct connection. Without the check, the hits could land in the playlist that was
    // current before.
    emit newPlaylistRequested(kvl::tabs::defaultName(before + 1));
    if (tabs_->count() > before) AddtoPlaylist1Click();
}
