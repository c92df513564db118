// A session bus of the test's own: dbus-daemon as a child process, so no test
// ever talks to the user's bus. Connections made here close with it, or
// earlier with DisconnectAll. Start it before the process has threads of its
// own (a test suite's set-up): a thread sanitizer forbids forking after.
#pragma once

#include <QDBusConnection>
#include <QProcess>
#include <QString>
#include <QStringList>

namespace lirra::test {

class PrivateSessionBus {
public:
    PrivateSessionBus() {
        daemon_.start(QStringLiteral("dbus-daemon"),
                      {QStringLiteral("--session"), QStringLiteral("--print-address"), QStringLiteral("--nofork")});
        if (!daemon_.waitForStarted(10000)) return;
        // The address is the first line the daemon prints, once it listens.
        while (!daemon_.canReadLine() && daemon_.waitForReadyRead(10000)) {
        }
        address_ = QString::fromUtf8(daemon_.readLine()).trimmed();
    }
    ~PrivateSessionBus() {
        DisconnectAll();
        daemon_.terminate();
        daemon_.waitForFinished(10000);
    }
    PrivateSessionBus(const PrivateSessionBus&) = delete;
    PrivateSessionBus& operator=(const PrivateSessionBus&) = delete;

    bool IsUp() const { return !address_.isEmpty(); }
    QString Address() const { return address_; }

    // A new connection to this bus, under a name no other connection of the
    // process uses.
    QDBusConnection Connect(const QString& role) {
        static int serial = 0;
        const QString name = QStringLiteral("private-bus-%1-%2").arg(role).arg(++serial);
        names_ << name;
        return QDBusConnection::connectToBus(address_, name);
    }

    // Closes every connection made so far; the names they own go free.
    void DisconnectAll() {
        for (const QString& name : names_) QDBusConnection::disconnectFromBus(name);
        names_.clear();
    }

private:
    QProcess daemon_;
    QString address_;
    QStringList names_;
};

}  // namespace lirra::test
