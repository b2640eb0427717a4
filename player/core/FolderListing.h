#pragma once
// What the folder tree lists when a folder node expands, and the folder filter list with its
// file `ffolder` in the data folder (UTF-8, one full folder path a line, no final "/").
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

namespace kvl {

enum class FolderFilterMode { ShowAll, OnlyFiltered, HideFiltered };

struct FolderEntry {
    enum class Kind { Folder, Audio, Video };
    QString name;
    Kind kind = Kind::Folder;
};

// True when the file's extension is one of the masks ("*.mp3; *.flac"), case ignored. A whole
// mask must match: ".mp" is not in "*.mp3". A name without an extension matches nothing.
bool fileMatchesMasks(const QString& fileName, const QString& masks);

// Lists folder's subfolders (filtered by mode and list) and then its audio and video files, each
// sorted by name without case; hidden entries included. nullopt when the folder cannot be read.
std::optional<QList<FolderEntry>> listFolder(const QString& folder, const QString& audioMasks,
                                             const QString& videoMasks, FolderFilterMode mode,
                                             const QStringList& filterList);

// Joins a folder and a name without doubling the "/" of the root.
QString joinPath(const QString& folder, const QString& name);

class FolderFilterList {
public:
    const QStringList& folders() const { return folders_; }
    bool contains(const QString& folder) const;
    // Appends a folder not yet listed (a final "/" is dropped); false when it was listed or is "/".
    bool add(const QString& folder);
    void removeAt(int index);
    void clear() { folders_.clear(); }

    static QString defaultFile();  // the data folder's ffolder
    // Reads the file (BOM, UTF-8, else Windows-1252 as older files were written); a missing
    // file gives an empty list.
    void load(const QString& file = defaultFile());
    // Writes the whole file in UTF-8 through a temporary file; false on failure.
    bool save(const QString& file = defaultFile()) const;

private:
    QStringList folders_;
};

}  // namespace kvl
