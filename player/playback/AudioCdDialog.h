#pragma once
// The open audio CD dialog (`TForm16`): lists the optical drives (each list item keeps its device)
// and adds the audio tracks of the chosen disc to the current playlist, or to a new playlist that
// it then plays. The playlist work is the main window's; it hands it in as Actions.
#include <QStringList>
#include <QWidget>
#include <functional>

class QListWidget;
class QPushButton;

namespace kvl {
class PlayerContext;
}

class TForm16 : public QWidget {
    Q_OBJECT
public:
    explicit TForm16(kvl::PlayerContext& context, QWidget* parent = nullptr);

    struct Actions {
        std::function<bool()> hasCurrentTab;
        std::function<void(const QString& trackFile)> addFile;  // to the current playlist
        std::function<void()> newPlaylist;      // a new playlist in a new, selected tab
        std::function<void()> dropNewPlaylist;  // removes that playlist again
        std::function<void()> play;
        std::function<void(const QString& line)> report;
        // The drives and their tracks; tests hand in disc images.
        std::function<QStringList()> drives;
        std::function<QStringList(const QString& drive)> tracks;
    };
    Actions actions;

    QListWidget* ListBox1 = nullptr;
    QPushButton* Button1 = nullptr;  // "Play"
    QPushButton* Button2 = nullptr;  // "Add to Playlist"

    void fillDrives();
    // True when tracks were added.
    bool Button2Click();
    void Button1Click();

protected:
    void showEvent(QShowEvent* event) override;

private:
    kvl::PlayerContext& ctx_;
};
