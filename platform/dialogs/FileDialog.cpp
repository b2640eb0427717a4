#include "platform/dialogs/FileDialog.h"

#include <QFileDialog>

namespace kvl {

namespace {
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
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        QStringList masks = parts[i + 1].split(QLatin1Char(';'), Qt::SkipEmptyParts);
        for (QString& m : masks) m = m.trimmed();
        filters.append(parts[i] + QStringLiteral(" (") + masks.join(QLatin1Char(' ')) +
                       QLatin1Char(')'));
    }
    return filters;
}

bool FileDialog::execute(QWidget* parent) {
    if (currentHandler()) return currentHandler()(*this);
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
    if (!DefaultExt.isEmpty()) dialog.setDefaultSuffix(DefaultExt);
    if (!FileName.isEmpty()) dialog.selectFile(FileName);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return false;
    Files = dialog.selectedFiles();
    FileName = Files.first();
    const int chosen = static_cast<int>(filters.indexOf(dialog.selectedNameFilter()));
    if (chosen >= 0) FilterIndex = chosen + 1;
    return true;
}

FileDialogHandler setFileDialogHandler(FileDialogHandler handler) {
    FileDialogHandler old = std::move(currentHandler());
    currentHandler() = std::move(handler);
    return old;
}

}  // namespace kvl
