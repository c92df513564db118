// The installed program as a user starts it: a real process in a program
// folder with the engine beside it, a settings file and a playlist.
#include <csignal>

#include <gtest/gtest.h>
#include <signal.h>

#include <QDeadlineTimer>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>

#include "tests/support/temp_folders.h"
#include "ui/qt/main_window_view.h"

namespace lirra::test {
namespace {

// The program's environment without a session bus: it then runs on its own,
// and never hands its start to a player the user has open.
QProcessEnvironment WithoutSessionBus() {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), QStringLiteral("unix:path=/nonexistent/lirra-test-bus"));
    return env;
}

TEST(ProgramStart, PaintsItsFirstFrameWithAPlaylistToResumeAndKeepsTheSettingsFile) {
    TempProgramFolder folder(true);
    const QString program = folder.file(QStringLiteral("lirra"));
    ASSERT_TRUE(QFile::copy(BuildBinDir() + QStringLiteral("lirra"), program));
    const QString song = folder.writeFile(QStringLiteral("music/song.wav"), MakeWav(2.0));
    folder.writeFile(QStringLiteral("playlists/Songs.m3u8"),
                     "#EXTM3U 1\r\n" + QFile::encodeName(song) + "\r\n");
    const QByteArray settings = "[main]\r\nm3u=Songs.m3u8\r\nlast_song=0\r\nauto_play=1\r\n";
    folder.writeFile(QStringLiteral("lirra.ini"), settings);

    QProcess process;
    QProcessEnvironment env = WithoutSessionBus();
    env.insert(QLatin1String(qt::MainWindowView::kExitAfterFirstPaint), QStringLiteral("1"));
    process.setProcessEnvironment(env);
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process.start(program, {});
    ASSERT_TRUE(process.waitForFinished(60000)) << "the program did not end after its first frame";
    EXPECT_EQ(process.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(process.exitCode(), 0);
    EXPECT_TRUE(process.readAllStandardOutput().contains("first-paint"));

    QFile ini(folder.iniPath());
    ASSERT_TRUE(ini.open(QIODevice::ReadOnly));
    EXPECT_EQ(ini.readAll(), settings);
}

// Whether process `pid` has a handler of its own for SIGTERM (its handlers
// are in place once start-up has begun).
bool CatchesTerminate(qint64 pid) {
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly)) return false;
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (!line.startsWith("SigCgt:")) continue;
        bool ok = false;
        const qulonglong mask = line.mid(7).trimmed().toULongLong(&ok, 16);
        return ok && (mask & (1ULL << (SIGTERM - 1))) != 0;
    }
    return false;
}

// A shutdown, a logout, a Ctrl+C: each closes the window through its close
// path, which writes the settings and the changed playlist, while it plays.
TEST(ProgramStart, TerminationSignalsCloseTheWindowAndSaveEverything) {
    for (const int signal : {SIGTERM, SIGINT, SIGHUP}) {
        SCOPED_TRACE(signal);
        TempProgramFolder folder(true);
        const QString program = folder.file(QStringLiteral("lirra"));
        ASSERT_TRUE(QFile::copy(BuildBinDir() + QStringLiteral("lirra"), program));
        const QByteArray song = QFile::encodeName(folder.writeFile(QStringLiteral("music/song.wav"), MakeWav(30.0)));
        // The duplicate is dropped at load: the playlist is saved at the close.
        const QString playlist = folder.writeFile(QStringLiteral("playlists/Songs.m3u8"),
                                                  "#EXTM3U 2\r\n" + song + "\r\n" + song + "\r\n");
        const QByteArray settings = "[main]\r\nm3u=Songs.m3u8\r\nlast_song=0\r\nauto_play=1\r\n";
        folder.writeFile(QStringLiteral("lirra.ini"), settings);

        QProcess process;
        process.setProcessEnvironment(WithoutSessionBus());
        process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        process.start(program, {});
        ASSERT_TRUE(process.waitForStarted(10000));
        QDeadlineTimer ready(30000);
        while (!CatchesTerminate(process.processId()) && !ready.hasExpired() && process.state() == QProcess::Running)
            process.waitForFinished(20);  // returns early only if the program ended
        ASSERT_TRUE(CatchesTerminate(process.processId())) << "no handler for the signals";
        ASSERT_EQ(::kill(static_cast<pid_t>(process.processId()), signal), 0);
        if (!process.waitForFinished(20000)) {
            process.kill();
            process.waitForFinished();
            FAIL() << "the program did not end on the signal";
        }
        EXPECT_EQ(process.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(process.exitCode(), 0);

        QFile ini(folder.iniPath());
        ASSERT_TRUE(ini.open(QIODevice::ReadOnly));
        EXPECT_NE(ini.readAll(), settings);
        QFile saved(playlist);
        ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
        EXPECT_EQ(saved.readAll().count(song), 1);
    }
}

}  // namespace
}  // namespace lirra::test
