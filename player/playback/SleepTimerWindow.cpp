/*
 * Lets the user choose an action, what triggers it and, for starting playback, what to play, then
 * runs the action when it falls due. Apply hands the choices to the SleepTimer held by the
 * transport; Timer1 then ticks it once a second until tick() returns an action, which runAction
 * carries out through the functions given to setServices. List positions double as enum values, so
 * the order of the items matters. ComboBox1Change is the common reset: it sets which inputs are
 * enabled and, for the first item, stops the timer.
 */
#include "player/playback/SleepTimerWindow.h"

#include <QComboBox>
#include <QDropEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTime>
#include <QTimer>
#include <QUrl>
#include <QVBoxLayout>
#include <QValidator>
#include <algorithm>

#include "platform/dialogs/MainWindow.h"
#include "platform/dialogs/MessageBox.h"
#include "platform/power/Power.h"
#include "player/core/PlayerContext.h"
#include "player/core/PlaylistTabs.h"
#include "player/core/Transport.h"

using kvl::SleepTimer;

namespace {

// A combo box that tells its owner when its list is about to open.
class DropDownComboBox : public QComboBox {
public:
    using QComboBox::QComboBox;
    std::function<void()> onDropDown;
    void showPopup() override {
        if (onDropDown) onDropDown();
        QComboBox::showPopup();
    }
};

// Keeps a time field in range whatever reaches it: typing, paste, middle-click paste or a drop.
class TimeFieldValidator : public QValidator {
public:
    TimeFieldValidator(SleepTimer::TimeField field, QObject* parent)
        : QValidator(parent), field_(field) {}
    State validate(QString& input, int&) const override {
        // An empty field has to be allowed for a moment, or its text could not be replaced;
        // anything else out of range is refused outright.
        if (input.isEmpty()) return Intermediate;
        return SleepTimer::validField(field_, input) ? Acceptable : Invalid;
    }

private:
    SleepTimer::TimeField field_;
};

QString twoDigits(int value) {
    // Pads on the left: 7 becomes "07", while 12 stays as it is.
    return QString::number(value).rightJustified(2, u'0');
}

}  // namespace

TForm12::TForm12(kvl::PlayerContext& context, QWidget* parent)
    : QWidget(parent, Qt::Tool | Qt::WindowStaysOnTopHint), ctx_(context) {
    // The end of the playlist counts once no video engine item is open and the playing playlist
    // (when there is one) has no current entry.
    kvl::Transport& transport = context.transport();
    kvl::PlaylistTabs& tabs = context.tabs();
    // The function captures the transport and the tabs but not this window, so it does not depend
    // on the window staying alive.
    transport.sleepTimer().setPlaylistIdleSource([&transport, &tabs] {
        if (transport.player()) return false;
        const kvl::Playlist* playing = tabs.playing();
        return !playing || playing->currentIndex() == -1;
    });
    setObjectName(QStringLiteral("Form12"));
    kvl::centreOnMainWindowWhenShown(this);
    setWindowTitle(QStringLiteral("Timer"));
    resize(474, 332);
    auto named = [](QWidget* w, const char* name) {
        w->setObjectName(QString::fromLatin1(name));
        return w;
    };

    GroupBox1 = new QGroupBox(QStringLiteral("Acton"), this);
    named(GroupBox1, "GroupBox1");
    ComboBox1 = new QComboBox(GroupBox1);
    named(ComboBox1, "ComboBox1");
    // Button1Click and ComboBox1Change cast the index to SleepTimer::Action, so these items must
    // stay in the order of that enum, with the disabled entry first.
    ComboBox1->addItems({QStringLiteral("[Disabled]"), QStringLiteral("Close the program"),
                         QStringLiteral("Shutdown the computer"), QStringLiteral("Start playing"),
                         QStringLiteral("Stop playing")});
    auto* actionLayout = new QVBoxLayout(GroupBox1);
    actionLayout->addWidget(ComboBox1);

    auto* triggerBox = new QGroupBox(this);
    ComboBox2 = new QComboBox(triggerBox);
    named(ComboBox2, "ComboBox2");
    // The index is cast to SleepTimer::Trigger in the same way. The texts are kept in a member
    // because ComboBox1Change removes items from the end and later puts them back.
    triggerTexts_ = {QStringLiteral("On time elapsed"), QStringLiteral("At given time"),
                     QStringLiteral("On playlist finished"), QStringLiteral("After x track(s)")};
    ComboBox2->addItems(triggerTexts_);
    ComboBox2->setEnabled(false);

    QFont large(QStringLiteral("Tahoma"));
    large.setPixelSize(21);
    const char* fieldNames[] = {"Edit3", "Edit4", "Edit5"};
    // The loop index is also the TimeField value and the index timeField() takes: hours, minutes,
    // seconds. Changing the order of one means changing all of them.
    QLineEdit** fields[] = {&Edit3, &Edit4, &Edit5};
    for (int i = 0; i < 3; ++i) {
        QLineEdit* f = new QLineEdit(QStringLiteral("00"), triggerBox);
        named(f, fieldNames[i]);
        f->setMaxLength(2);
        f->setFont(large);
        f->setValidator(new TimeFieldValidator(SleepTimer::TimeField(i), f));
        f->setContextMenuPolicy(Qt::NoContextMenu);
        f->installEventFilter(this);
        *fields[i] = f;
    }
    Label1 = new QLabel(QStringLiteral(":"), triggerBox);
    named(Label1, "Label1");
    Label2 = new QLabel(QStringLiteral(":"), triggerBox);
    named(Label2, "Label2");
    Edit1 = new QSpinBox(triggerBox);
    named(Edit1, "Edit1");
    // The track count starts at 1, so a trigger after zero tracks cannot be entered.
    Edit1->setRange(1, 100000);
    Edit1->setValue(1);
    Edit1->hide();

    auto* triggerLayout = new QVBoxLayout(triggerBox);
    triggerLayout->addWidget(ComboBox2);
    auto* timeRow = new QHBoxLayout;
    for (QWidget* w : {static_cast<QWidget*>(Edit3), static_cast<QWidget*>(Label1),
                       static_cast<QWidget*>(Edit4), static_cast<QWidget*>(Label2),
                       static_cast<QWidget*>(Edit5), static_cast<QWidget*>(Edit1)})
        timeRow->addWidget(w);
    triggerLayout->addLayout(timeRow);

    auto* playBox = new QGroupBox(this);
    RadioButton1 = new QRadioButton(QStringLiteral("Play playlist"), playBox);
    named(RadioButton1, "RadioButton1");
    auto* combo3 = new DropDownComboBox(playBox);
    auto* combo4 = new DropDownComboBox(playBox);
    ComboBox3 = combo3;
    ComboBox4 = combo4;
    named(ComboBox3, "ComboBox3");
    named(ComboBox4, "ComboBox4");
    // The lists are filled as they open, so they show the playlists as they are then and not as
    // they were when the window was built.
    combo3->onDropDown = [this] { ComboBox3DropDown(); };
    combo4->onDropDown = [this] { ComboBox4DropDown(); };
    RadioButton2 = new QRadioButton(QStringLiteral("Play file"), playBox);
    named(RadioButton2, "RadioButton2");
    Edit2 = new QLineEdit(playBox);
    named(Edit2, "Edit2");
    Edit2->setReadOnly(true);
    Edit2->setAcceptDrops(true);
    // A read-only line edit refuses drops by itself, even with drops accepted; eventFilter takes
    // the file in its place.
    Edit2->installEventFilter(this);
    Button2 = new QPushButton(QStringLiteral("..."), playBox);
    named(Button2, "Button2");
    Label3 = new QLabel(QStringLiteral("You can drag a file here"), playBox);
    named(Label3, "Label3");
    auto* playLayout = new QGridLayout(playBox);
    playLayout->addWidget(RadioButton1, 0, 0);
    playLayout->addWidget(ComboBox3, 0, 1);
    playLayout->addWidget(ComboBox4, 0, 2);
    playLayout->addWidget(RadioButton2, 1, 0);
    playLayout->addWidget(Edit2, 1, 1);
    playLayout->addWidget(Button2, 1, 2);
    playLayout->addWidget(Label3, 2, 1);

    Button1 = new QPushButton(QStringLiteral("Apply"), this);
    named(Button1, "Button1");
    Button3 = new QPushButton(QStringLiteral("Stop"), this);
    named(Button3, "Button3");
    Button3->setEnabled(false);
    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    // One tick a second; Button1Click starts it once the timer has accepted the choices.
    Timer1->setInterval(1000);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(GroupBox1);
    layout->addWidget(triggerBox);
    layout->addWidget(playBox);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(Button1);
    buttons->addWidget(Button3);
    layout->addLayout(buttons);

    // What to play matters for "Start playing" alone, so this group stays disabled until
    // ComboBox1Change meets that action.
    for (QWidget* w : {static_cast<QWidget*>(RadioButton1), static_cast<QWidget*>(ComboBox3),
                       static_cast<QWidget*>(ComboBox4), static_cast<QWidget*>(RadioButton2),
                       static_cast<QWidget*>(Edit2), static_cast<QWidget*>(Button2),
                       static_cast<QWidget*>(Label3)})
        w->setEnabled(false);

    connect(Button1, &QPushButton::clicked, this, &TForm12::Button1Click);
    connect(Button3, &QPushButton::clicked, this, &TForm12::Button3Click);
    connect(Button2, &QPushButton::clicked, this, &TForm12::Button2Click);
    connect(Timer1, &QTimer::timeout, this, &TForm12::Timer1Timer);
    // activated and clicked report the user's choices and not changes made by code, so code that
    // sets an index or a radio button has to call the handler itself, as Button3Click does.
    connect(ComboBox1, &QComboBox::activated, this, &TForm12::ComboBox1Change);
    connect(ComboBox2, &QComboBox::activated, this, &TForm12::ComboBox2Change);
    connect(RadioButton1, &QRadioButton::clicked, this, &TForm12::RadioButton1Click);
    connect(RadioButton2, &QRadioButton::clicked, this, &TForm12::RadioButton2Click);
    connect(ComboBox4, &QComboBox::activated, this, &TForm12::ComboBox4Select);
}

void TForm12::setServices(Services services) {
    // Any of the functions may be left empty; they are tested before use, and an action without
    // its function does nothing.
    services_ = std::move(services);
}

kvl::SleepTimer& TForm12::timer() const {
    return ctx_.transport().sleepTimer();
}

// --- Power routines ---

void TForm12::ShutdownComputer(const std::function<void()>& closeProgram) {
    // The program closes only when the system accepted the request; after a refusal it keeps
    // running. LogOff follows the same rule.
    if (kvl::power::perform(kvl::power::Action::Shutdown) && closeProgram) closeProgram();
}

void TForm12::LogOff(const std::function<void()>& closeProgram) {
    if (kvl::power::perform(kvl::power::Action::LogOff) && closeProgram) closeProgram();
}

void TForm12::Hibernate() {
    // The result is not used and the program stays open, ready for when the machine wakes.
    kvl::power::perform(kvl::power::Action::Hibernate);
}

// --- Apply, the tick and Stop ---

void TForm12::Button1Click() {
    using R = SleepTimer::ApplyResult;
    const auto action = SleepTimer::Action(ComboBox1->currentIndex());
    // The trigger list loses items 2 and 3 for "Start playing": its index still names the trigger.
    const int triggerIndex = ComboBox2->currentIndex();
    // A list without a selection has index -1, which is turned into None here instead of being
    // cast to a value outside the enum.
    const auto trigger =
        triggerIndex < 0 ? SleepTimer::Trigger::None : SleepTimer::Trigger(triggerIndex);
    const R result =
        timer().apply(action, trigger, Edit3->text(), Edit4->text(), Edit5->text(), Edit1->value());
    switch (result) {
        case R::Started:
            break;
        case R::BadTime: {
            // The field at fault, read as a number, is named as the conversion names it.
            QString bad = Edit1->text();
            // The first field that fails is named, in the order hours, minutes, seconds. The text
            // of Edit1 is used only when all three pass.
            for (int i = 0; i < 3; ++i)
                if (!SleepTimer::validField(SleepTimer::TimeField(i), timeField(i)->text())) {
                    bad = timeField(i)->text();
                    break;
                }
            kvl::showMessageBox(this, QStringLiteral("'%1' is not a valid integer value").arg(bad),
                                QStringLiteral("Timer"), kvl::MB_OK | kvl::MB_ICONERROR);
            return;
        }
        case R::NoTrigger:
            kvl::showMessageBox(this, QStringLiteral("Choose when the timer runs its action."),
                                QStringLiteral("Timer"), kvl::MB_OK | kvl::MB_ICONERROR);
            return;
        // Nothing to run or no time to wait: both end without a message and leave the buttons as
        // they are.
        case R::NoAction:
        case R::ZeroCountdown:
            return;
    }
    // Reached only after Started. The first tick comes a full second later, and the two buttons
    // swap so that Stop is available.
    Timer1->start();
    Button1->setEnabled(false);
    Button3->setEnabled(true);
}

void TForm12::showRemaining() {
    const QStringList parts = SleepTimer::splitSeconds(timer().remainingSeconds());
    Edit3->setText(parts[0]);
    Edit4->setText(parts[1]);
    Edit5->setText(parts[2]);
}

void TForm12::Timer1Timer() {
    // The timer belongs to the transport, so it can be stopped without this window; polling it
    // would then be pointless.
    if (!timer().running()) {  // stopped elsewhere
        Timer1->stop();
        return;
    }
    // Only a countdown rewrites the fields. With a given time they hold the time the user entered,
    // which must stay readable. The value shown is the one before this tick.
    if (timer().trigger() == SleepTimer::Trigger::TimeElapsed) showRemaining();
    const SleepTimer::Action action = timer().tick();
    // None means that the trigger has not been met, so Timer1 keeps running.
    if (action == SleepTimer::Action::None) return;
    // Polling ends and the buttons are reset before the action runs, so an action that closes the
    // program or opens a dialog cannot be started again by another tick.
    Timer1->stop();
    Button1->setEnabled(true);
    Button3->setEnabled(false);
    runAction(action);
}

void TForm12::runAction(SleepTimer::Action action) {
    switch (action) {
        case SleepTimer::Action::CloseProgram:
            if (services_.closeProgram) services_.closeProgram();
            break;
        case SleepTimer::Action::Shutdown:
            ShutdownComputer(services_.closeProgram);
            break;
        case SleepTimer::Action::StartPlaying: {
            QString path;
            // The checked radio button decides the source: the chosen file, or the entry
            // ComboBox4Select stored. With neither checked, or with an empty path, nothing is
            // played.
            if (RadioButton2->isChecked() && !Edit2->text().isEmpty())
                path = Edit2->text();
            else if (RadioButton1->isChecked())
                path = EntryPathToPlay;
            if (!path.isEmpty() && services_.startPlayback) services_.startPlayback(path);
            break;
        }
        case SleepTimer::Action::StopPlaying:
            if (services_.stopPlayback) services_.stopPlayback();
            break;
        case SleepTimer::Action::None:
            break;
    }
}

void TForm12::Button3Click() {
    // Read before ComboBox1Change below stops the timer, while the trigger and the remaining time
    // are still those of the running countdown.
    const bool countdown =
        timer().running() && timer().trigger() == SleepTimer::Trigger::TimeElapsed;
    if (countdown) showRemaining();  // the fields keep the time that was left
    // Setting the index does not emit activated, so ComboBox1Change is called below; finding the
    // disabled entry, it stops both Timer1 and the sleep timer.
    ComboBox1->setCurrentIndex(0);
    Button1->setEnabled(true);
    Button3->setEnabled(false);
    ComboBox1Change();
}

// --- The action and trigger lists ---

void TForm12::ComboBox1Change() {
    // Everything is switched off first and only what the new action needs is switched on again, so
    // nothing stays enabled from the action before.
    for (QWidget* w : {static_cast<QWidget*>(ComboBox3), static_cast<QWidget*>(ComboBox4),
                       static_cast<QWidget*>(Edit2), static_cast<QWidget*>(Button2)})
        w->setEnabled(false);
    for (QRadioButton* r : {RadioButton1, RadioButton2}) {
        // An auto-exclusive group does not let its checked button be unchecked, so exclusivity is
        // lifted while both are cleared.
        r->setAutoExclusive(false);
        r->setChecked(false);
        r->setAutoExclusive(true);
        r->setEnabled(false);
    }
    Button1->setEnabled(true);
    const auto action = SleepTimer::Action(ComboBox1->currentIndex());
    // Only the disabled entry stops a running timer. Picking another action leaves it running with
    // its old settings until Apply is pressed again.
    if (action == SleepTimer::Action::None) {
        Timer1->stop();
        timer().stop();
        Button3->setEnabled(false);
    }
    ComboBox2->setEnabled(action != SleepTimer::Action::None);
    // Items are cut and restored at the end only, so each index keeps naming the same trigger.
    // Going from four to two removes 3, then 2; going back adds texts 2 and 3. An action must not
    // offer more triggers than there are stored texts.
    const int offered = int(SleepTimer::triggersFor(action).size());
    while (ComboBox2->count() > offered) ComboBox2->removeItem(ComboBox2->count() - 1);
    while (ComboBox2->count() < offered) ComboBox2->addItem(triggerTexts_[ComboBox2->count()]);
    // Only the radio buttons open up here; the inputs beside them wait for a click on one of the
    // two.
    if (action == SleepTimer::Action::StartPlaying) {
        RadioButton1->setEnabled(true);
        RadioButton2->setEnabled(true);
        Label3->setEnabled(true);
    }
}

void TForm12::keepTriggerTexts() {
    // Copies the list's present wording back, so that items ComboBox1Change removes and restores
    // return with it. Items that are cut at the moment keep their old text: with two showing, only
    // texts 0 and 1 are updated.
    for (int i = 0; i < ComboBox2->count() && i < triggerTexts_.size(); ++i)
        triggerTexts_[i] = ComboBox2->itemText(i);
}

void TForm12::ComboBox2Change() {
    const auto trigger = SleepTimer::Trigger(ComboBox2->currentIndex());
    if (trigger == SleepTimer::Trigger::AtTime) {
        // The fields start from the present time, so the user only has to move it forward: at
        // 7:05:09 they read 07, 05 and 09.
        const QTime now = QTime::currentTime();
        Edit3->setText(twoDigits(now.hour()));
        Edit4->setText(twoDigits(now.minute()));
        Edit5->setText(twoDigits(now.second()));
    }
    // Counting tracks needs a number and not a time, so Edit1 takes the place of the time fields,
    // and gives it back for the other triggers.
    const bool tracks = trigger == SleepTimer::Trigger::AfterTracks;
    for (QWidget* w : {static_cast<QWidget*>(Edit3), static_cast<QWidget*>(Edit4),
                       static_cast<QWidget*>(Edit5), static_cast<QWidget*>(Label1)})
        w->setVisible(!tracks);
    Edit1->setVisible(tracks);
}

// --- What "Start playing" plays ---

void TForm12::RadioButton1Click() {
    // Each radio button opens its own inputs and closes the other's. Their contents are kept,
    // since runAction goes by the checked button.
    ComboBox3->setEnabled(true);
    ComboBox4->setEnabled(true);
    Edit2->setEnabled(false);
    Button2->setEnabled(false);
}

void TForm12::RadioButton2Click() {
    ComboBox3->setEnabled(false);
    ComboBox4->setEnabled(false);
    Edit2->setEnabled(true);
    Button2->setEnabled(true);
}

void TForm12::ComboBox3DropDown() {
    // The entry list is emptied along with this one, because its rows belonged to the playlist
    // selected before.
    ComboBox3->clear();
    ComboBox4->setEditText(QString());
    ComboBox4->clear();
    // The captions must come in tab order: the chosen index is passed straight to playlist() to
    // find the entries.
    ComboBox3->addItems(ctx_.tabs().captions());
}

void TForm12::ComboBox4DropDown() {
    ComboBox4->clear();
    const kvl::Playlist* playlist = ctx_.tabs().playlist(ComboBox3->currentIndex());
    // No playlist at that index, for example because none is selected, leaves the list empty.
    if (!playlist) return;
    // One item for each row, none skipped, so the item index is the playlist row that
    // ComboBox4Select looks up.
    for (int row = 0; row < playlist->count(); ++row) {
        const kvl::PlaylistEntry e = playlist->entry(row);
        ComboBox4->addItem(e.Title.isEmpty() ? e.FileName : e.Title);
    }
}

void TForm12::ComboBox4Select() {
    // Both indexes are checked: the playlist may have changed since the list was filled.
    const kvl::Playlist* playlist = ctx_.tabs().playlist(ComboBox3->currentIndex());
    const int row = ComboBox4->currentIndex();
    if (!playlist || row < 0 || row >= playlist->count()) return;
    // The path is stored, not the row, so reordering or clearing the playlist later does not
    // change what the timer will play.
    EntryPathToPlay = playlist->entry(row).Path;
}

void TForm12::Button2Click() {
    if (!services_.chooseFile) return;
    const QString file = services_.chooseFile(this);
    // An empty answer means that no file was picked, and the earlier choice stays.
    if (!file.isEmpty()) Edit2->setText(file);
}

// --- The time fields: typed over one selected character, moving on by themselves ---

QLineEdit* TForm12::timeField(int index) const {
    // Same order as TimeField. An index outside 0 to 2 gives null, so callers that step to a
    // neighbour check the range first.
    QLineEdit* const fields[] = {Edit3, Edit4, Edit5};
    return index >= 0 && index < 3 ? fields[index] : nullptr;
}

void TForm12::selectAt(QLineEdit* field, int caret) {
    field->setFocus();
    // A field has two places, so a caret behind the last digit (2) selects the second one (1).
    // With one character selected, the next digit replaces it instead of making the text longer.
    field->setSelection(std::clamp(caret, 0, 1), 1);
}

bool TForm12::timeFieldKey(int index, QKeyEvent* key) {
    QLineEdit* field = timeField(index);
    // Select All takes the whole field: the digits typed next fill it from its first place.
    if (key->matches(QKeySequence::SelectAll)) {
        field->selectAll();
        return true;
    }
    // With a selection the cursor stands at its end: when the first digit is selected it is at 1,
    // although the place being edited is 0. The start of the selection gives the right place.
    const int caret = field->hasSelectedText() ? field->selectionStart() : field->cursorPosition();
    // The arrows walk through all three fields as one row of six digits: right from the second
    // place of one field goes to the first of the next, and left does the reverse. At either end
    // the key is swallowed and nothing moves.
    if (key->key() == Qt::Key_Right) {
        if (caret == 0)
            selectAt(field, 1);
        else if (index < 2)
            selectAt(timeField(index + 1), 0);
        return true;
    }
    if (key->key() == Qt::Key_Left) {
        if (caret == 1)
            selectAt(field, 0);
        else if (index > 0)
            selectAt(timeField(index - 1), 1);
        return true;
    }
    const QString text = key->text();
    // Keys that carry no single character go on to the line edit, except Backspace and Delete,
    // which are swallowed so that the field keeps its digits.
    if (text.size() != 1) return key->key() == Qt::Key_Backspace || key->key() == Qt::Key_Delete;
    // A refused character is still reported as handled, or the line edit would insert it itself.
    if (!SleepTimer::acceptsKey(SleepTimer::TimeField(index), field->text(), caret, text[0]))
        return true;
    // Replaces exactly one digit, keeping the length at two. With "12" and the caret at 0, an
    // accepted 0 gives "02" and selects the second place; an accepted 5 then gives "05", puts the
    // cursor at 2 and moves to the next field. In the last field the second place stays selected.
    field->setSelection(caret, 1);
    field->insert(text);
    if (field->cursorPosition() > 1 && index < 2)
        selectAt(timeField(index + 1), 0);
    else
        selectAt(field, field->cursorPosition());
    return true;
}

bool TForm12::eventFilter(QObject* watched, QEvent* event) {
    for (int i = 0; i < 3; ++i) {
        if (watched != timeField(i)) continue;
        if (event->type() == QEvent::KeyPress)
            return timeFieldKey(i, static_cast<QKeyEvent*>(event));
        if (event->type() == QEvent::MouseButtonRelease) {
            QLineEdit* f = timeField(i);
            // A click picks the digit at the pointer, so typing replaces it; the event still goes
            // on to the field.
            selectAt(f, f->cursorPosition());
        }
        return false;
    }
    if (watched == Edit2) {
        // Qt delivers a drop only after the drag was accepted, so both drag events are answered.
        // Their classes derive from QDropEvent, which makes one cast enough for both.
        if (event->type() == QEvent::DragEnter || event->type() == QEvent::DragMove) {
            auto* drag = static_cast<QDropEvent*>(event);
            if (drag->mimeData()->hasUrls()) {
                drag->acceptProposedAction();
                return true;
            }
        } else if (event->type() == QEvent::Drop) {
            auto* drop = static_cast<QDropEvent*>(event);
            const QList<QUrl> urls = drop->mimeData()->urls();
            // Only the first item of a drop counts, and only if it is a local file; of three files
            // dropped together, the first is taken. Any other drop is consumed without a change.
            if (!urls.isEmpty() && urls.first().isLocalFile()) {
                Edit2->setText(urls.first().toLocalFile());
                drop->acceptProposedAction();
            }
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}
