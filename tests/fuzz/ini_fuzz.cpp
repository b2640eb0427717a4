// Fuzzes the INI reader: any file must load and read through every section and key, and a value
// written into it must read back after the file is saved and loaded again, with every section and
// key that was there still there.
#include <QDir>
#include <QFile>
#include <QSet>
#include <QTemporaryDir>
#include <cstddef>
#include <cstdint>

#include "platform/ini/IniFile.h"

namespace {

// Names that survive being written as UTF-8 (a lone surrogate cannot).
bool storable(const QString& name) {
    return QString::fromUtf8(name.toUtf8()) == name;
}

QSet<QString> keysOf(const kvl::IniFile& ini) {
    QSet<QString> keys;
    for (const QString& section : ini.readSections()) {
        if (!storable(section)) continue;
        const QString s = section.toLower();
        keys.insert(QLatin1Char('[') + s + QLatin1Char(']'));
        for (const QString& key : ini.readSection(section)) {
            if (storable(key)) keys.insert(s + QLatin1Char('/') + key.toLower());
        }
    }
    return keys;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // In memory where there is a memory file system: each save syncs its file to disk.
    static QTemporaryDir folder((QDir(QStringLiteral("/dev/shm")).exists()
                                     ? QStringLiteral("/dev/shm")
                                     : QDir::tempPath()) +
                                QStringLiteral("/ini_fuzz-XXXXXX"));
    const QString path = folder.filePath(QStringLiteral("fuzz.ini"));
    {
        QFile f(path);
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)) __builtin_trap();
        f.write(reinterpret_cast<const char*>(data), qint64(size));
    }
    QSet<QString> before;
    {
        kvl::IniFile ini(path);
        for (const QString& section : ini.readSections()) {
            for (const QString& key : ini.readSection(section)) {
                ini.readString(section, key);
                ini.readInteger(section, key, 0);
                ini.readBool(section, key, false);
            }
        }
        before = keysOf(ini);
        ini.writeString(QStringLiteral("Fuzz"), QStringLiteral("Written"), QStringLiteral("a b"));
        ini.writeInteger(QStringLiteral("Fuzz"), QStringLiteral("Number"), -12345);
        if (!ini.flush()) __builtin_trap();
    }
    const kvl::IniFile again(path);
    if (again.readString(QStringLiteral("Fuzz"), QStringLiteral("Written")) !=
            QLatin1String("a b") ||
        again.readInteger(QStringLiteral("Fuzz"), QStringLiteral("Number"), 0) != -12345) {
        __builtin_trap();
    }
    if (!keysOf(again).contains(before)) __builtin_trap();
    return 0;
}
