#pragma once
// What the now-playing displays are built from: the two templates with their two-character
// placeholders, the tray balloon's texts and the cover file of a folder.
#include <QString>
#include <array>

namespace kvl {

struct PlaylistEntry;

// The cover pictures' extensions, in the order they are searched.
constexpr std::array<const char*, 5> CoverImageExtensions = {"jpg", "png", "gif", "bmp", "jpeg"};

// Replaces E% F% G% Y% T% D% A% a% (case-sensitive) with the entry's fields, left to right; any
// other "%" stays as it is.
QString expandTemplate(const QString& format, const PlaylistEntry& entry);

struct TrayTexts {
    QString title;  // the balloon's title and the tray hint
    QString text;   // the balloon's text
};
TrayTexts trayTexts(const QString& trayFormat, const PlaylistEntry& entry,
                    const QString& tabCaption);

// The cover of a folder: the first picture whose name holds "cover" or "front" but not "back",
// searched by extension in CoverImageExtensions order, names compared without case and taken in
// sorted order; else the first picture of the first extension that has any. Empty when the folder
// is empty or has no picture.
QString findCoverFile(const QString& folder);

}  // namespace kvl
