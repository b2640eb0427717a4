#include "platform/loader/PluginLibrary.h"

#include <dlfcn.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>

#include "platform/core/Paths.h"

namespace kvl::plugins {

bool isTrustedPluginFile(const QString& path, QString* why) {
    struct stat st {};
    const QByteArray native = QFile::encodeName(path);
    const auto refuse = [why](const QString& reason) {
        if (why) *why = reason;
        return false;
    };
    if (::stat(native.constData(), &st) != 0) return refuse(QStringLiteral("cannot be read"));
    if (!S_ISREG(st.st_mode)) return refuse(QStringLiteral("is not a regular file"));
    if (st.st_uid != ::getuid() && st.st_uid != 0)
        return refuse(QStringLiteral("belongs to another user"));
    if ((st.st_mode & (S_IWGRP | S_IWOTH)) != 0)
        return refuse(QStringLiteral("can be changed by other users"));
    return true;
}

QStringList pluginFiles(const QString& folder, QStringList* refused) {
    const QDir dir(folder);
    if (folder.isEmpty() || !dir.exists()) return {};
    QStringList files;
    const QStringList names =
        sortedNames(dir.entryList({QStringLiteral("*.so")}, QDir::Files | QDir::Hidden));
    for (const QString& name : names) {
        const QString path = dir.filePath(name);
        QString why;
        if (isTrustedPluginFile(path, &why)) {
            files << path;
        } else if (refused) {
            refused->append(path + QStringLiteral(": not loaded, the file ") + why);
        }
    }
    return files;
}

void* openPlugin(const QString& path, QString* error) {
    ::dlerror();
    void* library = ::dlopen(QFile::encodeName(path).constData(), RTLD_NOW | RTLD_LOCAL);
    if (!library && error) {
        const char* text = ::dlerror();
        *error = text ? QString::fromLocal8Bit(text) : QStringLiteral("cannot be opened");
    }
    return library;
}

void* pluginSymbol(void* library, const char* name) {
    return library ? ::dlsym(library, name) : nullptr;
}

}  // namespace kvl::plugins
