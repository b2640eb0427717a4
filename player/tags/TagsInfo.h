#pragma once
// The "File Info" window (`TForm5`): a file's properties as MediaInfo reads them, grouped by
// stream, on the first tab, and the tag editor on the second. Callers show it through showFor();
// Previous and Next step through the playlist of the main window's current tab, which this window
// reaches only through the functions the shell hands it (PlaylistAccess), never by naming it.
#include <QByteArray>
#include <QString>
#include <QWidget>
#include <functional>
#include <memory>
#include <optional>

#include "player/tags/FileProperties.h"
#include "player/tags/TagEditor.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QMenu;
class QAction;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;
class QToolBar;
class QToolButton;
class QTreeWidget;
class QTreeWidgetItem;
class QFrame;

namespace kvl {
class MediaInfo;
}

class TForm5 : public QWidget {
    Q_OBJECT
public:
    explicit TForm5(QWidget* parent = nullptr);
    ~TForm5() override;

    // What the window may ask of the current tab's playlist. Every function copes with a missing
    // tab: count gives 0, entry gives nothing.
    struct PlaylistAccess {
        std::function<int()> count;
        std::function<std::optional<kvl::TagEditorEntryTexts>(int index)> entry;
        std::function<void(int index)> select;  // makes index the only selected row of the view
    };
    PlaylistAccess Playlist;

    // Borrowed from the folder-scan window, never deleted; a private one is made when none is set.
    kvl::MediaInfo* MediaInfoHandle = nullptr;

    // The texts of the Save confirmation and of the failure message (a language file replaces
    // them).
    QString SaveConfirmText = QStringLiteral("Save the tags into the file?");
    QString SaveConfirmCaption = QStringLiteral("Save Tags");
    QString SaveFailedText = QStringLiteral(
        "The tags could not be written: the file cannot be changed, or its tag "
        "cannot be read whole.");

    // Puts path and the entry index (-1: not from a playlist) in the window, shows it and fills it.
    void showFor(const QString& path, int entryIndex);
    // The entry of the current tab's playlist the window shows, or -1 (Previous and Next off).
    int entryIndex() const { return entryIndex_; }
    // The shown cover's own bytes; empty when no picture shows.
    const QByteArray& coverData() const { return coverData_; }

    QLineEdit* Edit1 = nullptr;
    QToolBar* ToolBar1 = nullptr;
    QToolButton* ToolButton3 = nullptr;  // Copy to Clipboard
    QToolButton* ToolButton4 = nullptr;  // Open Containing Folder
    QToolButton* ToolButton1 = nullptr;  // Previous; its Tag in the window's design is entryIndex_
    QToolButton* ToolButton5 = nullptr;  // Next
    QTabWidget* PageControl1 = nullptr;
    QWidget* TabSheet1 = nullptr;
    QWidget* TabSheet4 = nullptr;
    QTreeWidget* ListView2 = nullptr;
    QMenu* PopupMenu1 = nullptr;
    QAction* Copy1 = nullptr;
    QLineEdit* Edit3 = nullptr;       // Title
    QLineEdit* Edit4 = nullptr;       // Artist
    QLineEdit* Edit5 = nullptr;       // Album
    QLineEdit* Edit6 = nullptr;       // Year
    QComboBox* ComboBox1 = nullptr;   // Genre
    QLineEdit* Edit7 = nullptr;       // Track
    QPlainTextEdit* Memo2 = nullptr;  // Comment
    QFrame* Panel1 = nullptr;
    QLabel* Image1 = nullptr;
    QMenu* PopupMenu2 = nullptr;
    QAction* SavePicture1 = nullptr;
    QPushButton* Button3 = nullptr;  // Save

public slots:
    void FormShow();
    void ToolButton3Click();
    void Copy1Click();
    void ToolButton4Click();
    void ToolButton1Click();
    void ToolButton5Click();
    void TabSheet4Show();
    void Button3Click();
    void SavePicture1Click();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void buildProperties();
    void buildMetadata();
    void stepTo(int index);
    QTreeWidgetItem* rowItem(int row) const;
    kvl::TagEditorFields fields() const;
    void showCover(const std::optional<kvl::TagEditorCover>& cover);

    int entryIndex_ = -1;
    QByteArray coverData_;
    std::unique_ptr<kvl::MediaInfo> ownMediaInfo_;
};
