#pragma once
// Stub programs for tests that start other programs: a folder put first on PATH, with an empty
// folder in place of the player's own, so the built companions beside the tests are not found.
// A window of this process can stand in for a converter's window.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QList>
#include <QTemporaryDir>
#include <QTest>
#include <optional>

#include "TestSupport.h"
#include "platform/messaging/WindowMessages.h"
#include "platform/shell/Programs.h"
#include "player/core/CompanionLaunch.h"

namespace kvltest {

// A folder of stub programs, put first on PATH while it lives. Each stub writes its arguments,
// each followed by a NUL byte, to <folder>/<name>.args once it has them all.
class StubPrograms {
public:
    StubPrograms() : oldPath_(qgetenv("PATH")) {
        qputenv("PATH", QFile::encodeName(dir_.path()) + ':' + oldPath_);
        kvl::shell::setProgramFolder(empty_.path());
    }
    ~StubPrograms() {
        qputenv("PATH", oldPath_);
        kvl::shell::setProgramFolder({});
    }
    QString folder() const { return dir_.path(); }

    // Writes a recording stub; `where` is a folder (the stub folder when empty).
    QString add(const QString& name, const QString& where = {}) {
        const QString folder = where.isEmpty() ? dir_.path() : where;
        QDir().mkpath(folder);
        const QString path = folder + QLatin1Char('/') + name;
        const QByteArray out = QFile::encodeName(recordFile(name));
        const QByteArray script = "#!/bin/sh\n: > '" + out +
                                  ".tmp'\nfor a in \"$@\"; do printf '%s\\0' \"$a\" >> '" + out +
                                  ".tmp'; done\nmv '" + out + ".tmp' '" + out + "'\n";
        kvltest::writeFile(path, script);
        QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        return path;
    }
    QString recordFile(const QString& name) const { return dir_.filePath(name + ".args"); }

    // The arguments the stub was started with, once it has recorded them.
    std::optional<QList<QByteArray>> arguments(const QString& name) const {
        const QString file = recordFile(name);
        if (!QTest::qWaitFor([&] { return QFile::exists(file); }, 10000)) return std::nullopt;
        QList<QByteArray> args = kvltest::readFile(file).split('\0');
        args.removeLast();  // after the last NUL
        return args;
    }

private:
    QTemporaryDir dir_;
    QTemporaryDir empty_;
    QByteArray oldPath_;
};

// A window of this process with a converter's class and caption, recording the paths it is sent.
struct FakeConverterWindow {
    explicit FakeConverterWindow(kvl::ConverterChoice choice)
        : window(kvl::converterWindowClass(), kvl::converterCaption(choice),
                 [this](const kvl::WindowMessage& m) {
                     EXPECT_EQ(m.message, kvl::WM_COPYDATA);
                     EXPECT_EQ(m.dataWord, 1u);
                     EXPECT_EQ(m.data.size() % 2, 0);
                     EXPECT_TRUE(m.data.endsWith(QByteArray(2, '\0')));
                     received.append(
                         QString::fromUtf16(reinterpret_cast<const char16_t*>(m.data.constData()),
                                            m.data.size() / 2 - 1));
                     return 0;
                 }) {}
    QStringList received;
    kvl::MessageWindow window;
};

}  // namespace kvltest
