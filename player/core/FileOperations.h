#pragma once
// The file operations of the folder tree and of the playlist's "File Operations" menu, without
// widgets: copy and move of an item into a folder (with a conflict question, never overwriting
// silently), moves across file systems, renaming without replacing, new folders, deletion to the
// freedesktop Trash or outright, and the paths that must never be deleted, renamed or cut.
// Symbolic links are copied and moved as links; deleting a link removes the link only.
#include <QString>
#include <QStringList>
#include <functional>

namespace kvl {

struct FileOpResult {
    bool ok = false;
    QString path;     // the item's new path on success
    QString message;  // what went wrong, for the user
};

// Asked when the target already holds an item of the same name; true replaces a file there.
// A folder that is in the way is never replaced.
using ConflictQuestion = std::function<bool(const QString& existingPath)>;

// "/", the mount points, the home folder and the special folders: the folder tree shows them as
// roots and again as deeper nodes; they are never deleted, renamed or cut.
QStringList protectedPaths();
bool isProtectedPath(const QString& path, const QStringList& protectedList = protectedPaths());

// Copies (or moves) source into targetFolder. Refuses a folder pasted into itself or into one of
// its subfolders. A move that cannot rename (another file system) copies the whole item and
// removes the source only after the copy succeeded; a partial target is removed.
FileOpResult copyOrMoveInto(const QString& source, const QString& targetFolder, bool move,
                            const ConflictQuestion& ask);

// Renames path to newName in the same folder. Refuses an empty name, ".", "..", a name with
// "/", and a name that already exists (file, folder or link).
FileOpResult renameItem(const QString& path, const QString& newName);

// Creates parent/name; fails when the name is taken or invalid.
FileOpResult createFolder(const QString& parent, const QString& name);

// Moves the item to the user's Trash ($XDG_DATA_HOME/Trash, else ~/.local/share/Trash), with its
// .trashinfo file. The result's path is where the item now lies in the Trash.
FileOpResult moveToTrash(const QString& path);
// Deletes the item for good (a folder with its contents; a link only as a link).
FileOpResult deleteOutright(const QString& path);

}  // namespace kvl
