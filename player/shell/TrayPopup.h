#pragma once
// The tray track popup (`TForm38`): a small borderless strip near the corner of the screen with the
// playing entry's title, artist, album and details. It never takes the focus, hides after three
// seconds (`Timer1`) or at once when the mouse enters it. Tag texts are shown as plain text.
#include <QWidget>

class QLabel;
class QTimer;

namespace kvl {
struct PlaylistEntry;
}

namespace kvl {
class PlayerContext;
}

class TForm38 : public QWidget {
    Q_OBJECT
public:
    explicit TForm38(kvl::PlayerContext& context, QWidget* parent = nullptr);

    QLabel* Label1 = nullptr;  // Title
    QLabel* Label2 = nullptr;  // Artist
    QLabel* Label3 = nullptr;  // Album
    QLabel* Label4 = nullptr;  // Duration, Bitrate, Extension
    QTimer* Timer1 = nullptr;

    // Fills the labels from `entry`, places the popup in the work area's bottom-right corner and
    // shows it without activating it.
    void showEntry(const kvl::PlaylistEntry& entry);

    void Timer1Timer();
    void FormMouseEnter();

protected:
    void enterEvent(QEnterEvent* event) override;

private:
    kvl::PlayerContext& ctx_;
};
