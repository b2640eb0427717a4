#pragma once
// The player's skins: files with the extension "vsf" in the folder Skins beside the program, each
// a Qt style sheet under a header line of its own:
//     /* KelvoMediaPlayer skin: <name> */
// followed by rules "selector { property: value; ... }". Qt takes any text as a style sheet and
// only warns about what it cannot parse, so a file is checked here first: the header, and then the
// rules' shape (closed comments and strings, every rule a selector and a block of
// "property: value" declarations, no text left over). Image paths in url(...) are taken relative
// to the skin's own folder, as a skin's author writes them, and made absolute, since Qt would
// resolve them against whatever folder the player was started from.
#include <QString>
#include <QStringList>

namespace kvl {

struct SkinSheet {
    bool valid = false;
    QString name;        // from the header
    QString styleSheet;  // with image paths made absolute
};

// Reads and checks a skin file; not valid when it cannot be read or fails the checks.
SkinSheet loadSkin(const QString& path);
// The checks on a text, with `folder` for the image paths.
SkinSheet parseSkin(const QString& text, const QString& folder);

// The skin files of a folder: "*.vsf" in the order the player lists folders, as full paths.
QStringList skinFiles(const QString& folder);

}  // namespace kvl
