// The stop timer on a real window model: the two boxes, the slider, the
// "Timer" row of the menu, and the countdown closing the window, driven by an
// clock that the test moves.
#include <gtest/gtest.h>

#include "playorder/stop_timer.h"
#include "tests/support/window_fixture.h"

namespace lirra::test {
namespace {

constexpr std::int64_t kMinute = 60'000;

class StopTimerTest : public ::testing::Test {
protected:
    WindowFixture fx;
    TForm1& form = fx.StartAndActivate();
    // A countdown worker looks at the clock this often.
    static constexpr int kPoll = 200;

    void OpenMenuAndTapTimerRow() {
        form.btnMenuClick();
        ASSERT_TRUE(form.ListBox1.Visible);
        form.Gesture.UserPick = true;
        form.ListBox1.SelectByUser(RowTimer);
    }
    // Checks or unchecks the Timer row with the menu open, as its check box does.
    void SetTimerRowInMenu(bool on) {
        if (!form.ListBox1.Visible) form.btnMenuClick();
        form.ListBox1.SetRowChecked(RowTimer, on);
    }
};

TEST(StopTimerText, CaptionsAndMinutesLeft) {
    EXPECT_EQ(StopAfterCaption(30, false), QStringLiteral("Stop after 30 minutes"));
    EXPECT_EQ(StopAfterCaption(7, true), QStringLiteral("7 分钟后关闭"));
    struct Case {
        int minutes;
        std::int64_t start, now;
        int left;
        bool done;
    };
    const Case cases[] = {
        {30, 0, 130'000, 28, false},              // 2 min 10 s in
        {30, 5'000, 5'000 + 10 * kMinute, 20, false},
        {1, 1'000, 1'000 + kMinute - 1, 1, false},  // one millisecond short
        {1, 1'000, 1'000 + kMinute, 0, true},
        {30, -1, 999 * kMinute, 30, false},       // no countdown
        // Far beyond any 32-bit millisecond counter: the clock is 64-bit.
        {5, 0x1'0000'0000LL, 0x1'0000'0000LL + 5 * kMinute, 0, true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(MinutesLeft(c.minutes, c.start, c.now), c.left) << c.start << " " << c.now;
        EXPECT_EQ(CountdownDone(c.minutes, c.start, c.now), c.done) << c.start << " " << c.now;
    }
}

TEST_F(StopTimerTest, TheBoxesExcludeEachOtherAndTheTimerRowFollowsThem) {
    form.cbMinute.SetChecked(true);
    EXPECT_TRUE(form.Option(RowTimer));
    EXPECT_TRUE(form.AutoStop.AutoStopArmed);
    form.cbPlaylistEnd.SetChecked(true);
    EXPECT_FALSE(form.cbMinute.IsChecked());
    EXPECT_FALSE(form.AutoStop.AutoStopArmed) << "checking the other box stops the countdown";
    EXPECT_EQ(form.AutoStop.StopTimerStart.load(), -1);
    EXPECT_TRUE(form.Option(RowTimer));
    form.cbMinute.SetChecked(true);
    EXPECT_FALSE(form.cbPlaylistEnd.IsChecked());
    form.cbMinute.SetChecked(false);
    EXPECT_FALSE(form.Option(RowTimer));
    EXPECT_FALSE(form.AutoStop.AutoStopArmed);
}

TEST_F(StopTimerTest, TheSliderSetsWholeMinutesAndTheCaption) {
    form.tbMinute.SetValue(45.7f);
    EXPECT_EQ(form.tbMinute.Tag, 45);
    EXPECT_EQ(form.cbMinute.Text, QStringLiteral("Stop after 45 minutes"));
}

TEST(StopTimerChinese, CaptionsAreChinese) {
    WindowFixture fx(Engine::Scripted, 2052);
    TForm1& form = fx.StartAndActivate();
    EXPECT_EQ(form.cbPlaylistEnd.Text, QStringLiteral("播完当前列表后关闭"));
    form.tbMinute.SetValue(12);
    EXPECT_EQ(form.cbMinute.Text, QStringLiteral("12 分钟后关闭"));
}

TEST_F(StopTimerTest, WithOneMinuteTheWindowClosesAfterSixtySeconds) {
    fx.manualClock().Set(1'000);
    form.tbMinute.SetValue(1);
    form.cbMinute.SetChecked(true);
    bool asked = false;
    form.OnCloseRequest = [&] { asked = true; };
    fx.Advance(kMinute - 1);
    EXPECT_FALSE(asked) << "closed before the minute was up";
    // The close is asked for within one poll of the minute's end.
    fx.Advance(kPoll);
    EXPECT_TRUE(asked);
    form.OnCloseRequest = nullptr;
    form.Close();
    EXPECT_FALSE(form.AutoStop.AutoStopArmed);
}

TEST_F(StopTimerTest, MovingTheSliderRestartsTheCountdownFromNow) {
    form.tbMinute.SetValue(2);
    form.cbMinute.SetChecked(true);
    fx.Advance(90'000);
    // Set to one minute 90 s in: the first countdown would be over by now.
    form.tbMinute.SetValue(1);
    fx.Advance(kMinute - 1);
    EXPECT_FALSE(form.Closed());
    fx.Advance(kPoll);
    EXPECT_TRUE(form.Closed());
}

TEST_F(StopTimerTest, UncheckingTheBoxCancelsTheCountdown) {
    form.tbMinute.SetValue(1);
    form.cbMinute.SetChecked(true);
    form.cbMinute.SetChecked(false);
    fx.Advance(10 * kMinute);
    EXPECT_FALSE(form.Closed());
    EXPECT_EQ(form.AutoStop.Countdowns->Running(), 0);
}

TEST_F(StopTimerTest, ClosingTheWindowEndsTheCountdownWorker) {
    form.cbMinute.SetChecked(true);
    ASSERT_EQ(form.AutoStop.Countdowns->Running(), 1);
    form.Close();  // returns only once the worker has ended
    EXPECT_TRUE(form.Closed());
    EXPECT_EQ(form.AutoStop.Countdowns->Running(), 0);
    fx.Advance(kMinute);  // nothing is left to close it again
}

TEST_F(StopTimerTest, TheTimerPageShowsTheWholeMinutesLeft) {
    form.cbMinute.SetChecked(true);  // 30 minutes
    fx.Advance(130'000);
    OpenMenuAndTapTimerRow();
    EXPECT_FALSE(form.ListBox1.Visible);
    EXPECT_TRUE(form.lbAutoStop.Visible);
    EXPECT_EQ(form.cbMinute.Text, QStringLiteral("Stop after 28 minutes"));
    EXPECT_TRUE(form.AutoStop.AutoStopArmed) << "opening the page does not touch the countdown";
}

TEST_F(StopTimerTest, CheckingTheTimerRowStartsTheMinuteCountdown) {
    form.tbMinute.SetValue(20);
    SetTimerRowInMenu(true);
    EXPECT_TRUE(form.cbMinute.IsChecked());
    EXPECT_TRUE(form.AutoStop.AutoStopArmed);
    EXPECT_TRUE(form.lbAutoStop.Visible);
    EXPECT_FALSE(form.ListBox1.Visible);
    EXPECT_EQ(form.cbMinute.Text, QStringLiteral("Stop after 20 minutes"));
}

TEST_F(StopTimerTest, CheckingTheTimerRowKeepsPlaylistEndMode) {
    form.cbPlaylistEnd.SetChecked(true);
    form.ListBox1.SetRowChecked(RowTimer, false);  // menu hidden: not handled
    SetTimerRowInMenu(true);
    EXPECT_TRUE(form.cbPlaylistEnd.IsChecked());
    EXPECT_FALSE(form.cbMinute.IsChecked());
    EXPECT_FALSE(form.AutoStop.AutoStopArmed);
}

TEST_F(StopTimerTest, UncheckingTheTimerRowClearsBothBoxesAndStillOpensThePage) {
    form.cbPlaylistEnd.SetChecked(true);
    SetTimerRowInMenu(false);
    EXPECT_FALSE(form.cbPlaylistEnd.IsChecked());
    EXPECT_FALSE(form.cbMinute.IsChecked());
    EXPECT_TRUE(form.lbAutoStop.Visible);

    form.btnMenuClick();  // leaves the timer page
    form.cbMinute.SetChecked(true);
    SetTimerRowInMenu(false);
    EXPECT_FALSE(form.cbMinute.IsChecked());
    EXPECT_FALSE(form.AutoStop.AutoStopArmed);
}

}  // namespace
}  // namespace lirra::test
