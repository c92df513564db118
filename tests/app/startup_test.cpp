// Start-up, activation and close of the window over a scripted engine.
#include <QFile>

#include <gtest/gtest.h>

#include "platform/ini_file.h"
#include "tests/support/window_fixture.h"

namespace lirra::test {
namespace {

QList<int> CheckedRows(const TForm1& form) {
    QList<int> rows;
    for (int row = 0; row < OptionRowCount; ++row) {
        if (form.Option(row)) rows.append(row);
    }
    return rows;
}

TEST(Startup, FirstRunWithEmptyLibraryShowsIdleStateAndWritesSettings) {
    WindowFixture f;
    TForm1& form = f.StartAndActivate();
    EXPECT_TRUE(f.messages.isEmpty());
    EXPECT_EQ(CheckedRows(form), (QList<int>{5, 10, 11, 13, 15}));
    EXPECT_TRUE(form.App.Started);
    EXPECT_EQ(form.lbTitle.Text, QStringLiteral("lirra"));
    EXPECT_EQ(form.btnPlay.Text, QStringLiteral("SCAN"));
    EXPECT_TRUE(form.lvBackground.Visible);
    EXPECT_FALSE(form.MList.Visible);
    EXPECT_FALSE(form.ListView1.Visible);
    EXPECT_FALSE(form.lbLRC.Visible);
    // Centred on the 1366 x 768 screen.
    EXPECT_EQ(form.Window.Left, (1366 - 360) / 2);
    EXPECT_EQ(form.Window.Top, (768 - 560) / 2);
    EXPECT_EQ(form.App.NormalBounds, (TBoundsRect{503, 104, 863, 664}));
    EXPECT_EQ(form.Scan.OpenDir, QStringLiteral("\\"));

    form.Close();
    EXPECT_TRUE(form.Closed());
    EXPECT_FALSE(form.App.AppRunning);
    QFile file(f.folder.iniPath());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_TRUE(file.read(2) == QByteArray("\xFF\xFE", 2)) << "a new settings file is UTF-16LE with BOM";
    const IniFile ini(f.folder.iniPath(), QStringLiteral("main"));
    EXPECT_EQ(ini.ReadString(QStringLiteral("sort"), {}), QStringLiteral("1"));
    EXPECT_EQ(ini.ReadString(QStringLiteral("random"), {}), QStringLiteral("0"));
    EXPECT_EQ(ini.ReadInteger(QStringLiteral("page"), -1), 1);
    EXPECT_EQ(ini.ReadInteger(QStringLiteral("pos_w"), -1), 360);
    EXPECT_EQ(ini.ReadInteger(QStringLiteral("pos_x"), -1), 503);
    // Empty lists write neither the playlist nor the track.
    EXPECT_EQ(ini.ReadString(QStringLiteral("m3u"), QStringLiteral("absent")), QStringLiteral("absent"));
    EXPECT_EQ(ini.ReadString(QStringLiteral("last_song"), QStringLiteral("absent")), QStringLiteral("absent"));
}

TEST(Startup, LanguageChoosesTheCaptions) {
    const struct {
        int language;
        bool chinese;
    } cases[] = {{1033, false}, {1028, false}, {1041, false}, {2052, true}, {4100, true}};
    for (const auto& c : cases) {
        WindowFixture f(Engine::Scripted, c.language);
        const TForm1& form = f.Start();
        EXPECT_EQ(form.App.ChineseUI, c.chinese) << c.language;
        EXPECT_EQ(form.cbExclude.Text, c.chinese ? QStringLiteral("排除") : QStringLiteral("EXCLUDE"));
        EXPECT_EQ(form.btnScan.Text, c.chinese ? QStringLiteral("扫描") : QStringLiteral("SCAN"));
        EXPECT_EQ(form.ListBox1.Row(RowSwitchPlaylist).Text,
                  c.chinese ? QStringLiteral("自动切换列表") : QStringLiteral("Auto switch playlist"));
        EXPECT_EQ(form.cbMinute.Text,
                  c.chinese ? QStringLiteral("30 分钟后关闭") : QStringLiteral("Stop after 30 minutes"));
        // The transport buttons keep their texts in both languages.
        EXPECT_EQ(form.btnPrev.Text, QStringLiteral("PREV"));
    }
}

TEST(Startup, FailedAudioStartTellsOnceClosesAtActivationAndKeepsSettings) {
    const struct {
        Engine script;
        const char16_t* message;
    } cases[] = {
        {Engine::NoModule, u"Can't run without libbass.so"},
        {Engine::NoDevice, u"Can't initialize device"},
    };
    for (const auto& c : cases) {
        WindowFixture f(c.script);
        const QByteArray userSettings = "[main]\r\nshuffle_marker=1\r\nsort=0\r\n";
        f.folder.writeFile(QStringLiteral("lirra.ini"), userSettings);
        TForm1& form = f.Start();
        EXPECT_EQ(f.messages, QStringList{QString::fromUtf16(c.message)});
        EXPECT_FALSE(form.App.AudioReady);
        form.FormShow();
        form.FormActivate();
        EXPECT_TRUE(form.Closed()) << "closes itself at its first activation";
        EXPECT_FALSE(form.App.Started);
        EXPECT_EQ(f.messages.size(), 1);
        QFile file(f.folder.iniPath());
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        EXPECT_EQ(file.readAll(), userSettings);
    }
}

TEST(Startup, UnwritableSettingsFileIsReportedOnceAndTheCloseGoesOn) {
    WindowFixture f;
    f.folder.makeDir(QStringLiteral("lirra.ini"));  // a folder where the file should be
    TForm1& form = f.StartAndActivate();
    form.Close();
    ASSERT_EQ(f.messages.size(), 1);
    EXPECT_EQ(f.messages[0], QStringLiteral("Unable to write to ") + f.folder.iniPath());
    EXPECT_TRUE(form.Closed());
    EXPECT_FALSE(form.App.Started);
}

TEST(Startup, TheClosePathRunsOnce) {
    WindowFixture f;
    TForm1& form = f.StartAndActivate();
    form.Close();
    ASSERT_TRUE(QFile::remove(f.folder.iniPath()));
    form.Close();
    EXPECT_TRUE(form.RunClosePath());
    EXPECT_FALSE(QFile::exists(f.folder.iniPath())) << "the settings were written a second time";
}

TEST(Startup, LaterActivationKeepsStateAndDeactivationClearsActive) {
    WindowFixture f;
    TForm1& form = f.StartAndActivate();
    form.FormDeactivate();
    EXPECT_FALSE(form.App.FormActive);
    form.FormActivate();
    EXPECT_TRUE(form.App.FormActive);
    EXPECT_TRUE(form.App.Started);
    EXPECT_EQ(form.btnPlay.Text, QStringLiteral("SCAN"));
}

TEST(Startup, MenuRowHeightIsTwoThirdsOfTheListRows) {
    WindowFixture f;
    const TForm1& form = f.Start();
    EXPECT_FLOAT_EQ(form.ListBox1.ItemHeight, form.ListView1.ItemHeight * 2 / 3);
    EXPECT_NE(form.Tags, nullptr);
}

TEST(Startup, FontMeasurementsRoundHalvesToEven) {
    WindowFixture f;
    const TForm1& form = f.Start();
    // The fixture measures 8 px per character and 16 px high, times the scale:
    // "Lirra" at 1.2 is 19.2 high.
    EXPECT_EQ(form.Layout.TextHeight, 19);
    EXPECT_EQ(form.Layout.LineHeight, 24);  // 23.75
    EXPECT_EQ(form.Layout.LinePad, 2);      // (24 - 19) / 2, remainder dropped
    EXPECT_EQ(form.Layout.TimeWidth, 48 + 8);
    EXPECT_EQ(form.Layout.NumberWidth, 32 + 8);
}

}  // namespace
}  // namespace lirra::test
