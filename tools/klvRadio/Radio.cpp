/*
 * Runs the radio window: it keeps a table of stations in step with a file and plays the selected
 * one. Playing goes from PlayClick(), which checks the settings and starts an open, to
 * streamOpened(), which takes the finished handle, starts playback and sets off the two timers
 * that fill the text lines. RadioStream is the state these steps share: it is 0 while nothing has
 * been opened, and stopPlayback() is the one place that returns it to 0. The tree widget itself
 * holds the station data, so changes to its model are what trigger a write.
 */
#include "tools/klvRadio/Radio.h"

#include <QAction>
#include <QGuiApplication>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QScreen>
#include <QSlider>
#include <QTimer>
#include <QTreeWidget>

#include "platform/audio/StreamOpener.h"
#include "platform/dialogs/MainWindow.h"
#include "platform/dialogs/MessageBox.h"
#include "platform/dialogs/NamedControl.h"
#include "tools/klvRadio/RadioSettings.h"
#include "tools/klvRadio/RadioText.h"
#include "tools/klvRadio/StationDialog.h"
#include "tools/klvRadio/StationList.h"

namespace klvRadio {

using kvl::named;

namespace audio = kvl::audio;

namespace {
// With AUTOFREE the engine may free a stream by itself, so RadioStream can hold a handle that has
// already gone.
constexpr quint32 kStreamFlags =
    audio::STREAM_BLOCK | audio::STREAM_STATUS | audio::STREAM_AUTOFREE;

// Makes one full-width text line: 586 is the window's 602 less a margin of 8 on each side. The
// text is white because the window's background is black.
QLabel* textLine(QWidget* parent, const char* name, int top) {
    auto* label = named(new QLabel(parent), name, {8, top, 586, 20});
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, Qt::white);
    label->setPalette(palette);
    return label;
}

void showError(QWidget* parent, const QString& text) {
    kvl::showMessageBox(parent, text, QString(), kvl::MB_OK | kvl::MB_ICONERROR);
}
}  // namespace

TForm1::TForm1(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(QStringLiteral("Kelvo Media Player - Radio"));
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                   Qt::WindowCloseButtonHint);
    setFixedSize(602, 392);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, Qt::black);
    setPalette(palette);
    setAutoFillBackground(true);

    List = named(new QTreeWidget(this), "List", {0, 0, 602, 254});
    List->setColumnCount(4);
    List->setHeaderLabels({QStringLiteral("Name"), QStringLiteral("Genre"),
                           QStringLiteral("Bitrate"), QStringLiteral("URL")});
    List->setColumnWidth(0, 200);
    List->setColumnWidth(1, 110);
    List->setColumnWidth(3, 200);
    List->setRootIsDecorated(false);
    List->setSelectionBehavior(QAbstractItemView::SelectRows);
    List->setSelectionMode(QAbstractItemView::SingleSelection);
    List->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // The custom policy makes the list emit customContextMenuRequested, to which the popup menu is
    // connected below.
    List->setContextMenuPolicy(Qt::CustomContextMenu);

    Button1 = named(new QPushButton(QStringLiteral("Settings"), this), "Button1", {8, 262, 75, 25});
    Add = named(new QPushButton(QStringLiteral("Add"), this), "Add", {89, 262, 75, 25});
    TrackBar1 = named(new QSlider(Qt::Horizontal, this), "TrackBar1", {176, 262, 200, 25});
    TrackBar1->setRange(0, 100);
    TrackBar1->setValue(50);
    Stop = named(new QPushButton(QStringLiteral("Stop"), this), "Stop", {413, 262, 75, 25});
    Play =
        named(new QPushButton(QStringLiteral("Play Selected"), this), "Play", {494, 262, 100, 25});
    // The labels are created from top to bottom, not by number: title, station name, station
    // address, status.
    Label4 = textLine(this, "Label4", 296);
    Label2 = textLine(this, "Label2", 320);
    Label3 = textLine(this, "Label3", 344);
    Label1 = textLine(this, "Label1", 368);

    PopupMenu = new QMenu(this);
    PopupMenu->setObjectName(QStringLiteral("PopupMenu"));
    Edit1 = PopupMenu->addAction(QStringLiteral("Edit"));
    Edit1->setObjectName(QStringLiteral("Edit1"));
    Addnewitem1 = PopupMenu->addAction(QStringLiteral("Add new item"));
    Addnewitem1->setObjectName(QStringLiteral("Addnewitem1"));
    Delete1 = PopupMenu->addAction(QStringLiteral("Delete"));
    Delete1->setObjectName(QStringLiteral("Delete1"));

    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->setInterval(1000);
    Timer2 = new QTimer(this);
    Timer2->setObjectName(QStringLiteral("Timer2"));
    Timer2->setInterval(1000);

    // The opener, the dialogs and the timers have to exist before the connections below use them.
    opener_ = new audio::StreamOpener(this);
    Form2 = new TForm2(this);
    Form3 = new TForm3(this);

    connect(Button1, &QPushButton::clicked, this, &TForm1::Button1Click);
    connect(Add, &QPushButton::clicked, this, &TForm1::AddClick);
    connect(TrackBar1, &QSlider::valueChanged, this, &TForm1::TrackBar1Change);
    connect(Stop, &QPushButton::clicked, this, &TForm1::StopClick);
    connect(Play, &QPushButton::clicked, this, &TForm1::PlayClick);
    connect(List, &QTreeWidget::itemDoubleClicked, this, &TForm1::ListDblClick);
    connect(List, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
        // The menu entries are adjusted before the menu appears. The position arrives in viewport
        // coordinates, so the viewport does the mapping to the screen.
        PopupMenuPopup();
        PopupMenu->popup(List->viewport()->mapToGlobal(at));
    });
    connect(Edit1, &QAction::triggered, this, &TForm1::Edit1Click);
    connect(Addnewitem1, &QAction::triggered, this, &TForm1::Addnewitem1Click);
    connect(Delete1, &QAction::triggered, this, &TForm1::Delete1Click);
    connect(Timer1, &QTimer::timeout, this, &TForm1::Timer1Timer);
    connect(Timer2, &QTimer::timeout, this, &TForm1::Timer2Timer);
    connect(opener_, &audio::StreamOpener::opened, this, &TForm1::streamOpened);

    kvl::setMainWindow(this);
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        move(screen->availableGeometry().center() - rect().center());
    }
    // The stations are loaded before the model's signals are connected, so filling the list at
    // startup does not count as an edit and causes no write.
    FormCreate();

    // From here on every change of the list reaches the file (the edit of a row changes four
    // texts: one write for them all).
    keepTimer_ = new QTimer(this);
    keepTimer_->setSingleShot(true);
    // An interval of 0 fires once control is back in the event loop. Each further start() before
    // that only restarts the timer, so the four dataChanged signals of an edited row end in a
    // single keepStations().
    keepTimer_->setInterval(0);
    connect(keepTimer_, &QTimer::timeout, this, &TForm1::keepStations);
    const QAbstractItemModel* model = List->model();
    // QTimer::start has several overloads; qOverload<>() selects the one without arguments.
    connect(model, &QAbstractItemModel::rowsInserted, keepTimer_, qOverload<>(&QTimer::start));
    connect(model, &QAbstractItemModel::rowsRemoved, keepTimer_, qOverload<>(&QTimer::start));
    connect(model, &QAbstractItemModel::dataChanged, keepTimer_, qOverload<>(&QTimer::start));
}

// The cleanup runs in the destructor's body because the list and the other child widgets still
// exist here; the QWidget base deletes them afterwards.
TForm1::~TForm1() {
    FormDestroy();
}

void TForm1::FormCreate() {
    // A failed start of the engine is only reported. The station list is still loaded, so it can
    // be viewed and edited without sound.
    if (!audio::Init(-1, 44100, 0)) showError(this, QStringLiteral("Can't initialize device"));
    audio::SetConfig(audio::CONFIG_NET_PLAYLIST, 1);
    audio::SetConfig(audio::CONFIG_NET_PREBUF, 0);
    // A first start has no station file yet: the list starts empty.
    for (const Station& s : readStations(stationListPath(), &stationsAsRead_))
        addRow(s.name, s.genre, s.bitrate, s.url);
}

void TForm1::FormDestroy() {
    // An open under way is given up; the opener waits a moment for it to end before the engine
    // goes.
    delete opener_;
    // Cleared so that opening() and stopPlayback(), which test the pointer, do not reach a deleted
    // opener.
    opener_ = nullptr;
    // The rows go with the window after this: that is no edit to keep.
    disconnect(List->model(), nullptr, keepTimer_, nullptr);
    // A pending write can be dropped, since the write below covers the same rows.
    keepTimer_->stop();
    const QString path = stationListPath();
    if (!writeStations(path, stations(), &stationsAsRead_)) {
        // The window is being destroyed, so the box gets no parent.
        showError(nullptr, QStringLiteral("Cannot create file \"%1\".").arg(path));
    }
    audio::Free();
}

// Reads the rows back in display order. Station is filled by position, so columns 0 to 3 must stay
// name, genre, bitrate and URL, the same order addRow() uses.
QList<Station> TForm1::stations() const {
    QList<Station> out;
    for (int i = 0; i < List->topLevelItemCount(); ++i) {
        const QTreeWidgetItem* row = List->topLevelItem(i);
        out.append(Station{row->text(0), row->text(1), row->text(2), row->text(3)});
    }
    return out;
}

void TForm1::keepStations() const {
    // A failure is reported by the exit's write.
    writeStations(stationListPath(), stations(), &stationsAsRead_);
}

QTreeWidgetItem* TForm1::selectedRow() const {
    const QList<QTreeWidgetItem*> rows = List->selectedItems();
    return rows.isEmpty() ? nullptr : rows.first();
}

QTreeWidgetItem* TForm1::addRow(const QString& name, const QString& genre, const QString& bitrate,
                                const QString& url) {
    // Passing List as the parent appends the row and gives the list ownership of it. Once the
    // constructor has finished, the insertion also schedules a write through keepTimer_.
    auto* row = new QTreeWidgetItem(List, {name, genre, bitrate, url});
    return row;
}

bool TForm1::opening() const {
    return opener_ && opener_->busy();
}

void TForm1::Button1Click() {
    kvl::centreOnMainWindow(Form3);
    Form3->exec();
}

void TForm1::AddClick() {
    Form2->setMode(TForm2::AddMode);
    kvl::centreOnMainWindow(Form2);
    Form2->exec();
}

void TForm1::Edit1Click() {
    QTreeWidgetItem* row = selectedRow();
    // Without a selection there is nothing to edit. Hiding the menu entry does not protect a
    // direct call, so the test is needed here too.
    if (!row) return;
    // The dialog's fields do not follow the column order: its Edit1 takes the URL from column 3,
    // and the next three take columns 0, 1 and 2.
    Form2->Edit1->setText(row->text(3));
    Form2->Edit2->setText(row->text(0));
    Form2->Edit3->setText(row->text(1));
    Form2->Edit4->setText(row->text(2));
    Form2->setMode(TForm2::EditMode);
    kvl::centreOnMainWindow(Form2);
    Form2->exec();
}

void TForm1::Delete1Click() {
    // Deleting the item takes it out of the list, and the removal schedules the write. With
    // nothing selected this deletes a null pointer, which does nothing.
    delete selectedRow();
}

void TForm1::PopupMenuPopup() {
    Edit1->setVisible(selectedRow() != nullptr);
}

void TForm1::TrackBar1Change() {
    // The slider's 0 to 100 becomes 0.0 to 1.0, so 50 gives 0.5. With no stream the move needs no
    // storing, because streamOpened() reads the slider again.
    if (RadioStream)
        audio::ChannelSetAttribute(RadioStream, audio::ATTRIB_VOL, TrackBar1->value() * 0.01f);
}

// Gives up an open under way and ends the current stream. The timers stop with it because their
// handlers query RadioStream. The text lines are left to the callers: StopClick() clears all four,
// PlayClick() only the status and the station name.
void TForm1::stopPlayback() {
    if (opener_) opener_->cancel();
    Timer1->stop();
    Timer2->stop();
    audio::StreamFree(RadioStream);  // a stream the engine has already freed is no harm
    RadioStream = 0;
}

void TForm1::StopClick() {
    stopPlayback();
    Label1->clear();
    Label2->clear();
    Label3->clear();
    Label4->clear();
}

void TForm1::PlayClick() {
    QTreeWidgetItem* row = selectedRow();
    if (!row) return;
    // The fields are checked before anything stops, so a typing slip leaves the stream playing.
    int timeoutMs = 0;
    int bufferMs = 0;
    QString bad;
    if (!Form3->readNumbers(&timeoutMs, &bufferMs, &bad)) {
        showError(this, bad);
        return;
    }
    // The old stream and any open under way end before the network settings change, and those are
    // set before open() so that they are in place for the new connection.
    stopPlayback();
    Label1->clear();
    Label2->clear();
    audio::SetConfig(audio::CONFIG_NET_BUFFER, bufferMs);
    audio::SetConfig(audio::CONFIG_NET_TIMEOUT, timeoutMs);
    const QByteArray proxy = Form3->proxyText().toUtf8();
    audio::SetConfigPtr(audio::CONFIG_NET_PROXY, proxy.isEmpty() ? nullptr : proxy.constData());
    // Returns without a stream; the result arrives later in streamOpened().
    opener_->open(row->text(3), kStreamFlags);
}

void TForm1::streamOpened(audio::Handle handle, int error) {
    // A handle of 0 means the open failed. RadioStream is still 0 from stopPlayback() and the
    // timers stay stopped. The signal is sent on this path as well, so a listener learns of the
    // end either way.
    if (!handle) {
        showError(this,
                  QStringLiteral("Can't play the stream. Error code: ") + QString::number(error));
        emit playStarted();
        return;
    }
    RadioStream = handle;
    // The volume is set before playback starts, so the first sound already has the slider's level.
    // Slider moves made while the stream was opening had no handle to act on and take effect here.
    audio::ChannelSetAttribute(RadioStream, audio::ATTRIB_VOL, TrackBar1->value() * 0.01f);
    audio::ChannelPlay(RadioStream, false);
    // The first tick comes a second later. From then on both timers repeat until stopPlayback(),
    // even if the stream ends by itself.
    Timer2->start();
    Timer1->start();
    emit playStarted();
}

void TForm1::Timer1Timer() {
    auto headers = audio::ChannelGetTags(RadioStream, audio::TAG_ICY);
    // HTTP headers are asked for only when the stream has no ICY ones.
    if (!headers) headers = audio::ChannelGetTags(RadioStream, audio::TAG_HTTP);
    if (headers) {
        const HeaderLines lines = headerLines(*headers);
        // A header that is absent leaves its line as it was rather than blanking it.
        if (lines.name) Label2->setText(*lines.name);
        if (lines.url) Label3->setText(*lines.url);
    }
    // The buffer's fill level is measured against the end position. The result is kept in
    // BufferPercent and goes into the status line together with the connection and playing states.
    BufferPercent = bufferPercent(audio::StreamGetFilePosition(RadioStream, audio::FILEPOS_BUFFER),
                                  audio::StreamGetFilePosition(RadioStream, audio::FILEPOS_END));
    Label1->setText(statusLine(BufferPercent,
                               audio::StreamGetFilePosition(RadioStream, audio::FILEPOS_CONNECTED),
                               audio::ChannelIsActive(RadioStream) == audio::ACTIVE_PLAYING));
}

void TForm1::Timer2Timer() {
    std::optional<QString> title;
    // Stream metadata comes first; Ogg comments are looked at only when there is no metadata at
    // all, not when it merely lacks a title.
    if (const auto meta = audio::ChannelGetTags(RadioStream, audio::TAG_META)) {
        title = titleFromMetadata(meta->value(0));
    } else if (const auto comments = audio::ChannelGetTags(RadioStream, audio::TAG_OGG)) {
        title = titleFromOggComments(*comments);
    }
    // Without a new title the last one stays on show.
    if (title) Label4->setText(*title);
}

}  // namespace klvRadio
