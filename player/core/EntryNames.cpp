/*
 * Decides whether a path can stand as a playlist entry and words the refusal if not. The disk is
 * consulted only for a path with a replacement character that is no URL.
 */
#include "player/core/EntryNames.h"

#include <sys/stat.h>

#include <QFile>

#include "platform/core/Paths.h"

namespace kvl {

namespace {

bool holdsLineBreak(const QString& path) {
    return path.contains(QLatin1Char('\n')) || path.contains(QLatin1Char('\r'));
}

// True when something, a dangling link included, has this name.
bool namesAnything(const QString& path) {
    // lstat does not follow links, so a link whose target is gone still counts as a name.
    struct stat st {};
    return ::lstat(QFile::encodeName(path).constData(), &st) == 0;
}

}  // namespace

std::optional<QString> entryNameRefusal(const QString& path) {
    if (holdsLineBreak(path)) {
        return QStringLiteral("Cannot add %1: a playlist cannot keep a line break in a name.")
            .arg(printableFileName(path));
    }
    if (path.contains(QChar::ReplacementCharacter) && !path.contains(QLatin1String("://")) &&
        !namesAnything(path)) {
        return QStringLiteral("Cannot add %1: its name is not valid UTF-8.")
            .arg(printableFileName(path));
    }
    return std::nullopt;
}

// Makes no check of its own; the caller has already found that the bytes are not valid text.
QString notTextNameRefusal(const QByteArray& nativePath) {
    return QStringLiteral("Cannot add %1: its name is not valid UTF-8.")
        .arg(printableFileName(nativePath));
}

}  // namespace kvl
