/*
 * Runs an open, save or folder dialog and turns its answer into file names and a 1-based filter
 * number. Calls go through execute(), which hands the object to a replacement handler when one is
 * set and otherwise copies the fields into a QFileDialog and reads the answer back. The filter
 * text stays one string, which the helpers split at each "|" when they need it. The handler is one
 * static shared by all dialogs of the program, so a replacement stays in force until the next
 * setFileDialogHandler().
 */
#include "platform/dialogs/FileDialog.h"

#include <QFileDialog>

namespace kvl {

namespace {
// Holds an empty function until one is set; execute() takes empty to mean the real dialog.
FileDialogHandler& currentHandler() {
    static FileDialogHandler handler;
    return handler;
}
}  // namespace

FileDialog::FileDialog(Kind k, QString filter, int filterIndex)
    : kind(k), Filter(std::move(filter)), FilterIndex(filterIndex) {}

QStringList FileDialog::nameFilters() const {
    const QStringList parts = Filter.split(QLatin1Char('|'));
    QStringList filters;
    // Captions stand at even places and masks at odd ones. The bound i + 1 drops a last caption
    // without masks, so "KVL|*.kvl|M3U" gives one filter.
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        QStringList masks = parts[i + 1].split(QLatin1Char(';'), Qt::SkipEmptyParts);
        for (QString& m : masks) m = m.trimmed();
        filters.append(parts[i] + QStringLiteral(" (") + masks.join(QLatin1Char(' ')) +
                       QLatin1Char(')'));
    }
    return filters;
}

QString FileDialog::filterExtension(int index) const {
    const QStringList parts = Filter.split(QLatin1Char('|'));
    // Filter 1 has its masks at part 1, filter 2 at part 3. An index of 0 gives -1, which the test
    // on the next line refuses before parts is read.
    const qsizetype at = 2 * qsizetype(index - 1) + 1;
    if (index < 1 || at >= parts.size()) return {};
    const QString mask = parts[at].split(QLatin1Char(';')).value(0).trimmed();
    if (!mask.startsWith(QLatin1String("*."))) return {};
    const QString extension = mask.mid(2);
    // "*.tar.gz" or "*.m3*" names no single extension that could be added to a name, so such masks
    // count as having none.
    const bool plain = !extension.isEmpty() && !extension.contains(QLatin1Char('*')) &&
                       !extension.contains(QLatin1Char('?')) &&
                       !extension.contains(QLatin1Char('.'));
    return plain ? extension : QString();
}

QString FileDialog::saveExtension(int index) const {
    const QString extension = filterExtension(index);
    return extension.isEmpty() ? DefaultExt : extension;
}

QString FileDialog::withExtension(const QString& fileName, const QString& extension) {
    // Only the part after the last slash is tested, so a dot in a folder's name does not pass for
    // an extension.
    const QString name = fileName.mid(fileName.lastIndexOf(QLatin1Char('/')) + 1);
    if (extension.isEmpty() || name.isEmpty() || name.contains(QLatin1Char('.'))) return fileName;
    return fileName + QLatin1Char('.') + extension;
}

bool FileDialog::execute(QWidget* parent) {
    if (currentHandler()) {
        if (!currentHandler()(*this)) return false;
        // A handler's answer gets the same extension as a typed name, so both ways end with the
        // same FileName.
        if (kind == Save) FileName = withExtension(FileName, saveExtension(FilterIndex));
        return true;
    }
    QFileDialog dialog(parent, Title);
    dialog.setAcceptMode(kind == Save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    dialog.setFileMode(kind == Save     ? QFileDialog::AnyFile
                       : kind == Folder ? QFileDialog::Directory
                       : MultiSelect    ? QFileDialog::ExistingFiles
                                        : QFileDialog::ExistingFile);
    if (!InitialDir.isEmpty()) dialog.setDirectory(InitialDir);
    if (kind == Folder) dialog.setOption(QFileDialog::ShowDirsOnly);
    const QStringList filters = nameFilters();
    dialog.setNameFilters(filters);
    if (FilterIndex >= 1 && FilterIndex <= filters.size()) {
        dialog.selectNameFilter(filters[FilterIndex - 1]);
    }
    if (kind == Save) {
        // The dialog adds the extension itself, so that its question before overwriting a file
        // asks about the name that is written.
        dialog.setDefaultSuffix(saveExtension(FilterIndex));
        // The suffix follows the filter while the dialog is open. A filter text not in the list
        // gives -1 + 1 = 0, for which saveExtension() falls back to DefaultExt.
        QObject::connect(&dialog, &QFileDialog::filterSelected, &dialog,
                         [this, &dialog, filters](const QString& filter) {
                             dialog.setDefaultSuffix(
                                 saveExtension(static_cast<int>(filters.indexOf(filter)) + 1));
                         });
    } else if (!DefaultExt.isEmpty()) {
        dialog.setDefaultSuffix(DefaultExt);
    }
    if (!FileName.isEmpty()) dialog.selectFile(FileName);
    // Nothing is stored before this test, which is how a cancel leaves the fields as they were.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return false;
    Files = dialog.selectedFiles();
    FileName = Files.first();
    const int chosen = static_cast<int>(filters.indexOf(dialog.selectedNameFilter()));
    if (chosen >= 0) FilterIndex = chosen + 1;
    // A name that already got its suffix in the dialog has a dot by now and passes through
    // unchanged.
    if (kind == Save) FileName = withExtension(FileName, saveExtension(FilterIndex));
    return true;
}

FileDialogHandler setFileDialogHandler(FileDialogHandler handler) {
    FileDialogHandler old = std::move(currentHandler());
    currentHandler() = std::move(handler);
    return old;
}

}  // namespace kvl
