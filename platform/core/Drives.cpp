/*
 * Reads the mount table into entries and tells from a device name, or else from that table,
 * whether a path is a CD-ROM drive. Nothing is cached: each question that gets as far as the table
 * reads it again, and a table that cannot be read counts as no mounts.
 */
#include "platform/core/Drives.h"

#include <QFileInfo>

#include "platform/core/TextFile.h"

namespace kvl {

namespace {
// /proc/mounts writes blanks, tabs, newlines and backslashes in octal.
QString unescapeMountField(const QString& field) {
    QString out;
    for (qsizetype i = 0; i < field.size(); ++i) {
        // Needs three characters after the backslash: \040 is octal for 32, a blank. Anything that
        // is not octal stays as written.
        if (field[i] == u'\\' && i + 3 < field.size()) {
            bool ok = false;
            const int code = field.mid(i + 1, 3).toInt(&ok, 8);
            if (ok) {
                out += QChar(code);
                i += 3;
                continue;
            }
        }
        out += field[i];
    }
    return out;
}

// The root "/" keeps its slash, as it would otherwise become empty.
QString withoutTrailingSlash(QString path) {
    while (path.size() > 1 && path.endsWith(QLatin1Char('/'))) path.chop(1);
    return path;
}
}  // namespace

QList<MountEntry> readMounts(const QString& mountsFile) {
    QList<MountEntry> mounts;
    QStringList lines;
    if (!readTextLines(mountsFile, &lines)) return mounts;
    for (const QString& line : lines) {
        // Split before unescaping, while a blank inside a name is still \040 and cannot break the
        // field.
        const QStringList f = line.split(QLatin1Char(' '), Qt::SkipEmptyParts);
        if (f.size() < 3) continue;
        mounts.append({unescapeMountField(f[0]), unescapeMountField(f[1]), f[2]});
    }
    return mounts;
}

bool isOpticalMount(const MountEntry& m) {
    return m.device.startsWith(QLatin1String("/dev/sr")) || m.type == QLatin1String("iso9660") ||
           m.type == QLatin1String("udf");
}

bool isCdRomDriveRoot(const QString& path, const QString& mountsFile) {
    if (path.isEmpty()) return false;
    const QString p = withoutTrailingSlash(path);
    // An audio CD has no file system to mount: the drive is named by its device node.
    const QFileInfo node(p);
    // A link such as /dev/cdrom counts by the device it points to.
    const QString device = node.isSymLink() ? node.symLinkTarget() : p;
    if (device.startsWith(QLatin1String("/dev/sr"))) return true;
    for (const MountEntry& m : readMounts(mountsFile)) {
        // The paths are compared as text, so a link to a mount point does not match.
        if (withoutTrailingSlash(m.mountPoint) == p && isOpticalMount(m)) return true;
    }
    return false;
}

}  // namespace kvl
