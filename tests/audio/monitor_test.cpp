// The playback monitor on a real window model: the scripted engine is moved
// position by position and the clock tick by tick, while the real worker
// thread follows.
#include <vector>

#include <gtest/gtest.h>

#include "audio/playback_monitor_rules.h"
#include "tests/support/window_fixture.h"

namespace lirra::test {
namespace {

TEST(MonitorRules, LyricLineOfAPosition) {
    const QList<int> times = {10, 20, 30};
    struct Case {
        int t;
        int line;
    };
    const Case cases[] = {{-5, -1}, {0, -1}, {10, -1}, {11, 0}, {20, 0}, {21, 1}, {30, 1}, {31, 2}, {9999, 2}};
    for (const Case& c : cases) EXPECT_EQ(LyricLineAt(times, c.t), c.line) << c.t;
    EXPECT_EQ(LyricLineAt({}, 50), -1);
}

TEST(MonitorRules, ScrollOffsetsShrinkToRest) {
    for (const auto& [height, expected] :
         {std::pair{30, std::vector<int>{39, 20, 0}}, std::pair{12, std::vector<int>{15, 8, 0}}}) {
        int scroll = 0;
        int shown = 2;
        std::vector<int> offsets;
        while (shown != 3) {
            StepLyricScroll(scroll, shown, 3, height);
            offsets.push_back(scroll);
            ASSERT_LT(offsets.size(), 10u);
        }
        EXPECT_EQ(offsets, expected) << height;
    }
}

class Monitor : public ::testing::Test {
protected:
    TForm1& StartPlaying(const QStringList& entries) {
        TForm1& f = fx.StartWithPlaylist(entries);
        f.Order.SelectedEntry = 0;
        f.PlaySelected();
        return f;
    }
    // The lyrics as the lyrics loader leaves them; it restarts the monitor.
    void SetLyrics(const QList<int>& times, const QStringList& texts) {
        fx.form().Lyrics.LrcTimes = times;
        fx.form().Lyrics.LrcTexts = texts;
        fx.form().PlayTimer();
    }
    QString RowAt(int t) {
        scripted::SetPosition(t);
        fx.Advance(100);
        return fx.form().MList.Items().at(0).Text;
    }
    WindowFixture fx;
};

TEST_F(Monitor, PlayingRowShowsTheCurrentLyricLine) {
    const QString a = fx.AddTrack(QStringLiteral("a.mp3"), 600);
    TForm1& f = StartPlaying({a});
    SetLyrics({10, 20, 30}, {QStringLiteral("one"), QStringLiteral("two"), QStringLiteral("three")});
    EXPECT_EQ(RowAt(5), QStringLiteral("a.mp3"));
    EXPECT_EQ(RowAt(15), QStringLiteral("one.."));
    EXPECT_EQ(RowAt(25), QStringLiteral("two.."));
    EXPECT_EQ(RowAt(35), QStringLiteral("three."));
    EXPECT_EQ(f.Lyrics.LrcLine, 2);
    // The row gets its title back when the entry stops, and the file keeps it.
    f.btnNext.Click();
    EXPECT_EQ(f.MList.Items().at(0).Text, QStringLiteral("a.mp3"));
}

TEST_F(Monitor, WaitingMarksBeforeTheFirstLine) {
    const QString a = fx.AddTrack(QStringLiteral("a.mp3"), 600);
    StartPlaying({a});
    SetLyrics({50, 80}, {QStringLiteral("first"), QStringLiteral("second")});
    EXPECT_EQ(RowAt(20), QStringLiteral("a.mp3"));
    EXPECT_EQ(RowAt(35), QStringLiteral("..."));
    EXPECT_EQ(RowAt(50), QStringLiteral("..."));
    EXPECT_EQ(RowAt(55), QStringLiteral("first.."));
}

TEST_F(Monitor, LyricsViewScrollsForwardAndJumpsBack) {
    const QString a = fx.AddTrack(QStringLiteral("a.mp3"), 600);
    TForm1& f = StartPlaying({a});
    f.MList.Visible = false;
    f.lbLRC.Visible = true;
    f.Layout.LineHeight = 30;
    SetLyrics({10, 20, 30}, {QStringLiteral("one"), QStringLiteral("two"), QStringLiteral("three")});
    const std::uint64_t paintsBefore = f.lbLRC.PaintSerial();

    // One step of the animation a tick, each with its repaint.
    scripted::SetPosition(15);
    std::vector<int> offsets;
    std::vector<std::uint64_t> paints;
    for (int tick = 0; tick < 3; ++tick) {
        fx.Advance(100);
        offsets.push_back(f.Lyrics.LrcScroll);
        paints.push_back(f.lbLRC.PaintSerial());
    }
    EXPECT_EQ(offsets, (std::vector<int>{39, 20, 0}));
    EXPECT_EQ(f.Lyrics.LrcShownLine, 0);
    EXPECT_EQ(paints, (std::vector<std::uint64_t>{paintsBefore + 1, paintsBefore + 2, paintsBefore + 3}));
    EXPECT_EQ(f.MList.Items().at(0).Text, QStringLiteral("a.mp3")) << "the row is not shown";
    // At rest: no more repaints.
    fx.Advance(300);
    EXPECT_EQ(f.lbLRC.PaintSerial(), paintsBefore + 3);

    scripted::SetPosition(25);
    fx.Advance(300);
    EXPECT_EQ(f.Lyrics.LrcShownLine, 1);
    // Backwards: the earlier line at once, without animation.
    scripted::SetPosition(5);
    fx.Advance(100);
    EXPECT_EQ(f.Lyrics.LrcLine, -1);
    EXPECT_EQ(f.Lyrics.LrcShownLine, -1);
    EXPECT_EQ(f.Lyrics.LrcScroll, 0);
}

TEST_F(Monitor, InactiveWindowKeepsTheSeekBarButFollowsThePosition) {
    const QString a = fx.AddTrack(QStringLiteral("a.mp3"), 600);
    TForm1& f = StartPlaying({a});
    f.FormDeactivate();
    scripted::SetPosition(123);
    fx.Advance(1000);  // the position is taken once a second
    EXPECT_EQ(f.Playback.ShownPosition, 123);
    EXPECT_EQ(f.TrackBar1.Value(), 0);
    f.FormActivate();
    scripted::SetPosition(140);
    fx.Advance(1000);
    EXPECT_EQ(f.TrackBar1.Value(), 140);
    EXPECT_EQ(scripted::Position(), 140) << "moving the bar did not seek";
}

TEST_F(Monitor, InactiveWindowWakesTheMonitorOnceASecondAndEveryTickNearTheEnd) {
    const QString a = fx.AddTrack(QStringLiteral("a.mp3"), 60);  // 600 tenths
    const QString b = fx.AddTrack(QStringLiteral("b.mp3"), 60);
    TForm1& f = StartPlaying({a, b});
    ASSERT_EQ(f.TrackBar1.Max, 600);
    ManualClock& clock = fx.manualClock();
    const auto nextLookIn = [&] { return clock.NextDeadline() - clock.NowMs(); };
    fx.Advance(300);
    EXPECT_EQ(nextLookIn(), 100);
    f.FormDeactivate();
    scripted::SetPosition(100);
    fx.Advance(100);
    EXPECT_EQ(nextLookIn(), 600) << "to the once-a-second update";
    fx.Advance(600);
    EXPECT_EQ(f.Playback.ShownPosition, 100);
    EXPECT_EQ(nextLookIn(), 1000);

    // Half a second before the end it looks every tick again, and the end
    // is seen at the first tick past it, as with the window active.
    scripted::SetPosition(595);
    fx.Advance(1000);
    EXPECT_EQ(f.Playback.ShownPosition, 595);
    EXPECT_EQ(nextLookIn(), 500);
    scripted::SetPosition(599);
    fx.Advance(500);
    EXPECT_EQ(nextLookIn(), 100);
    scripted::SetPosition(601);
    fx.Advance(100);
    EXPECT_EQ(f.Order.CurrentEntry, 1);

    // Back in the window: every tick.
    f.FormActivate();
    fx.Advance(1000);
    EXPECT_EQ(nextLookIn(), 100);
}

TEST_F(Monitor, PauseStopsUpdatesUntilResumed) {
    const QString a = fx.AddTrack(QStringLiteral("a.mp3"), 600);
    TForm1& f = StartPlaying({a});
    f.btnPlay.Click();
    ASSERT_EQ(f.btnPlay.Tag, 1);
    scripted::SetPosition(77);
    fx.Advance(1300);
    EXPECT_EQ(f.Playback.ShownPosition, 0);
    f.btnPlay.Click();
    fx.Advance(1000);
    EXPECT_EQ(f.Playback.ShownPosition, 77);
}

TEST_F(Monitor, EndOfFileAndEndOfSegmentStartTheNextEntry) {
    const QString a = fx.AddTrack(QStringLiteral("a.mp3"), 600);
    const QString live = fx.AddTrack(QStringLiteral("live.flac"), 900);
    TForm1& f = StartPlaying({a, live + QStringLiteral("|0|50"), live + QStringLiteral("|50|900")});
    scripted::StopStream();
    fx.Advance(100);
    EXPECT_EQ(f.Order.CurrentEntry, 1);
    EXPECT_TRUE(f.Playback.Playing);
    // The segment's stream goes on; passing the segment's end is its end.
    scripted::SetPosition(50);
    fx.Advance(300);
    EXPECT_EQ(f.Order.CurrentEntry, 1);
    scripted::SetPosition(51);
    fx.Advance(100);
    EXPECT_EQ(f.Order.CurrentEntry, 2);
    EXPECT_TRUE(f.Playback.Playing);
    EXPECT_EQ(scripted::Position(), 51);
    EXPECT_EQ(scripted::OpenStreams(), 1);
}

// Run under ThreadSanitizer too: the worker ticks while the window changes
// everything it reads, and the close ends it without a hang.
TEST_F(Monitor, TicksSafelyWhileTheUserSeeksPausesSkipsAndCloses) {
    QStringList entries;
    for (int i = 0; i < 4; ++i) entries.append(fx.AddTrack(QString::number(i) + QStringLiteral(".mp3"), 60));
    TForm1& f = StartPlaying(entries);
    SetLyrics({10, 20, 30}, {QStringLiteral("one"), QStringLiteral("two"), QStringLiteral("three")});
    for (int round = 0; round < 12; ++round) {
        scripted::SetPosition(round * 7);
        f.TrackBar1.SetValue(static_cast<float>(round * 3));
        fx.Advance(100);
        f.btnPlay.Click();
        fx.Advance(100);
        f.btnPlay.Click();
        if (round % 3 == 0) f.btnNext.Click();
        if (round % 4 == 1) f.btnPrev.Click();
        if (round % 5 == 2) scripted::StopStream();
        if (round % 2 == 0) f.FormDeactivate(); else f.FormActivate();
        fx.Advance(100);
    }
    fx.Close();
    EXPECT_EQ(scripted::OpenStreams(), 0);
}

}  // namespace
}  // namespace lirra::test
