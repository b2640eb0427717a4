#pragma once
// The converters' "File Info" window (framesmith::TForm5, tonesmith::TForm5): MediaInfo's
// properties of one row of the file list, with Previous and Next walking that list. Its creation
// sets the main window's start-up defaults: the output folder, the interface language and the
// presets.
#include <QDialog>

#include "converters/ConverterKind.h"
#include "converters/ConverterLanguage.h"

class QAction;
class QLineEdit;
class QMenu;
class QTabWidget;
class QToolButton;
class QTreeWidget;
class QTreeWidgetItem;

namespace kvl::converter {

class ConverterWindow;

class ConverterFileInfoWindow : public QDialog {
    Q_OBJECT
public:
    explicit ConverterFileInfoWindow(ConverterWindow* main);

    // Sets the path and row of a list row and shows the window modally.
    void openForRow(int row);
    int tag() const;
    void setTag(int tag);
    QStringList rowValues() const;
    QStringList rowCaptions() const;
    QString groupTitle(int group) const;
    void applyText(TextTarget target, const QString& text);
    // Puts the texts of a language file (built-in texts where it has none) into both windows.
    void applyLanguage(const QString& languageFile);

    QLineEdit* Edit1 = nullptr;
    QToolButton* ToolButton3 = nullptr;
    QToolButton* ToolButton4 = nullptr;
    QToolButton* ToolButton1 = nullptr;
    QToolButton* ToolButton5 = nullptr;
    QTabWidget* PageControl1 = nullptr;
    QWidget* TabSheet1 = nullptr;
    QTreeWidget* ListView2 = nullptr;
    QMenu* PopupMenu1 = nullptr;
    QAction* Copy1 = nullptr;

public slots:
    void FormCreate();
    void FormShow();
    void ToolButton3Click();
    void Copy1Click();
    void ToolButton4Click();
    void ToolButton1Click();
    void ToolButton5Click();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void buildRows();
    void stepTo(int row);
    QList<QTreeWidgetItem*> rows_;

    ConverterWindow* main_;
    ConverterKind kind_;
};

}  // namespace kvl::converter
