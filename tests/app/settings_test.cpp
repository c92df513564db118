// Reading and writing lirra.ini through real files in a temporary program folder.
#include <gtest/gtest.h>

#include "platform/ini_file.h"
#include "tests/support/window_fixture.h"

namespace lirra::test {
namespace {

// Every option and state set before the close must be read back, first by a settings-only load and
// then by a whole start-up.
TEST(Settings, EveryOptionAndStateSurvivesARestart) {
    WindowFixture f;
    const QString music = f.folder.makeDir(QStringLiteral("music"));
    f.MakePlaylist(QStringLiteral("Pop"), 1);
    f.MakePlaylist(QStringLiteral("Rock"), 5);
    {
        TForm1& form = f.Start();
        ASSERT_EQ(form.ListView1.Count(), 2);
        // Each row is set opposite to its no-file default, so an option that is not written would
        // read back as the default and fail.
        for (int row = RowByDirectory; row <= RowNotification; ++row) {
            form.ListBox1.SetRowChecked(row, !OptionRows[static_cast<size_t>(row)].CheckedWithoutFile);
        }
        form.Scan.OpenDir = music;
        form.Scan.ExcludeDirs = QStringLiteral("/a/;/b/;");
        form.cbLock.SetChecked(true);
        // The list's order follows the sort option, so the index is chosen by name to make Rock,
        // with five entries, the saved playlist.
        form.Playback.NowPlaying.ListIndex = form.ListView1.Items()[0].Text == u"Rock" ? 0 : 1;
        // Five items match Rock's length, so the saved queue stays valid for the restored
        // playlist.
        form.MList.EditItems() = TListItems(5);
        form.Order.TrackQueue = {3, 1, 4, 0, 2};
        // Slot 2 of {3,1,4,0,2} holds 4, which comes back as SelectedEntry.
        form.Order.TrackQueuePos = 2;
        form.Order.ListQueue = {1, 0};
        form.Order.ListQueuePos = 0;
        // Save position was flipped off with the other rows, so this position is not restored.
        form.Playback.ShownPosition = 1234;
        form.btnTime.ShowHint = true;
        form.tbMinute.Tag = 45;
        form.lbLRC.Tag = 1;
        form.Close();
    }
    EXPECT_TRUE(f.messages.isEmpty()) << f.messages.join(u'\n').toStdString();

    TForm1& form = f.LoadSettingsOnly();
    for (int row = RowByDirectory; row <= RowNotification; ++row) {
        EXPECT_EQ(form.Option(row), !OptionRows[static_cast<size_t>(row)].CheckedWithoutFile) << row;
    }
    EXPECT_EQ(form.Scan.OpenDir, music);
    EXPECT_EQ(form.Scan.ExcludeDirs, QStringLiteral("/a/;/b/;"));
    // The checked lock box reads back as Tag 1 after a settings-only load; the box itself is
    // checked only by the full start.
    EXPECT_EQ(form.cbLock.Tag, 1);
    EXPECT_EQ(form.Lists.PlaylistFile, f.folder.playlistDir() + QStringLiteral("Rock.m3u8"));
    EXPECT_EQ(form.Order.ListQueue, (QList<qint32>{1, 0}));
    EXPECT_EQ(form.Order.TrackQueue, (QList<qint32>{3, 1, 4, 0, 2}));
    EXPECT_EQ(form.Order.TrackQueuePos, 2);
    EXPECT_EQ(form.Order.SelectedEntry, 4);
    EXPECT_EQ(form.Playback.StartOffset, 0) << "Save position is now off";
    EXPECT_TRUE(form.btnTime.ShowHint);
    EXPECT_EQ(form.tbMinute.Tag, 45);
    EXPECT_EQ(form.lbLRC.Tag, 1);
    EXPECT_TRUE(form.lbLRC.Visible);

    // The whole start-up keeps the queue, which matches the restored playlist.
    TForm1& started = f.Start();
    EXPECT_EQ(started.MList.Count(), 5);
    EXPECT_EQ(started.Order.TrackQueue, (QList<qint32>{3, 1, 4, 0, 2}));
    EXPECT_TRUE(started.cbLock.IsChecked());
}

// With default settings Save position is on, so the shown position comes back as the start offset.
TEST(Settings, PositionIsRestoredWhenSavePositionIsOn) {
    WindowFixture f;
    {
        TForm1& form = f.StartAndActivate();
        form.Playback.ShownPosition = 777;
        form.Close();
    }
    EXPECT_EQ(f.Start().Playback.StartOffset, 777);
}

TEST(Settings, WindowRectangleAndStateSurviveARestart) {
    WindowFixture f;
    {
        TForm1& form = f.StartAndActivate();
        form.SetClientSize(500, 600);
        form.Window.Left = 10;
        form.Window.Top = 20;
        form.Close();
    }
    TForm1& form = f.Start();
    EXPECT_FALSE(form.App.CenterWindow);
    EXPECT_EQ(form.Window.ClientRect(), QRect(10, 20, 500, 600));
    // NormalBounds holds edges, not a size: 10 + 500 = 510 and 20 + 600 = 620.
    EXPECT_EQ(form.App.NormalBounds, (TBoundsRect{10, 20, 510, 620}));
    EXPECT_FLOAT_EQ(form.MList.Bounds.Width, 500);  // laid out for the restored size
    EXPECT_EQ(form.Window.State, TWindowState::Normal);

    // While maximised the rectangle is not written, so the Left of 10 from the earlier close
    // survives.
    form.Window.State = TWindowState::Maximized;
    form.Window.Left = 99;  // not written while maximised
    form.Close();
    TForm1& next = f.Start();
    EXPECT_EQ(next.Window.State, TWindowState::Maximized);
    EXPECT_EQ(next.Window.Left, 10);
}

// A close in full screen or surface mode keeps pos_x and pos_w from the file (40 and 400) instead
// of writing the 1366-wide client area.
TEST(Settings, FullScreenOrSurfaceModeAtCloseKeepsThePreviousRectangle) {
    for (int row : {RowFullScreen, RowSurfaceMode}) {
        WindowFixture f;
        f.WriteSettings({QStringLiteral("pos_x=40"), QStringLiteral("pos_y=50"),
                         QStringLiteral("pos_w=400"), QStringLiteral("pos_h=500")});
        TForm1& form = f.StartAndActivate();
        form.ListBox1.SetRowChecked(row, true);
        form.Window.FullScreen = row == RowFullScreen;
        form.SetClientSize(1366, 728);
        form.Close();
        const IniFile ini(f.folder.iniPath(), QStringLiteral("main"));
        EXPECT_EQ(ini.ReadInteger(QStringLiteral("pos_x"), 0), 40) << row;
        EXPECT_EQ(ini.ReadInteger(QStringLiteral("pos_w"), 0), 400) << row;
    }
}

// With random on, last_song is a slot in play_queue: "4" gives slot 4, entry 6; "8" is past the
// end, so there is no slot and the last entry, 6, is selected; a slot holding -3 selects nothing.
// With random off, last_song is the entry itself.
TEST(Settings, TrackQueueCasesOfLastSong) {
    const struct {
        bool random;
        const char* lastSong;
        const char* playQueue;  // null: key absent
        int queuePos;
        int selected;
    } cases[] = {
        {true, "4", "9,3,12,0,6", 4, 6},
        {true, "8", "9,3,12,0,6", -1, 6},  // past the end: the last queued entry
        {true, "2", nullptr, -1, 0},
        {true, "1", "5,-3", -1, -1},       // a negative entry selects nothing
        {true, "-1", "9,3", -1, -1},
        {false, "4", "9,3,12,0,6", -1, 4},
        {false, "x", nullptr, -1, -1},
    };
    for (const auto& c : cases) {
        WindowFixture f;
        f.MakePlaylist(QStringLiteral("a"), 0);
        QStringList lines{QStringLiteral("m3u=a.m3u8"),
                          QStringLiteral("random=") + (c.random ? u'1' : u'0'),
                          QStringLiteral("last_song=") + QLatin1String(c.lastSong)};
        if (c.playQueue != nullptr) lines << QStringLiteral("play_queue=") + QLatin1String(c.playQueue);
        f.WriteSettings(lines);
        const TForm1& form = f.LoadSettingsOnly();
        EXPECT_EQ(form.Order.TrackQueuePos, c.queuePos) << c.lastSong << " " << (c.playQueue ? c.playQueue : "-");
        EXPECT_EQ(form.Order.SelectedEntry, c.selected) << c.lastSong << " " << (c.playQueue ? c.playQueue : "-");
    }
}

// A missing playlist file clears the playlist, both queues and the selection, but options such as
// random are still read.
TEST(Settings, QueuesAndLastSongNeedAnExistingPlaylist) {
    WindowFixture f;
    f.WriteSettings({QStringLiteral("m3u=gone.m3u8"), QStringLiteral("random=1"),
                     QStringLiteral("last_song=1"), QStringLiteral("play_queue=4,5"),
                     QStringLiteral("list_queue=1,0")});
    const TForm1& form = f.LoadSettingsOnly();
    EXPECT_TRUE(form.Lists.PlaylistFile.isEmpty());
    EXPECT_TRUE(form.Order.TrackQueue.isEmpty());
    EXPECT_TRUE(form.Order.ListQueue.isEmpty());
    EXPECT_EQ(form.Order.SelectedEntry, -1);
    EXPECT_TRUE(form.Option(RowRandom));
}

// lock_dir "1|..." checks the listed rows and "0,..." checks none; "x" and row 40 (past the ten
// rows) are skipped.
TEST(Settings, FolderLockRestoresCheckedRows) {
    const struct {
        const char* value;
        bool locked;
        QList<int> checked;
    } cases[] = {
        {"1|2,7", true, {2, 7}},
        {"0,2,7", false, {}},
        {"1", true, {}},
        {"1|2,x,40", true, {2}},  // rows past the list are skipped
    };
    for (const auto& c : cases) {
        WindowFixture f;
        // The folder list shows the folder itself, then its nine subfolders.
        const QString music = f.folder.makeDir(QStringLiteral("music"));
        for (int i = 1; i <= 9; ++i) f.folder.makeDir(QStringLiteral("music/d%1").arg(i));
        f.WriteSettings({QStringLiteral("open_dir=") + music, QStringLiteral("lock_dir=") + QLatin1String(c.value)});
        const TForm1& form = f.Start();
        ASSERT_EQ(form.lvFolder.Count(), 10);
        EXPECT_EQ(form.cbLock.IsChecked(), c.locked) << c.value;
        QList<int> checked;
        for (int row = 0; row < form.lvFolder.Count(); ++row) {
            if (form.lvFolder.Items()[row].Checked) checked.append(row);
        }
        EXPECT_EQ(checked, c.checked) << c.value;
        // Once the rows are restored, the lock box's string and number are left empty and zero.
        EXPECT_TRUE(form.cbLock.TagString.isEmpty());
        EXPECT_EQ(form.cbLock.Tag, 0);
    }
}

// Row 0 is checked but not written, as FormatLockDir leaves out row 0, so rows 0, 3 and 8 give
// "1|3,8".
TEST(Settings, LockedRowsAreWrittenBack) {
    WindowFixture f;
    TForm1& form = f.StartAndActivate();
    form.lvFolder.EditItems() = TListItems(9);
    form.lvFolder.EditItems()[0].Checked = true;
    form.lvFolder.EditItems()[3].Checked = true;
    form.lvFolder.EditItems()[8].Checked = true;
    form.cbLock.SetChecked(true);
    form.Close();
    const IniFile ini(f.folder.iniPath(), QStringLiteral("main"));
    EXPECT_EQ(ini.ReadString(QStringLiteral("lock_dir"), {}), QStringLiteral("1|3,8"));
}

// A width of 2000 is clamped to 1366. A window at x = -200 and 360 wide still reaches x = 160, so
// it is kept. One at -360 ends at 0, and, like a zero or negative size, it gets the default 360 by
// 560 and is centred: 503 is (1366 - 360) / 2.
TEST(Settings, PlacementIsClampedToTheWorkAreaAndAppliedOnlyWhenOnScreen) {
    const struct {
        QStringList lines;
        QRect expected;  // left, top, client width, client height
        bool centred;
    } cases[] = {
        {{QStringLiteral("pos_w=2000"), QStringLiteral("pos_h=500"), QStringLiteral("pos_x=0"),
          QStringLiteral("pos_y=0")},
         QRect(0, 0, 1366, 500), false},
        {{QStringLiteral("pos_x=-200"), QStringLiteral("pos_y=10")}, QRect(-200, 10, 360, 560), false},
        {{QStringLiteral("pos_x=-360"), QStringLiteral("pos_y=10")}, QRect(503, 104, 360, 560), true},
        {{QStringLiteral("pos_w=0"), QStringLiteral("pos_h=-5")}, QRect(503, 104, 360, 560), true},
    };
    for (const auto& c : cases) {
        WindowFixture f;
        f.WriteSettings(c.lines);
        const TForm1& form = f.Start();
        EXPECT_EQ(form.Window.ClientRect(), c.expected) << c.lines.join(u' ').toStdString();
        EXPECT_EQ(form.App.CenterWindow, c.centred);
        EXPECT_EQ(form.App.NormalBounds.Width(), c.expected.width());
    }
}

// page=2 opens on the lyrics with no title shown; page=0 opens on the playlist list with physical
// delete disabled.
TEST(Settings, StartPage) {
    WindowFixture f;
    f.WriteSettings({QStringLiteral("page=2")});
    {
        const TForm1& form = f.Start();
        EXPECT_TRUE(form.lbTitle.Text.isEmpty());
        EXPECT_EQ(form.lbLRC.Tag, 1);
        EXPECT_TRUE(form.lbLRC.Visible);
        EXPECT_FALSE(form.lvBackground.Visible);
        EXPECT_FALSE(form.MList.Visible);
    }
    f.WriteSettings({QStringLiteral("page=0")});
    const TForm1& form = f.Start();
    EXPECT_TRUE(form.ListView1.Visible);
    EXPECT_FALSE(form.MList.Visible);
    EXPECT_FALSE(form.cbPhysDel.Enabled);
}

// window_state 1, 2 and 7 map to normal, maximised and minimised, but full_screen=1 forces normal.
TEST(Settings, WindowStateIsRestoredOnlyOutsideFullScreenAndSurfaceMode) {
    const struct {
        const char* state;
        const char* fullScreen;
        TWindowState expected;
    } cases[] = {
        {"1", "0", TWindowState::Normal},
        {"2", "0", TWindowState::Maximized},
        {"7", "0", TWindowState::Minimized},
        {"2", "1", TWindowState::Normal},
    };
    for (const auto& c : cases) {
        WindowFixture f;
        f.WriteSettings({QStringLiteral("window_state=") + QLatin1String(c.state),
                         QStringLiteral("full_screen=") + QLatin1String(c.fullScreen)});
        EXPECT_EQ(f.Start().Window.State, c.expected) << c.state << c.fullScreen;
    }
}

// Minutes are clamped to 1..360, and a value that does not parse gives the default of 30.
TEST(Settings, StopTimerMinutesStayInTheSlidersRange) {
    const struct {
        const char* value;
        int minutes;
    } cases[] = {{"45", 45}, {"0", 1}, {"-5", 1}, {"100000", 360}, {"abc", 30}};
    for (const auto& c : cases) {
        WindowFixture f;
        f.WriteSettings({QStringLiteral("autostop_minutes=") + QLatin1String(c.value)});
        EXPECT_EQ(f.LoadSettingsOnly().tbMinute.Tag, c.minutes) << c.value;
    }
}

// The close rewrites only the keys it writes: a missing playlist's name, last_song and an unknown
// key keep the file's text.
TEST(Settings, KeysThatAreNotWrittenKeepTheirValues) {
    WindowFixture f;
    f.WriteSettings({QStringLiteral("m3u=kept.m3u8"), QStringLiteral("last_song=3"),
                     QStringLiteral("list_queue=1,2"), QStringLiteral("comment=mine")});
    f.Start().Close();
    const IniFile ini(f.folder.iniPath(), QStringLiteral("main"));
    EXPECT_EQ(ini.ReadString(QStringLiteral("m3u"), {}), QStringLiteral("kept.m3u8"));
    EXPECT_EQ(ini.ReadString(QStringLiteral("last_song"), {}), QStringLiteral("3"));
    EXPECT_EQ(ini.ReadString(QStringLiteral("comment"), {}), QStringLiteral("mine"));
    // Without a playlist queue the key goes.
    EXPECT_EQ(ini.ReadString(QStringLiteral("list_queue"), QStringLiteral("absent")), QStringLiteral("absent"));
}

}  // namespace
}  // namespace lirra::test
