/*
 * Holds the converter's file list as a Qt table model and tells attached views about changes
 * through the model signals. Rows enter through addFile, and data turns them into texts, a check
 * box, a state picture and a tool tip. A row index changes whenever rows are removed or moved, so
 * longer-lived references use the row's id and indexOfId. Two free functions at the end decode and
 * filter paths sent by the player.
 */
#include "converters/ConverterListModel.h"

#include <QIcon>
#include <QPainter>
#include <QPixmap>
#include <algorithm>

#include "converters/CommandBuilder.h"

namespace kvl::converter {

namespace {

// The state pictures: grey waiting, green converting, red failed.
QIcon makeStateIcon(int image) {
    static const QColor colours[] = {QColor(0x90, 0x90, 0x90), QColor(0x2e, 0xa0, 0x43),
                                     QColor(0xd0, 0x30, 0x30)};
    QPixmap pm(12, 12);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    // Clamping keeps the array access in range: an image of 7 is drawn red like 2, and -1 grey
    // like 0.
    p.setBrush(colours[std::clamp(image, 0, 2)]);
    p.setPen(Qt::NoPen);
    p.drawEllipse(1, 1, 10, 10);
    return QIcon(pm);
}

QIcon stateIcon(int image) {
    // The icons are built once, on the first call, which must come after the application object
    // exists because QPixmap needs it.
    static const QIcon icons[] = {makeStateIcon(0), makeStateIcon(1), makeStateIcon(2)};
    return icons[std::clamp(image, 0, 2)];
}

}  // namespace

ConverterListModel::ConverterListModel(QObject* parent) : QAbstractTableModel(parent) {}

// The number comes from the row count, so it can repeat: add three files, delete the first, and
// the next one is numbered 3 again. The id comes from a counter that only grows, so it is what
// identifies a row.
void ConverterListModel::addFile(const QString& path) {
    const int row = count();
    beginInsertRows({}, row, row);
    ConverterRow r;
    r.id = nextId_++;
    r.number = row + 1;
    r.fileName = fileNameOf(path);
    r.path = path;
    rows_.append(r);
    endInsertRows();
}

// Removes from the highest index down, so the indexes still to be handled stay valid. Duplicates
// are dropped first, since a second removal at the same index would take the row that moved up
// into its place.
void ConverterListModel::removeRowsAt(QList<int> rows) {
    std::sort(rows.begin(), rows.end());
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    for (auto it = rows.rbegin(); it != rows.rend(); ++it) {
        if (*it < 0 || *it >= count()) continue;
        beginRemoveRows({}, *it, *it);
        rows_.removeAt(*it);
        endRemoveRows();
    }
}

void ConverterListModel::clearAll() {
    beginResetModel();
    rows_.clear();
    endResetModel();
}

// Every check comes before the reset begins, so a false result leaves the list and the views
// untouched. Example: moving rows 0 and 2 of A B C D before row 3 takes out A and C, finds D again
// at index 1 and gives B A C D.
bool ConverterListModel::moveRowsBefore(QList<int> rows, int target) {
    std::sort(rows.begin(), rows.end());
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    if (target < 0 || target >= count() || rows.isEmpty() || rows.contains(target)) return false;
    for (int r : rows) {
        if (r < 0 || r >= count()) return false;
    }
    beginResetModel();
    QList<ConverterRow> moved;
    for (int r : rows) moved.append(rows_[r]);
    // Removing rows above the target shifts its index, so the target is remembered by id and
    // looked up again afterwards.
    const quint64 targetId = rows_[target].id;
    for (auto it = rows.rbegin(); it != rows.rend(); ++it) rows_.removeAt(*it);
    const int insertAt = indexOfId(targetId);
    for (qsizetype i = 0; i < moved.size(); ++i) rows_.insert(insertAt + i, moved[i]);
    endResetModel();
    return true;
}

// Searches from the top and gives -1 when the row has been removed, so callers must test the
// result before using it as an index.
int ConverterListModel::indexOfId(quint64 id) const {
    for (int i = 0; i < count(); ++i) {
        if (rows_[i].id == id) return i;
    }
    return -1;
}

void ConverterListModel::setChecked(int row, bool checked) {
    if (row < 0 || row >= count() || rows_[row].checked == checked) return;
    rows_[row].checked = checked;
    emit dataChanged(index(row, 0), index(row, 0), {Qt::CheckStateRole});
}

// The signal spans the whole row because data gives the note as tool tip in every column, though
// the picture is in the first one. Leaving out the note clears an earlier one.
void ConverterListModel::setImage(int row, int image, const QString& note) {
    if (row < 0 || row >= count()) return;
    ConverterRow& r = rows_[row];
    if (r.image == image && r.note == note) return;
    r.image = image;
    r.note = note;
    emit dataChanged(index(row, 0), index(row, ColumnCount - 1),
                     {Qt::DecorationRole, Qt::ToolTipRole});
}

void ConverterListModel::setColumnTitles(const QString& file, const QString& folder) {
    fileTitle_ = file;
    folderTitle_ = folder;
    emit headerDataChanged(Qt::Horizontal, ColumnFile, ColumnFolder);
}

int ConverterListModel::rowCount(const QModelIndex& parent) const {
    // A valid parent means a cell is asked for its children; a flat table has none.
    return parent.isValid() ? 0 : count();
}

int ConverterListModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant ConverterListModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= count()) return {};
    const ConverterRow& r = rows_[index.row()];
    if (role == Qt::DisplayRole) {
        switch (index.column()) {
            case ColumnNumber:
                return QString::number(r.number);
            case ColumnFile:
                return r.fileName;
            case ColumnFolder:
                return r.path;
        }
    }
    if (index.column() == ColumnNumber && role == Qt::CheckStateRole) {
        return r.checked ? Qt::Checked : Qt::Unchecked;
    }
    if (index.column() == ColumnNumber && role == Qt::DecorationRole) return stateIcon(r.image);
    if (role == Qt::ToolTipRole && !r.note.isEmpty()) return r.note;
    return {};
}

bool ConverterListModel::setData(const QModelIndex& index, const QVariant& value, int role) {
    if (!index.isValid() || index.column() != ColumnNumber || role != Qt::CheckStateRole)
        return false;
    // Views send the check state as a number: Qt::Checked is 2, so 0 and 1 both clear the box.
    setChecked(index.row(), value.toInt() == Qt::Checked);
    return true;
}

QVariant ConverterListModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole) return {};
    switch (section) {
        case ColumnNumber:
            return QStringLiteral("F#");
        case ColumnFile:
            return fileTitle_;
        case ColumnFolder:
            return folderTitle_;
    }
    return {};
}

Qt::ItemFlags ConverterListModel::flags(const QModelIndex& index) const {
    // The invalid index stands for the area outside the rows, which therefore accepts drops too.
    if (!index.isValid()) return Qt::ItemIsDropEnabled;
    Qt::ItemFlags f =
        Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsDragEnabled | Qt::ItemIsDropEnabled;
    if (index.column() == ColumnNumber) f |= Qt::ItemIsUserCheckable;
    return f;
}

Qt::DropActions ConverterListModel::supportedDragActions() const {
    return Qt::CopyAction | Qt::MoveAction;
}
Qt::DropActions ConverterListModel::supportedDropActions() const {
    return Qt::CopyAction | Qt::MoveAction;
}

// Halving the size drops an odd last byte, so no read goes past the end.
QString decodeCopyDataPath(const QByteArray& data) {
    const qsizetype units = data.size() / 2;
    QString path;
    path.reserve(units);
    for (qsizetype i = 0; i < units; ++i) {
        // Going through unsigned char stops bytes from 0x80 up from being sign-extended and
        // spoiling the combined unit. Example: the bytes 0x41 0x04 give 0x0441.
        const auto lo = static_cast<unsigned char>(data[2 * i]);
        const auto hi = static_cast<unsigned char>(data[2 * i + 1]);
        const char16_t unit = static_cast<char16_t>(lo | (hi << 8));
        if (unit == 0) break;
        path.append(QChar(unit));
    }
    return path;
}

// The extension is lowered before the lookup, so "Clip.MKV" is tested as "mkv". A name ending in
// "." is tested with an empty extension.
bool acceptsSentPath(ConverterKind kind, const QString& path) {
    const QString name = fileNameOf(path);
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    if (dot < 0) return true;
    return intakeExtensions(kind).contains(name.mid(dot + 1).toLower());
}

}  // namespace kvl::converter
