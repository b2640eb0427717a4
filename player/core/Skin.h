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
//
// A skin is a few kilobytes; the toolkit's cost of a style sheet grows with its rules times the
// widgets it styles (a sheet of a megabyte holds the start-up for seconds, and every window made
// later), so a file larger than kMaxSkinBytes is no skin and is not read.
#include <QString>
#include <QStringList>

namespace kvl {

inline constexpr qint64 kMaxSkinBytes = 64 * 1024;

struct SkinSheet {
    bool valid = false;
    bool tooLarge = false;  // not read: larger than kMaxSkinBytes
    QString name;        // from the header
    QString styleSheet;  // with image paths made absolute
};

// Reads and checks a skin file; not valid when it cannot be read, is too large or fails the checks.
SkinSheet loadSkin(const QString& path);
// The checks on a text, with `folder` for the image paths.
SkinSheet parseSkin(const QString& text, const QString& folder);

// The skin files of a folder: "*.vsf" in the order the player lists folders, as full paths.
QStringList skinFiles(const QString& folder);

}  // namespace kvl
