/*
 * Lists the registry's element factories and shows details of the selected one. Each show event
 * centres the dialog and rebuilds the list, storing the finished detail text in the item itself,
 * so selecting a row only copies that text to the label. A double click asks the pipeline for the
 * factory's properties and opens them in a separate dialog. The item text is the factory name and
 * is the key for both paths.
 */
#include "player/playback/FiltersDialog.h"

#include <QLabel>
#include <QListWidget>
#include <QVBoxLayout>

#include "platform/dialogs/MainWindow.h"
#include "platform/dialogs/MessageBox.h"
#include "platform/video/VideoPipeline.h"
#include "player/playback/FilterProperties.h"

namespace {
// The rank names the registry uses for its ordinary values.
QString rankText(unsigned rank) {
    // Only the exact values get a name; a rank of 257 is shown as a number.
    switch (rank) {
        case 0:
            return QStringLiteral("none");
        case 64:
            return QStringLiteral("marginal");
        case 128:
            return QStringLiteral("secondary");
        case 256:
            return QStringLiteral("primary");
        default:
            return QString::number(rank);
    }
}
}  // namespace

TForm14::TForm14(kvl::PlayerContext& context, QWidget* parent) : QDialog(parent), ctx_(context) {
    setObjectName(QStringLiteral("Form14"));
    setWindowTitle(QStringLiteral("Filters"));
    auto* layout = new QVBoxLayout(this);
    ListBox1 = new QListWidget(this);
    ListBox1->setObjectName(QStringLiteral("ListBox1"));
    ListBox1->setSortingEnabled(true);
    // Two columns of names, as a list that flows into columns.
    ListBox1->setFlow(QListView::TopToBottom);
    ListBox1->setWrapping(true);
    ListBox1->setResizeMode(QListView::Adjust);
    ListBox1->setGridSize(QSize(245, 18));
    Label1 = new QLabel(this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setWordWrap(true);
    Label1->setMinimumHeight(60);
    layout->addWidget(ListBox1, 1);
    layout->addWidget(Label1);
    resize(507, 540);
    // Both signals are needed: the arrow keys change the current row without a click, and a click
    // on the row that is already current changes no row.
    connect(ListBox1, &QListWidget::itemClicked, this, &TForm14::ListBox1Click);
    connect(ListBox1, &QListWidget::currentRowChanged, this, &TForm14::ListBox1Click);
    connect(ListBox1, &QListWidget::itemDoubleClicked, this, &TForm14::ListBox1DblClick);
}

void TForm14::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    FormShow();
}

void TForm14::FormShow() {
    kvl::centreOn(this, parentWidget());
    EnumFilters();
}

void TForm14::EnumFilters() {
    // The list is refilled at each show, so without this a second show would list the elements
    // twice.
    ListBox1->clear();
    for (const kvl::ElementFactoryInfo& f : kvl::VideoPipeline::elementFactories()) {
        auto* item = new QListWidgetItem(f.name);
        // The four-argument arg() fills all places in one pass, so a "%1" inside a long name or
        // description stays as text.
        item->setData(Qt::UserRole, QStringLiteral("%1\nClass: %2, rank: %3\n%4")
                                        .arg(f.longName, f.klass, rankText(f.rank), f.description));
        ListBox1->addItem(item);
    }
}

void TForm14::ListBox1Click() {
    if (QListWidgetItem* item = ListBox1->currentItem()) ShowFilterInfo(item->text());
}

void TForm14::ShowFilterInfo(const QString& name) {
    const QList<QListWidgetItem*> found = ListBox1->findItems(name, Qt::MatchExactly);
    // A name that is not in the list empties the label.
    Label1->setText(found.isEmpty() ? QString() : found.first()->data(Qt::UserRole).toString());
}

void TForm14::ListBox1DblClick() {
    QListWidgetItem* item = ListBox1->currentItem();
    if (!item) return;
    // A new element of that kind: its properties show what it can be set to; nothing is kept.
    QDialog* dialog = kvl::makePropertyDialog(
        this, item->text(), kvl::VideoPipeline::factoryProperties(item->text()), nullptr);
    // Null means that there was no property to show for this element.
    if (!dialog) {
        kvl::showMessageBox(this,
                            QStringLiteral("The requested property page could not be displayed."),
                            QStringLiteral("KLV"), kvl::MB_OK | kvl::MB_ICONWARNING);
        return;
    }
    // open() returns at once, so the dialog has to delete itself when it closes; otherwise each
    // double click would leave one more child on this window.
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->open();
}
