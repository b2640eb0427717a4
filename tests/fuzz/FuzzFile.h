#pragma once
// For readers that take a file by its name (the playlist readers, which resolve paths against the
// list's folder, and the libraries of the FLAC and WavPack readers): the fuzzer's bytes are written
// to one file of the given name in a private folder made once per process, in memory where the
// machine has a memory file system (eight times the runs of a disk).
#include <QByteArray>
#include <QFile>
#include <QFileInfo>
#include <QString>
#include <QTemporaryDir>

inline QString fuzzFile(const uint8_t* data, size_t size, const char* name) {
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
