/*
 * Writes and removes the player's desktop entries and puts it first in the user's list of default
 * applications. The writers build their text with entryText and desktopExecArgument and pass it to
 * writeWhole, which creates the folder and replaces the file. setDefaultApplication instead edits
 * an existing list line by line, since other programs keep their lines there too. That list names
 * the player by the file name of its application entry, so writeApplicationEntry has to have put
 * that entry in place for the name to lead anywhere.
 */
#include "platform/shell/DesktopEntries.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QMimeDatabase>
#include <QStandardPaths>
#include <array>

#include "platform/core/Paths.h"
#include "platform/core/TextFile.h"

namespace kvl::shell {

namespace {

// Serves as file name of both the autostart and the application entry, and as the name written to
// mimeapps.list. Changing it leaves the old files and list lines behind, because the code below
// looks only for this name.
const QString kApplicationId = QStringLiteral("kelvomediaplayer.desktop");

// Playlist types that the MIME database files under "application/".
constexpr std::array<const char*, 4> kPlaylistTypes = {
    "application/vnd.apple.mpegurl",
    "application/x-cue",
    "application/xspf+xml",
    "application/ogg",
};

QString dataHome() {
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
}

bool writeWhole(const QString& path, const QByteArray& bytes) {
    // Folders such as autostart may not exist yet; mkpath also succeeds when they do.
    if (!QDir().mkpath(QFileInfo(path).absolutePath())) return false;
    return writeFileAtomic(path, bytes);
}

bool removeIfThere(const QString& path) {
    return !QFileInfo::exists(path) || QFile::remove(path);
}

// A string value of a desktop entry: backslash and line breaks escaped.
QString entryValue(const QString& text) {
    QString out;
    for (const QChar c : text) {
        if (c == QLatin1Char('\\')) {
            out += QStringLiteral("\\\\");
        } else if (c == QLatin1Char('\n')) {
            out += QStringLiteral("\\n");
        } else if (c == QLatin1Char('\r')) {
            out += QStringLiteral("\\r");
        } else {
            out += c;
        }
    }
    return out;
}

// The name is escaped here, but exec is taken as it is: callers must have run its arguments
// through desktopExecArgument, and a second escape would double the backslashes again. The extra
// lines have to be complete "Key=value" lines.
QByteArray entryText(const QString& name, const QString& exec, const QStringList& extraLines) {
    QStringList lines = {QStringLiteral("[Desktop Entry]"), QStringLiteral("Type=Application"),
                         QStringLiteral("Name=") + entryValue(name),
                         QStringLiteral("Exec=") + exec};
    lines += extraLines;
    return (lines.join(QLatin1Char('\n')) + QLatin1Char('\n')).toUtf8();
}

}  // namespace

// Applies two layers of escaping, first for the command line and then for the value. The path
// /opt/a$b becomes "/opt/a\$b" with its quotes, and then "/opt/a\\$b" in the file; a single
// backslash in a path ends up as four.
QString desktopExecArgument(const QString& argument) {
    // Inside double quotes, '"', '`', '$' and '\' take a backslash; a literal '%' is doubled.
    // The value's own escape rule then doubles every backslash once more.
    static const QString reserved = QStringLiteral(" \t\n\"'\\><~|&;$*?#()`");
    // An empty argument is written as a pair of quotes, as it would otherwise vanish from the
    // command line.
    bool quote = argument.isEmpty();
    QString inner;
    for (const QChar c : argument) {
        // Quoting is decided for the whole word: one reserved character anywhere puts quotes
        // around all of it. A percent sign alone does not.
        if (reserved.contains(c)) quote = true;
        if (c == QLatin1Char('"') || c == QLatin1Char('`') || c == QLatin1Char('$') ||
            c == QLatin1Char('\\')) {
            inner += QLatin1Char('\\');
        }
        inner += c == QLatin1Char('%') ? QStringLiteral("%%") : QString(c);
    }
    const QString word = quote ? QLatin1Char('"') + inner + QLatin1Char('"') : inner;
    return entryValue(word);
}

QString autostartEntryPath() {
    return configHome() + QStringLiteral("/autostart/") + kApplicationId;
}

QString folderVerbEntryPath() {
    return dataHome() + QStringLiteral("/applications/kelvomediaplayer-folder.desktop");
}

QString applicationEntryPath() {
    return dataHome() + QStringLiteral("/applications/") + kApplicationId;
}

QString mimeAppsListPath() {
    return configHome() + QStringLiteral("/mimeapps.list");
}

bool writeAutostartEntry(const QString& program) {
    return writeWhole(autostartEntryPath(),
                      entryText(QStringLiteral("Kelvo Media Player"), desktopExecArgument(program),
                                {QStringLiteral("X-GNOME-Autostart-enabled=true")}));
}

bool removeAutostartEntry() {
    return removeIfThere(autostartEntryPath());
}

bool writeFolderVerbEntry(const QString& program, const QString& caption) {
    // The field code is added after the escaping, which would turn %f into the literal text %%f.
    const QString exec = desktopExecArgument(program) + QStringLiteral(" %f /F");
    return writeWhole(folderVerbEntryPath(), entryText(caption, exec,
                                                       {QStringLiteral("MimeType=inode/directory;"),
                                                        QStringLiteral("NoDisplay=true")}));
}

bool removeFolderVerbEntry() {
    return removeIfThere(folderVerbEntryPath());
}

QStringList mediaMimeTypes(const QStringList& masks) {
    const QMimeDatabase db;
    QStringList types;
    for (QString mask : masks) {
        mask = mask.trimmed();
        if (mask.isEmpty()) continue;
        // The mask itself serves as the file name: "*.mp3" ends in .mp3, so the database matches
        // it by its suffix. One mask can give several types.
        for (const QMimeType& type : db.mimeTypesForFileName(mask)) {
            const QString name = type.name();
            bool media = name.startsWith(QLatin1String("audio/")) ||
                         name.startsWith(QLatin1String("video/"));
            for (const char* playlist : kPlaylistTypes)
                media = media || name == QLatin1String(playlist);
            if (media && !types.contains(name)) types.append(name);
        }
    }
    types.sort();
    return types;
}

bool writeApplicationEntry(const QString& program, const QString& name,
                           const QStringList& mimeTypes) {
    // One file per start: each start hands its file to the running player.
    const QString exec = desktopExecArgument(program) + QStringLiteral(" %f");
    QStringList extra = {QStringLiteral("Terminal=false"),
                         QStringLiteral("Categories=AudioVideo;Player;")};
    // The key is left out when there are no types. Otherwise each type, the last one included, is
    // followed by a semicolon.
    if (!mimeTypes.isEmpty())
        extra.append(QStringLiteral("MimeType=") + mimeTypes.join(QLatin1Char(';')) +
                     QLatin1Char(';'));
    return writeWhole(applicationEntryPath(), entryText(name, exec, extra));
}

bool setDefaultApplication(const QStringList& mimeTypes) {
    const QString path = mimeAppsListPath();
    // The desktop's file, shared with other programs: every line the player does not change is
    // written back as it was read, also one that is no UTF-8.
    QStringList lines;
    TextsAsRead asRead;
    readTextLines(path, &lines, nullptr, &asRead);
    const QString header = QStringLiteral("[Default Applications]");
    // Only a line that equals the header exactly is found, and the first one if there are several.
    qsizetype start = lines.indexOf(header);
    if (start < 0) {
        // A blank line sets the new section off from the text before it, unless the file is empty
        // or already ends with one.
        if (!lines.isEmpty() && !lines.last().isEmpty()) lines.append(QString());
        lines.append(header);
        start = lines.size() - 1;
    }
    // After the scan, end is the index of the next section's header, or the number of lines if
    // this section is the last.
    qsizetype end = start + 1;
    // The section's last line of each type, found in one pass over it.
    QHash<QString, qsizetype> entries;
    for (; end < lines.size() && !lines[end].startsWith(QLatin1Char('[')); ++end) {
        const qsizetype eq = lines[end].indexOf(QLatin1Char('='));
        // A later line with the same key replaces the earlier index, so for a repeated type only
        // the last line is edited below.
        if (eq >= 0) entries.insert(lines[end].left(eq).trimmed(), end);
    }
    for (const QString& type : mimeTypes) {
        qsizetype at = entries.value(type, -1);
        // The player leads the new list, and its old mention is dropped while the others keep
        // their order. So "audio/mpeg=a.desktop;kelvomediaplayer.desktop;" becomes
        // "audio/mpeg=kelvomediaplayer.desktop;a.desktop;".
        QStringList apps = {kApplicationId};
        if (at >= 0) {
            for (const QString& app : lines[at]
                                          .section(QLatin1Char('='), 1)
                                          .split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
                if (app.trimmed() != kApplicationId) apps.append(app.trimmed());
            }
        }
        const QString line =
            type + QLatin1Char('=') + apps.join(QLatin1Char(';')) + QLatin1Char(';');
        if (at >= 0) {
            lines[at] = line;
        } else {
            // After the section's last entry, before the blank lines that close it (no entry
            // moves).
            qsizetype insert = end;
            while (insert > start + 1 && lines[insert - 1].trimmed().isEmpty()) --insert;
            lines.insert(insert, line);
            // The stored indexes stay right because the new line goes in below every line they
            // point to. Recording it means that a type given twice in mimeTypes updates this line
            // instead of adding another.
            entries.insert(type, insert);
            // The insertion pushes the section's end down by one; without this step the next new
            // type would be placed by an outdated limit.
            ++end;
        }
    }
    return writeWhole(path, encodeLines(lines, false, "\n", &asRead));
}

}  // namespace kvl::shell
