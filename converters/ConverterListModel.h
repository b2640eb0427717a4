#pragma once
// The converter's file list: one row per input file with its number ("F#"), file name, full path,
// check box and state picture. Rows are numbered with the row count right after they were added
// and never renumbered. Each row also has an id that stays with it through moves, so a running
// batch finds its rows again after the list changed.
#include <QAbstractTableModel>
#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include "converters/ConverterKind.h"

namespace kvl::converter {

enum RowImage { ImageWaiting = 0, ImageConverting = 1, ImageFailed = 2 };

struct ConverterRow {
    quint64 id = 0;
    int number = 0;
    QString fileName;
    QString path;
    bool checked = true;
    int image = ImageWaiting;
    QString note;  // why the row failed, shown as its tool tip; empty otherwise
};

class ConverterListModel : public QAbstractTableModel {
    Q_OBJECT
public:
    enum Column { ColumnNumber = 0, ColumnFile = 1, ColumnFolder = 2, ColumnCount = 3 };

    explicit ConverterListModel(QObject* parent = nullptr);

    void addFile(const QString& path);
    void removeRowsAt(QList<int> rows);
    void clearAll();
    // Moves the rows (any order) to just before target, keeping their order; a target that is one
    // of the moved rows, or no row, changes nothing. False when nothing moved.
    bool moveRowsBefore(QList<int> rows, int target);

    int count() const { return static_cast<int>(rows_.size()); }
    const ConverterRow& at(int row) const { return rows_[row]; }
    int indexOfId(quint64 id) const;
    void setChecked(int row, bool checked);
    // The row's state picture and the note its tool tip shows (why it failed).
    void setImage(int row, int image, const QString& note = {});
    void setColumnTitles(const QString& file, const QString& folder);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    Qt::DropActions supportedDragActions() const override;
    Qt::DropActions supportedDropActions() const override;

private:
    QList<ConverterRow> rows_;
    quint64 nextId_ = 1;
    QString fileTitle_ = QStringLiteral("File");
    QString folderTitle_ = QStringLiteral("Folder");
};

// The path a WM_COPYDATA from the player carries: UTF-16LE within the record's byte count, up to
// the first zero character.
QString decodeCopyDataPath(const QByteArray& data);
// Whether a path sent by the player is taken: a name whose extension (after its last ".") is in
// the converter's intake list, or a name without ".".
bool acceptsSentPath(ConverterKind kind, const QString& path);

}  // namespace kvl::converter
