#pragma once
// The main window both converters share (framesmith::TForm1 and tonesmith::TForm1 derive from
// it): the file list and its commands, the output folder, naming and preset controls, the
// progress display and the Convert and Stop buttons. The option boxes that differ (video or
// audio) are built by the derived window, which also turns them into the ffmpeg command.
//
// The window is found by the player through its class "TForm1" and its fixed caption; the
// player's WM_COPYDATA (code 1, one UTF-16 path) adds a row when the path's extension is one the
// converter takes, and WM_CLOSE closes it.
#include <QDateTime>
#include <QMainWindow>
#include <QTreeView>

#include "converters/CommandBuilder.h"
#include "converters/ConversionRun.h"
#include "converters/ConverterKind.h"
#include "converters/ConverterLanguage.h"
#include "converters/ConverterListModel.h"
#include "converters/ConverterPresets.h"

class QAction;
class QCheckBox;
class QComboBox;
class QGridLayout;
class QLabel;
class QLineEdit;
class QMenu;
class QProgressBar;
class QPushButton;
class QStatusBar;

namespace kvl {
class MessageWindow;
struct WindowMessage;
}  // namespace kvl

namespace kvl::converter {

// The file list view: rows are reordered by dragging them inside the list.
class ConverterListView : public QTreeView {
    Q_OBJECT
public:
    explicit ConverterListView(QWidget* parent = nullptr);
    QList<int> selectedRowNumbers() const;

signals:
    void rowsDropped(const QList<int>& rows, int target);
    void contextPopup(const QPoint& globalPos, bool fromKeyboard, const QPoint& localPos);

protected:
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
};

class ConverterFileInfoWindow;

class ConverterWindow : public QMainWindow {
    Q_OBJECT
public:
    ConverterWindow(ConverterKind kind, QWidget* parent = nullptr);
    ~ConverterWindow() override;

    ConverterKind kind() const { return kind_; }
    ConverterListModel* files() { return &files_; }
    ConversionRun* run() { return &run_; }
    void setFileInfoWindow(ConverterFileInfoWindow* window) { fileInfo_ = window; }

    // What the dialogs of Add Files and Load Playlist hand over (also used by tests).
    void addFiles(const QStringList& paths);
    // filter: 1 KVL, 2 M3U, 3 PLS (the dialog's filter, not the file's extension, decides).
    void loadPlaylist(const QString& path, int filter);
    // Messages from other processes: WM_COPYDATA to WMCopyData, WM_CLOSE closes the window.
    qint64 Dispatch(const kvl::WindowMessage& message);
    // The player's message; its result is always 0.
    qint64 WMCopyData(const kvl::WindowMessage& message);

    // Start-up defaults and presets (set by the file-information window's creation) and exit.
    void applyText(TextTarget target, const QString& text);
    void loadPresets();
    void FormDestroy();
    int selectedPresetIndex() const;

    // Builds the command of one row; position counts from 1.
    virtual ConversionCommand buildCommand(const QString& inputPath, int position,
                                           const QDateTime& now) const = 0;

    // Controls with the names the converters have always had.
    ConverterListView* ListView1 = nullptr;
    QLineEdit* Edit2 = nullptr;
    QPushButton* BitBtn6 = nullptr;
    QPushButton* Button5 = nullptr;
    QCheckBox* CheckBox2 = nullptr;
    QComboBox* ComboBox1 = nullptr;
    QComboBox* ComboBox6 = nullptr;
    QComboBox* ComboBox4 = nullptr;
    QComboBox* ComboBox2 = nullptr;
    QComboBox* ComboBox3 = nullptr;
    QCheckBox* CheckBox1 = nullptr;
    QComboBox* ComboBox5 = nullptr;
    QPushButton* Button3 = nullptr;
    QPushButton* Button1 = nullptr;
    QPushButton* Button4 = nullptr;
    QPushButton* Button2 = nullptr;
    QLabel* Panel1 = nullptr;
    QLabel* Panel2 = nullptr;
    QLabel* Label1 = nullptr;
    QLabel* Label2 = nullptr;
    QLabel* Label3 = nullptr;
    QProgressBar* ProgressBar1 = nullptr;
    QStatusBar* StatusBar1 = nullptr;
    QPushButton* BitBtn4 = nullptr;
    QPushButton* BitBtn5 = nullptr;
    QMenu* File1 = nullptr;
    QMenu* List1 = nullptr;
    QAction* AddFiles1 = nullptr;
    QAction* Import1 = nullptr;
    QAction* Delete1 = nullptr;
    QAction* ClearAll1 = nullptr;
    QAction* SelectAll1 = nullptr;
    QAction* SelectNone1 = nullptr;
    QMenu* PopupMenu1 = nullptr;
    QAction* FileLocation1 = nullptr;
    QAction* AddFiles2 = nullptr;
    QAction* Import2 = nullptr;
    QAction* DeleteSelected1 = nullptr;
    QAction* Properties1 = nullptr;

public slots:
    void AddFiles1Click();
    void Import1Click();
    void Delete1Click();
    void ClearAll1Click();
    void SelectAll1Click();
    void SelectNone1Click();
    void FileLocation1Click();
    void AddFiles2Click() { AddFiles1Click(); }
    void Import2Click() { Import1Click(); }
    void DeleteSelected1Click() { Delete1Click(); }
    void Properties1Click();
    void ListView1DblClick() { Properties1Click(); }
    void ListView1DragDrop(const QList<int>& rows, int target);
    void ListView1ContextPopup(const QPoint& globalPos, bool fromKeyboard, const QPoint& localPos);
    void BitBtn6Click();
    void Button5Click();
    void CheckBox2Click();
    virtual void CheckBox1Click() = 0;
    virtual void Button1Click();
    void Button3Click();
    virtual void Button4Click();
    void Button2Click();
    void BitBtn4Click();
    void BitBtn5Click();
    // Closing stops the running conversion.
    void FormClose();

protected:
    // The derived window adds its option rows to this grid (label column 0, control column 1+).
    QGridLayout* optionsGrid() { return optionsGrid_; }
    QLabel* addOptionRow(const QString& label, QWidget* control, QWidget* extra = nullptr);
    QComboBox* makeCombo(const char* name, const QStringList& items, int initial);
    void finishLayout();
    OutputSettings outputSettings() const;
    PresetSettings presetSettings() const;
    QLabel* label(TextTarget target) const;
    void setLabel(TextTarget target, QLabel* label);

    // After a batch ended: framesmith runs its after-conversion action here.
    virtual void afterBatch(const BatchSummary& summary);
    virtual void showConsoleLines(const QStringList& lines);

    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildMenus();
    void buildCommonControls();
    void connectRun();
    std::optional<ConversionJob> jobForRow(quint64 id) const;
    void showProgress();

    ConverterKind kind_;
    ConverterListModel files_;
    ConversionRun run_;
    QGridLayout* optionsGrid_ = nullptr;
    QMap<TextTarget, QLabel*> labels_;
    kvl::MessageWindow* messageWindow_ = nullptr;
    ConverterFileInfoWindow* fileInfo_ = nullptr;
    bool presetsLoaded_ = false;
};

}  // namespace kvl::converter
