#pragma once
// The search dialog (`TForm28`, "Search"): picks a folder, the kind of files and the minimum size,
// and scans the folder into the current playlist (or a new one). Nothing of it is stored: every
// run starts with the defaults. "Include subfolders" and "Search new files" are read by every
// scan, wherever it was started: the dialog announces them (scanChoicesChanged) and the folder-scan
// window keeps them.
//
// What it needs of the other windows comes in from the owner of the windows: the folder-scan window
// that runs the search, the folder picker it shares with Add Folder, the New Playlist command (a
// signal handled before it returns), and the general message window's list (a signal with the
// line).
#include <QPointer>
#include <QWidget>

class TForm7;

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QSpinBox;

namespace kvl {
class FileDialog;
}

namespace kvl {
class PlayerContext;
}

class TForm28 : public QWidget {
    Q_OBJECT
public:
    explicit TForm28(kvl::PlayerContext& context, QWidget* parent = nullptr);

    QLabel* Label1 = nullptr;              // "Location:"
    QLineEdit* Edit1 = nullptr;            // the folder chosen with "..."
    QPushButton* Button1 = nullptr;        // "..."
    QRadioButton* RadioButton1 = nullptr;  // "Audio files"
    QRadioButton* RadioButton2 = nullptr;  // "Video files"
    QRadioButton* RadioButton3 = nullptr;  // "Custom"
    QLineEdit* Edit2 = nullptr;            // the custom extension list
    QCheckBox* CheckBox1 = nullptr;        // "Add to new playlist"
    QLabel* Label2 = nullptr;              // "Ignore files less then"
    QLineEdit* Edit3 = nullptr;            // minimum size in KB
    QSpinBox* UpDown1 = nullptr;           // the spin button on Edit3
    QLabel* Label3 = nullptr;              // "KB"
    QCheckBox* CheckBox2 = nullptr;        // "Include subfolders"
    QCheckBox* CheckBox3 = nullptr;        // "Search new files"
    QPushButton* Button2 = nullptr;        // "Search"

    // The main window's folder picker, which keeps the last folder chosen; "..." does nothing
    // without one.
    kvl::FileDialog* FolderDialog = nullptr;

    void Button1Click();
    void Button2Click();
    void RadioButton1Click();
    void RadioButton2Click();
    void RadioButton3Click();

    // The mode the radio buttons choose: 3, 2, 1, or 0 when none is checked.
    int chosenMode() const;
    // Edit3's number of KB as bytes.
    qint64 minimumSizeBytes() const;
    // "Include subfolders" and "Search new files" as ticked now.
    bool includeSubfolders() const;
    bool newFilesOnly() const;

    // The folder-scan window that runs "Search"; nothing is searched without one.
    void setScanWindow(TForm7* window) { scanWindow_ = window; }

signals:
    // The main window's New Playlist command; the tab exists when the emit returns.
    void newPlaylistRequested();
    // A line for the general message window.
    void messageLine(const QString& line);
    // "Include subfolders" or "Search new files" changed.
    void scanChoicesChanged(bool includeSubfolders, bool newFilesOnly);

private:
    kvl::PlayerContext& ctx_;
    QPointer<TForm7> scanWindow_;
};
