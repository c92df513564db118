// End to end: the engine module of this build decodes generated WAV files and
// plays them on SDL's dummy driver, while the real monitor worker follows.
#include <gtest/gtest.h>
#include <QFile>

#include "tests/support/window_fixture.h"

namespace lirra::test {
namespace {

// Each test gets a fresh fixture on the real engine, and SetUp skips the test when the engine
// library is missing from the program folder, so builds without it still pass.
class RealEngine : public ::testing::Test {
protected:
    void SetUp() override {
        if (!QFile::exists(fx.folder.file(QStringLiteral("libbass.so"))))
            GTEST_SKIP() << "the engine module was not built";
    }
    // Converts the channel's byte position with the engine's own conversion, so the value is
    // measured in the whole file, not the segment: once a segment starting at 9 tenths plays, it
    // reads about 0.9 s.
    double PositionSeconds() {
        TForm1& f = fx.form();
        return f.Audio.BASS_ChannelBytes2Seconds(f.Playback.Channel, f.Audio.BASS_ChannelGetPosition(f.Playback.Channel, BASS_POS_BYTE));
    }
    WindowFixture fx{Engine::Real};
};

TEST_F(RealEngine, PlaylistPlaysThroughAndStopsAtItsEnd) {
    QStringList lines = {QStringLiteral("#EXTM3U")};
    for (const char* name : {"1.wav", "2.wav", "3.wav"}) lines.append(fx.AddTrack(QLatin1String(name), 0.6));
    fx.WritePlaylist(QStringLiteral("three.m3u8"), lines);
    TForm1& f = fx.Restart();  // auto play
    ASSERT_TRUE(f.Playback.Playing);
    // Seeded with the entry auto play started, the list gains an entry only while playing and only
    // when it differs from the last one, so each track counts once and the final stop adds
    // nothing.
    QList<int> played = {f.Order.CurrentEntry};
    ASSERT_TRUE(fx.PumpUntil(
        [&] {
            if (f.Playback.Playing && played.last() != f.Order.CurrentEntry) played.append(f.Order.CurrentEntry);
            return !f.Playback.Playing;
        },
        10000));
    EXPECT_EQ(played, (QList<int>{0, 1, 2}));
    EXPECT_EQ(f.Order.SelectedEntry, 0);
    EXPECT_EQ(f.lbTitle.Text, QStringLiteral("lirra"));
    EXPECT_TRUE(fx.messages.isEmpty());
    // Durations learned while playing were saved with the playlist.
    fx.Close();
    QFile saved(fx.folder.playlistDir() + QStringLiteral("three.m3u8"));
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    EXPECT_EQ(saved.readAll().count("#EXTINF:0,"), 3);
}

TEST_F(RealEngine, AnActiveWindowAsksForTheShortDeviceBufferAndAnInactiveOneForTheLongOne) {
    TForm1& f = fx.StartAndActivate();
    EXPECT_EQ(f.Audio.BASS_GetConfig(BASS_CONFIG_DEV_BUFFER), 100u);
    f.FormDeactivate();
    EXPECT_EQ(f.Audio.BASS_GetConfig(BASS_CONFIG_DEV_BUFFER), 200u);
    f.FormActivate();
    EXPECT_EQ(f.Audio.BASS_GetConfig(BASS_CONFIG_DEV_BUFFER), 100u);
}

// Both entries share one 2 s file with bounds in tenths, 0 to 8 and 8 to 20, and sort=0 keeps that
// order. The second starts one tenth past its start, at offset 9, so the bar spans 20 − 9 = 11,
// and it plays on to the file's end, where playback stops.
TEST_F(RealEngine, SegmentEndsAtItsEndTimeWhileTheStreamGoesOn) {
    const QString live = fx.AddTrack(QStringLiteral("live.wav"), 2.0);
    fx.WritePlaylist(QStringLiteral("live.m3u8"),
                     {QStringLiteral("#EXTM3U"), QStringLiteral("#EXTINF:0,0101 Band - One"), live + QStringLiteral("|0|8"),
                      QStringLiteral("#EXTINF:0,0102 Band - Two"), live + QStringLiteral("|8|20")});
    fx.WriteSettings({QStringLiteral("sort=0")});
    TForm1& f = fx.Restart();
    ASSERT_TRUE(f.Playback.Playing);
    EXPECT_EQ(f.TrackBar1.Max, 8);
    ASSERT_TRUE(fx.PumpUntil([&] { return f.Playback.Playing && f.Order.CurrentEntry == 1; }, 5000));
    EXPECT_EQ(f.Playback.StartOffset, 9);
    EXPECT_GE(PositionSeconds(), 0.85);
    EXPECT_EQ(f.TrackBar1.Max, 20 - 9);
    ASSERT_TRUE(fx.PumpUntil([&] { return !f.Playback.Playing; }, 5000));
}

// Bar values are tenths, so SetValue(30) seeks to 3.0 s. Waiting for the bar to pass 31 shows it
// follows the resumed stream; the user pick on the playing row then restarts the entry from its
// start.
TEST_F(RealEngine, SeekPauseResumeAndRestart) {
    const QString a = fx.AddTrack(QStringLiteral("a.wav"), 6.0);
    fx.WritePlaylist(QStringLiteral("a.m3u8"), {a});
    TForm1& f = fx.Restart();
    ASSERT_TRUE(f.Playback.Playing);
    ASSERT_TRUE(fx.PumpUntil([&] { return PositionSeconds() >= 0.3; }));
    // The engine holds a paused position exactly (its own tests show it);
    // here the button pauses the stream.
    f.btnPlay.Click();
    ASSERT_EQ(f.btnPlay.Tag, 1);
    EXPECT_EQ(f.Audio.BASS_ChannelIsActive(f.Playback.Channel), static_cast<BASS_DWORD>(BASS_ACTIVE_PAUSED));

    f.TrackBar1.SetValue(30);  // seeking while paused resumes
    EXPECT_EQ(f.btnPlay.Tag, 0);
    ASSERT_TRUE(fx.PumpUntil([&] { return PositionSeconds() >= 3.0; }));
    EXPECT_LT(PositionSeconds(), 4.0);

    ASSERT_TRUE(fx.PumpUntil([&] { return f.TrackBar1.Value() >= 31; }, 3000));
    f.Gesture.UserPick = true;
    f.MListChange();  // a tap on the playing row
    EXPECT_LT(PositionSeconds(), 1.0);
    EXPECT_TRUE(f.Playback.Playing);
}

// Random order over three playlists of four 5 s tracks, each in its own subfolder. One Next leaves
// slot 1 of the track queue and a list queue of one item per playlist, and the restart must
// restore those, the list and entry, and a position near the 2.6 s reached before Close.
TEST_F(RealEngine, ClosingAndStartingAgainResumesEntryPositionAndCycle) {
    for (const char* list : {"x", "y", "z"}) {
        QStringList lines = {QStringLiteral("#EXTM3U")};
        for (int i = 0; i < 4; ++i)
            lines.append(fx.AddTrack(QLatin1String(list) + u'/' + QString::number(i) + QStringLiteral(".wav"), 5.0));
        fx.WritePlaylist(QLatin1String(list) + QStringLiteral(".m3u8"), lines);
    }
    fx.WriteSettings({QStringLiteral("random=1")});
    TForm1& f = fx.Restart();
    ASSERT_TRUE(f.Playback.Playing);
    f.btnNext.Click();
    f.TrackBar1.SetValue(25);
    const int entry = f.Order.CurrentEntry;
    const int list = f.Lists.SelectedPlaylist;
    const QList<qint32> tracks = f.Order.TrackQueue;
    const int slot = f.Order.TrackQueuePos;
    const QList<qint32> lists = f.Order.ListQueue;
    ASSERT_EQ(slot, 1);
    ASSERT_EQ(lists.size(), 3);
    ASSERT_TRUE(fx.PumpUntil([&] { return PositionSeconds() >= 2.6; }));
    fx.Close();

    TForm1& again = fx.Restart();
    ASSERT_TRUE(again.Playback.Playing);
    EXPECT_EQ(again.Lists.SelectedPlaylist, list);
    EXPECT_EQ(again.Order.CurrentEntry, entry);
    EXPECT_EQ(again.Order.TrackQueue, tracks);
    EXPECT_EQ(again.Order.TrackQueuePos, slot);
    EXPECT_EQ(again.Order.ListQueue, lists);
    EXPECT_GE(PositionSeconds(), 2.4);
    EXPECT_LT(PositionSeconds(), 3.5);
}

// Rows keep the written order and nothing starts on its own (auto_play=0, sort=0). Rows 0 and 1,
// an empty WAV and bytes that are not audio, must each fail with exactly one message and no
// channel; row 2 is a generated WAV cut to its first 3000 bytes.
TEST_F(RealEngine, DamagedAndVanishingFilesAreReportedOrSkipped) {
    const QString empty = fx.folder.writeFile(QStringLiteral("music/empty.wav"), QByteArray());
    QByteArray noise(20000, '\0');
    // A fixed formula, so each run writes the same bytes.
    for (int i = 0; i < noise.size(); ++i) noise[i] = static_cast<char>((i * 7919 + 13) % 251);
    const QString random = fx.folder.writeFile(QStringLiteral("music/random.mp3"), noise);
    const QString truncated =
        fx.folder.writeFile(QStringLiteral("music/truncated.wav"), MakeWav(2.0, 8000, 1).left(3000));
    const QString first = fx.AddTrack(QStringLiteral("first.wav"), 0.8);
    const QString second = fx.AddTrack(QStringLiteral("second.wav"), 0.8);
    fx.WritePlaylist(QStringLiteral("odd.m3u8"), {empty, random, truncated, first, second});
    fx.WriteSettings({QStringLiteral("auto_play=0"), QStringLiteral("sort=0")});
    TForm1& f = fx.Restart();
    ASSERT_EQ(f.MList.Count(), 5);

    // Cleared per row so the expected list holds only that row's message.
    for (int row : {0, 1}) {
        fx.messages.clear();
        f.Order.SelectedEntry = row;
        f.PlaySelected();
        EXPECT_FALSE(f.Playback.Playing) << row;
        EXPECT_EQ(fx.messages, QStringList{QStringLiteral("Invalid or unsupported stream file.")}) << row;
        EXPECT_EQ(f.Playback.Channel, 0u);
    }
    // A truncated file plays what it has, then the next entry follows.
    fx.messages.clear();
    f.Order.SelectedEntry = 2;
    f.PlaySelected();
    ASSERT_TRUE(f.Playback.Playing);
    EXPECT_TRUE(fx.messages.isEmpty());
    ASSERT_TRUE(fx.PumpUntil([&] { return f.Playback.Playing && f.Order.CurrentEntry == 3; }, 5000));
    // A file deleted while it plays: its stream ends and the next one starts.
    f.Order.SelectedEntry = 3;
    f.PlaySelected();
    ASSERT_TRUE(f.Playback.Playing);
    ASSERT_TRUE(QFile::remove(first));
    ASSERT_TRUE(fx.PumpUntil([&] { return f.Playback.Playing && f.Order.CurrentEntry == 4; }, 5000));
    ASSERT_TRUE(fx.PumpUntil([&] { return !f.Playback.Playing; }, 5000));
}

}  // namespace
}  // namespace lirra::test
