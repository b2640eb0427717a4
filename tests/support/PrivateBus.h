#pragma once
// A private session bus for a test: a dbus-daemon of its own (as dbus-run-session starts one),
// a connection of the test process to it, and calls made from outside by dbus-send while the
// test's event loop keeps running, so that a service of this process can answer them.
#include <QDBusConnection>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTest>

#include "TestSupport.h"

namespace kvltest {

class PrivateBus {
public:
    PrivateBus() {
        if (!haveProgram(QStringLiteral("dbus-daemon")) ||
            !haveProgram(QStringLiteral("dbus-send")))
            return;
        daemon_.start(QStringLiteral("dbus-daemon"),
                      {QStringLiteral("--session"), QStringLiteral("--nofork"),
                       QStringLiteral("--print-address=1")});
        if (!daemon_.waitForReadyRead(10000)) return;
        address_ = QString::fromUtf8(daemon_.readLine().trimmed());
    }
    ~PrivateBus() {
        for (const QString& name : names_) QDBusConnection::disconnectFromBus(name);
        daemon_.terminate();
        if (!daemon_.waitForFinished(5000)) daemon_.kill();
        daemon_.waitForFinished();
    }
    bool ok() const { return !address_.isEmpty(); }
    const QString& address() const { return address_; }

    // A new connection of this process to the bus.
    QDBusConnection connect(const QString& name) {
        names_.append(name);
        return QDBusConnection::connectToBus(address_, name);
    }

    // dbus-send with these arguments on the bus; its output, or nothing when it failed.
    QString send(const QStringList& args) {
        QProcess p;
        p.setProcessChannelMode(QProcess::MergedChannels);
        p.start(QStringLiteral("dbus-send"),
                QStringList{QStringLiteral("--bus=") + address_, QStringLiteral("--print-reply")} +
                    args);
        if (!p.waitForStarted(5000)) return {};
        // The event loop runs meanwhile: the service in this process answers.
        if (!QTest::qWaitFor([&] { return p.state() == QProcess::NotRunning; }, 15000)) p.kill();
        return p.exitCode() == 0 ? QString::fromUtf8(p.readAll()) : QString();
    }

private:
    QProcess daemon_;
    QString address_;
    QStringList names_;
};

}  // namespace kvltest
