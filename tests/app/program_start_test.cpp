// The installed program as a user starts it: a real process in a program
// folder with the engine beside it, a settings file and a playlist.
#include <gtest/gtest.h>

#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>

#include "tests/support/temp_folders.h"
#include "ui/qt/main_window_view.h"

namespace lirra::test {
namespace {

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
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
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

}  // namespace
}  // namespace lirra::test
