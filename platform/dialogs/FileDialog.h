#pragma once
// Open and save dialogs in the shape the windows use them: a filter text of "caption|masks" pairs
// ("KVL|*.kvl|M3U|*.m3u; *.m3u8"), a 1-based filter index that the dialog reports back (the filter
// chosen when the user confirmed), and the chosen file name. Shown through QFileDialog; every
// dialog goes through execute(), so that a test can put a handler in its place and answer for the
// user (the handler sets FileName and FilterIndex and returns false for a cancel). A Folder dialog
// picks an existing folder; its FileName is the folder. An Open dialog with MultiSelect set lets
// the user choose several existing files: Files holds them in the order chosen, FileName the first.
//
// A Save dialog adds the extension of the filter chosen to a file name typed without one
// ("mine" under "M3U|*.m3u" becomes "mine.m3u"), as users expect of a save dialog: a file saved
// without it would not be listed by the open dialog's filters. A name with a dot in it is kept.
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
    // The extension of the first mask of filter `index` (1-based): "m3u" for "*.m3u; *.m3u8";
    // empty for a mask without one ("*", "*.*") or an index out of range.
    QString filterExtension(int index) const;
    // What a Save dialog adds to a name without extension under filter `index`: the filter's
    // extension, else DefaultExt.
    QString saveExtension(int index) const;
    // fileName with "." and extension added when its name has no dot and extension is not empty.
    static QString withExtension(const QString& fileName, const QString& extension);
};

using FileDialogHandler = std::function<bool(FileDialog&)>;

// Replaces the real dialog (nullptr restores it); returns the previous handler.
FileDialogHandler setFileDialogHandler(FileDialogHandler handler);

}  // namespace kvl
