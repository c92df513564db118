// One player per session: a second start hands its names to the running
// player over the session bus and ends. Both are real processes on a private
// bus that the test starts, so the user's own bus is never touched.
#include <csignal>

#include <gtest/gtest.h>
#include <signal.h>

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDeadlineTimer>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStandardPaths>

#include "app/bus_names.h"
#include "tests/support/temp_folders.h"

namespace lirra::test {
namespace {

using namespace Qt::StringLiterals;

// A session bus of the test's own, ended with the test.
class PrivateBus {
public:
    PrivateBus() {
        daemon_.setProgram(u"dbus-daemon"_s);
        daemon_.setArguments({u"--session"_s, u"--print-address"_s, u"--nofork"_s});
        daemon_.start();
        if (!daemon_.waitForStarted(10000)) return;
        QDeadlineTimer deadline(10000);
        while (!daemon_.canReadLine() && !deadline.hasExpired()) daemon_.waitForReadyRead(100);
        address_ = QString::fromUtf8(daemon_.readLine().trimmed());
    }
    ~PrivateBus() {
        QDBusConnection::disconnectFromBus(kConnection);
        daemon_.terminate();
        if (!daemon_.waitForFinished(10000)) daemon_.kill();
        daemon_.waitForFinished();
    }
    QString address() const { return address_; }
    // Whether some process holds `name` on this bus.
    bool Owned(const QString& name) {
        QDBusConnection bus = QDBusConnection::connectToBus(address_, kConnection);
        return bus.isConnected() && bus.interface()->isServiceRegistered(name).value();
    }

private:
    static inline const QString kConnection = u"lirra-test-bus"_s;
    QProcess daemon_;
    QString address_;
};

// Runs `wait` (which returns early when the process ended) until `done`
// holds or `ms` have passed.
bool PollUntil(QProcess& process, int ms, const std::function<bool()>& done) {
    QDeadlineTimer deadline(ms);
    while (!done() && !deadline.hasExpired() && process.state() == QProcess::Running) process.waitForFinished(20);
    return done();
}

TEST(InstanceHandOver, ASecondStartHandsItsFileToTheRunningPlayerAndEnds) {
    if (QStandardPaths::findExecutable(u"dbus-daemon"_s).isEmpty()) GTEST_SKIP() << "dbus-daemon is not installed";
    PrivateBus bus;
    ASSERT_FALSE(bus.address().isEmpty()) << "the private bus did not start";

    TempProgramFolder folder(true);
    const QString program = folder.file(u"lirra"_s);
    ASSERT_TRUE(QFile::copy(BuildBinDir() + u"lirra"_s, program));
    const QString one = folder.writeFile(u"music/one.wav"_s, MakeWav(30.0));
    const QString two = folder.writeFile(u"music/two.wav"_s, MakeWav(1.0));
    folder.writeFile(u"lirra.ini"_s, "[main]\r\nauto_play=0\r\nsort=0\r\n");
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(u"DBUS_SESSION_BUS_ADDRESS"_s, bus.address());

    QProcess first;
    first.setProcessEnvironment(env);
    first.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    first.start(program, {one});
    ASSERT_TRUE(first.waitForStarted(10000));
    ASSERT_TRUE(PollUntil(first, 30000, [&] { return bus.Owned(PlayerBusName()); }))
        << "the first start did not claim the player's name";

    // Relative to the second start's own working folder.
    QProcess second;
    second.setProcessEnvironment(env);
    second.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    second.setWorkingDirectory(folder.path() + u"music"_s);
    second.start(program, {u"two.wav"_s});
    ASSERT_TRUE(second.waitForFinished(10000)) << "the second start did not end";
    EXPECT_EQ(second.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(second.exitCode(), 0);

    const QString playlist = folder.playlistDir() + u"Newlist.m3u8"_s;
    EXPECT_TRUE(PollUntil(first, 20000, [&] { return FileBytes(playlist).contains(QFile::encodeName(two)); }))
        << "the running player did not take the file: " << FileBytes(playlist).toStdString();
    ASSERT_EQ(first.state(), QProcess::Running);
    ASSERT_EQ(::kill(static_cast<pid_t>(first.processId()), SIGTERM), 0);
    if (!first.waitForFinished(20000)) {
        first.kill();
        first.waitForFinished();
        FAIL() << "the first start did not end on the signal";
    }
    EXPECT_EQ(first.exitCode(), 0);
    const QByteArray saved = FileBytes(playlist);
    EXPECT_TRUE(saved.contains(QFile::encodeName(one)));
    EXPECT_TRUE(saved.contains(QFile::encodeName(two)));
}

}  // namespace
}  // namespace lirra::test
