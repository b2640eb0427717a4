#pragma once
// The playlist readers take a file by its name (paths in a list are resolved against its folder),
// so the fuzzer's bytes are written to one file in a private folder made once per process, in
// memory where the machine has a memory file system (eight times the runs of a disk).
#include <QByteArray>
#include <QFile>
#include <QFileInfo>
#include <QString>
#include <QTemporaryDir>

inline QString fuzzPlaylistFile(const uint8_t* data, size_t size, const char* name) {
    static QTemporaryDir folder(QFileInfo(QStringLiteral("/dev/shm")).isWritable()
                                    ? QStringLiteral("/dev/shm/kvl-fuzz-XXXXXX")
                                    : QString());
    const QString path = folder.filePath(QString::fromLatin1(name));
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)) __builtin_trap();
    if (size > 0 && f.write(reinterpret_cast<const char*>(data), qint64(size)) != qint64(size))
        __builtin_trap();
    return path;
}
