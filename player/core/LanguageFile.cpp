/*
 * Finds the language files of a folder and reads single texts out of them. listLanguages opens a
 * File for each match just to fetch its author, and a caller opens one the same way to look up
 * captions. The constructor does the checking and loading; afterwards read works on the loaded INI
 * data, or gives the fallback when nothing was loaded.
 */
#include "player/core/LanguageFile.h"

#include <QDir>
#include <QFileInfo>
#include <algorithm>

#include "platform/core/Paths.h"
#include "platform/core/TextFile.h"
#include "platform/ini/IniFile.h"

namespace kvl::language {

namespace {

QString& folderOverride() {
    static QString folder;
    return folder;
}

// The profile-string functions read a value into a buffer of 2048 characters.
constexpr int kMaxValueLength = 2047;

}  // namespace

QString folder() {
    // Tested on each call, so setFolder takes effect at once for later calls.
    if (!folderOverride().isEmpty()) return folderOverride();
    return executableFolder() + QStringLiteral("/Language");
}

void setFolder(const QString& folder) {
    folderOverride() = folder;
}

QString fixedCredit() {
    return QStringLiteral("Kelvo Media Player, built-in English texts");
}

QList<Entry> listLanguages(const QString& folder) {
    QList<Entry> entries;
    const QDir dir(folder);
    if (!dir.exists()) return entries;
    // The mask is matched without case: "*.LNG" names a language file as well.
    const QFileInfoList all = dir.entryInfoList(QDir::Files | QDir::Readable | QDir::Hidden);
    for (const QFileInfo& info : all) {
        if (!info.fileName().endsWith(QStringLiteral(".lng"), Qt::CaseInsensitive)) continue;
        // A file that cannot be loaded, or is too large, still gets its entry, with an empty
        // author.
        const File file(folder, info.fileName());
        entries.append({info.fileName(),
                        file.read(QStringLiteral("FILE"), QStringLiteral("AUTHOR"), QString())});
    }
    std::sort(entries.begin(), entries.end(),
              [](const Entry& a, const Entry& b) { return nameLess(a.text(), b.text()); });
    return entries;
}

File::File(const QString& folder, const QString& fileName) {
    // Only a plain name: options.ini cannot point the loader at a file of another folder.
    if (fileName.isEmpty() || fileName != QFileInfo(fileName).fileName()) return;
    // QFileInfo gives "." and ".." back as their own file names, so the test above lets them
    // through.
    if (fileName == QLatin1String(".") || fileName == QLatin1String("..")) return;
    // Set before the file is looked for: path() is empty for a refused name but filled for a
    // missing file.
    path_ = folder + QLatin1Char('/') + fileName;
    if (!QFileInfo(path_).isFile()) return;
    QByteArray bytes;
    switch (readFileBytesCapped(path_, kMaxLanguageFileBytes, &bytes)) {
        case CappedRead::Read:
            ini_ = std::make_unique<IniFile>(path_, bytes);
            break;
        case CappedRead::TooLarge:
            tooLarge_ = true;
            break;
        case CappedRead::Unreadable:
            break;
    }
}

// Defined here because the header only declares IniFile, and unique_ptr needs the complete type to
// delete it.
File::~File() = default;

QString File::read(const QString& section, const QString& key, const QString& fallback) const {
    // Presence is tested apart from the value, so that an empty value is not taken for a missing
    // key.
    if (!ini_ || !ini_->valueExists(section, key)) return fallback;
    return ini_->readString(section, key).left(kMaxValueLength);
}

}  // namespace kvl::language
