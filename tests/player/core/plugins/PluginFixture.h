#pragma once
// The test plug-ins (built beside the tests) copied into a plug-in folder under a name of the
// test's choosing, with the permissions it asks for, and the log they write what they are asked
// into.
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>
#include <QTemporaryDir>

#include "tests/support/TestSupport.h"

class PluginLogFixture {
public:
    PluginLogFixture() { qputenv("KVL_TEST_PLUGIN_LOG", log().toLocal8Bit()); }
    ~PluginLogFixture() { qunsetenv("KVL_TEST_PLUGIN_LOG"); }
    QString log() const { return dir_.filePath(QStringLiteral("plugins.log")); }
    // The lines written so far ("<plug-in> <what>").
    QStringList lines() const {
        return QString::fromUtf8(kvltest::readFile(log()))
            .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    }
    // Copies the built plug-in `built` (its file name without ".so") into folder as name. The
    // folder is made writable by its owner only, whatever the test's umask.
    static bool install(const QString& built, const QString& folder, const QString& name,
                        QFile::Permissions permissions = QFile::ReadOwner | QFile::WriteOwner |
                                                         QFile::ReadGroup | QFile::ReadOther) {
        QDir().mkpath(folder);
        QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner |
                                          QFile::ReadGroup | QFile::ExeGroup | QFile::ReadOther |
                                          QFile::ExeOther);
        const QString target = QDir(folder).filePath(name);
        QFile::remove(target);
        return QFile::copy(QStringLiteral(KVL_TEST_PLUGIN_DIR "/") + built + QStringLiteral(".so"),
                           target) &&
               QFile::setPermissions(target, permissions);
    }

private:
    QTemporaryDir dir_;
};
