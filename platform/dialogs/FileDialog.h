#pragma once
// Open and save dialogs in the shape the windows use them: a filter text of "caption|masks" pairs
// ("KVL|*.kvl|M3U|*.m3u; *.m3u8"), a 1-based filter index that the dialog reports back (the filter
// chosen when the user confirmed), and the chosen file name. Shown through QFileDialog; every
// dialog goes through execute(), so that a test can put a handler in its place and answer for the
// user (the handler sets FileName and FilterIndex and returns false for a cancel). A Folder dialog
// picks an existing folder; its FileName is the folder. An Open dialog with MultiSelect set lets
// the user choose several existing files: Files holds them in the order chosen, FileName the first.
#include <QString>
#include <QStringList>
#include <functional>

class QWidget;

namespace kvl {

class FileDialog {
public:
    enum Kind { Open, Save, Folder };

    explicit FileDialog(Kind kind, QString filter = {}, int filterIndex = 1);

    Kind kind;
    QString Filter;
    int FilterIndex = 1;
    QString FileName;
    QStringList Files;
    QString Title;
    bool MultiSelect = false;
    // The folder the dialog opens in; empty: where it was left last.
    QString InitialDir;
    QString DefaultExt;  // added to a typed name that has no extension ("jpg")

    // Shows the dialog; false when it was cancelled. FileName and FilterIndex then keep their
    // values.
    bool execute(QWidget* parent);

    // The filter pairs as Qt name filters: "KVL (*.kvl)", "M3U (*.m3u *.m3u8)".
    QStringList nameFilters() const;
};

using FileDialogHandler = std::function<bool(FileDialog&)>;

// Replaces the real dialog (nullptr restores it); returns the previous handler.
FileDialogHandler setFileDialogHandler(FileDialogHandler handler);

}  // namespace kvl
