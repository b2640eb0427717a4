#pragma once
// klvRadio's main window (`klvRadio::TForm1`): the station list, the transport row and four text
// lines (title, station name, station address, status). The station list is read when the window
// is made and written when it goes, and also each time a station is added, edited or deleted, so
// that a program that ends without its exit (a crash, a kill) keeps the user's edits; only the
// write at exit reports a failure. The stream plays through the audio engine; two one-second
// timers show the stream's headers, buffer state and title.
//
// A stream is opened on a thread of its own (StreamOpener), so connecting to a slow or dead
// station never freezes the window; a newer "Play Selected", "Stop" or the window's end gives up
// an open still under way at once, without waiting for it.
#include <QList>
#include <QWidget>

#include "platform/audio/AudioEngine.h"
#include "platform/core/TextFile.h"

class QAction;
class QLabel;
class QMenu;
class QPushButton;
class QSlider;
class QTimer;
class QTreeWidget;
class QTreeWidgetItem;

namespace kvl::audio {
class StreamOpener;
}

namespace klvRadio {

struct Station;
class TForm2;
class TForm3;

class TForm1 : public QWidget {
    Q_OBJECT
public:
    explicit TForm1(QWidget* parent = nullptr);
    ~TForm1() override;

    QTreeWidget* List = nullptr;     // Name, Genre, Bitrate, URL
    QPushButton* Button1 = nullptr;  // "Settings"
    QPushButton* Add = nullptr;
    QSlider* TrackBar1 = nullptr;  // volume 0 to 100
    QPushButton* Stop = nullptr;
    QPushButton* Play = nullptr;  // "Play Selected"
    QLabel* Label4 = nullptr;     // title
    QLabel* Label2 = nullptr;     // station-name header
    QLabel* Label3 = nullptr;     // station-address header
    QLabel* Label1 = nullptr;     // status
    QMenu* PopupMenu = nullptr;
    QAction* Edit1 = nullptr;        // "Edit"
    QAction* Addnewitem1 = nullptr;  // "Add new item"
    QAction* Delete1 = nullptr;      // "Delete"
    QTimer* Timer1 = nullptr;        // headers and buffer
    QTimer* Timer2 = nullptr;        // title
    TForm2* Form2 = nullptr;         // the station dialog
    TForm3* Form3 = nullptr;         // the settings dialog

    kvl::audio::Handle RadioStream = 0;
    int BufferPercent = 0;

    void FormCreate();
    void FormDestroy();
    void Button1Click();
    void AddClick();
    void Addnewitem1Click() { AddClick(); }
    void Edit1Click();
    void Delete1Click();
    void PopupMenuPopup();
    void TrackBar1Change();
    void StopClick();
    void PlayClick();
    void ListDblClick() { PlayClick(); }
    void Timer1Timer();
    void Timer2Timer();

    // The first selected row, or nullptr.
    QTreeWidgetItem* selectedRow() const;
    // Appends a row: caption Name, then Genre, Bitrate and URL.
    QTreeWidgetItem* addRow(const QString& name, const QString& genre, const QString& bitrate,
                            const QString& url);
    // True while a stream is being opened.
    bool opening() const;

signals:
    // A "Play Selected" has ended: the stream plays, or its failure was shown.
    void playStarted();

private:
    void streamOpened(kvl::audio::Handle handle, int error);
    void stopPlayback();
    QList<Station> stations() const;
    void keepStations() const;

    kvl::audio::StreamOpener* opener_ = nullptr;  // null once the window is going
    QTimer* keepTimer_ = nullptr;  // writes the list once the edits of one moment are done
    // The values of the list as read that were no UTF-8: written back as they were read.
    kvl::TextsAsRead stationsAsRead_;
};

}  // namespace klvRadio
