// Which entry plays next, on a real window model with the scripted engine.
// The end of a track is the monitor's step, run here directly.
#include <gtest/gtest.h>

#include "tests/support/window_fixture.h"

namespace lirra::test {
namespace {

class PlayOrder : public ::testing::Test {
protected:
    // Playlists "a", "b", ... of `tracks` entries each; auto play off and the
    // given options ("repeat=1", ...). Playlist "a" is loaded.
    TForm1& Start(int playlists, int tracks, QStringList settings = {}) {
        // The m3u setting names the playlist that is loaded at start, so playlist "a" is the one
        // shown after Restart.
        settings << QStringLiteral("auto_play=0") << QStringLiteral("m3u=a.m3u8");
        fx.WriteSettings(settings);
        for (int p = 0; p < playlists; ++p) {
            // Playlists are named by letter in order: playlist 0 is "a", playlist 1 is "b", and so
            // on.
            const QString name(QChar(u'a' + p));
            QStringList lines = {QStringLiteral("#EXTM3U")};
            for (int t = 0; t < tracks; ++t)
                lines.append(fx.AddTrack(name + u'/' + QString::number(t) + QStringLiteral(".mp3"), 100));
            fx.WritePlaylist(name + QStringLiteral(".m3u8"), lines);
        }
        // Restart builds the form anew from the settings and playlist files written above, and
        // returns it.
        return fx.Restart();
    }
    // A failed ASSERT here returns from Play only. The calling test goes on with its next check.
    void Play(int row) {
        fx.form().Order.SelectedEntry = row;
        fx.form().PlaySelected();
        ASSERT_TRUE(fx.form().Playback.Playing);
    }
    // The track list's entry `row` is "<playlist>/<row>.mp3".
    QString Playing() {
        const TForm1& f = fx.form();
        if (!f.Playback.Playing) return QStringLiteral("stopped");
        // Detail holds the entry's path. For ".../a/1.mp3", the next-to-last section gives "a" and
        // the last one cut at its dot gives "1", so Playing() returns "a/1".
        const QString d = f.Playback.NowPlaying.Detail;
        return d.section(u'/', -2, -2) + u'/' + d.section(u'/', -1).section(u'.', 0, 0);
    }
    WindowFixture fx;
};

// Playing from row 1, the first end moves to row 2. The second end is past the last row, so it
// stops: selection and current entry go back to row 0, the title shows "lirra" again, and no track
// stays active.
TEST_F(PlayOrder, EndOfTheListStopsWithoutRepeatAndWrapsWithIt) {
    TForm1& f = Start(1, 3);
    Play(1);
    f.TrackEnded();
    EXPECT_EQ(Playing(), QStringLiteral("a/2"));
    f.TrackEnded();
    EXPECT_EQ(Playing(), QStringLiteral("stopped"));
    EXPECT_EQ(f.Order.SelectedEntry, 0);
    EXPECT_EQ(f.Order.CurrentEntry, 0);
    EXPECT_EQ(f.lbTitle.Text, QStringLiteral("lirra"));
    EXPECT_FALSE(f.Playback.TrackActive);

    // Repeat is turned on by checking its row in the options list, with no restart. The end of row
    // 2 then wraps to row 0.
    f.ListBox1.SetRowChecked(RowRepeat, true);
    Play(2);
    f.TrackEnded();
    EXPECT_EQ(Playing(), QStringLiteral("a/0"));
}

// With single_track on, the end of an entry stops playback and leaves the selection on that entry.
// With Repeat also on, the end plays the same entry again.
TEST_F(PlayOrder, SingleTrackStopsOrRepeatsTheEntry) {
    TForm1& f = Start(1, 3, {QStringLiteral("single_track=1")});
    Play(1);
    f.TrackEnded();
    EXPECT_EQ(Playing(), QStringLiteral("stopped"));
    EXPECT_EQ(f.Order.SelectedEntry, 1);

    f.ListBox1.SetRowChecked(RowRepeat, true);
    Play(1);
    f.TrackEnded();
    EXPECT_EQ(Playing(), QStringLiteral("a/1"));
    // "Next" ignores both options.
    f.btnNext.Click();
    EXPECT_EQ(Playing(), QStringLiteral("a/2"));
    f.btnNext.Click();
    EXPECT_EQ(Playing(), QStringLiteral("a/0"));
}

// Two playlists of two entries with repeat and auto switch. The end of a/1 goes to b/0 and selects
// playlist 1. The two ends after that play b/1 and then wrap back to a/0.
TEST_F(PlayOrder, AutoSwitchContinuesWithTheNextPlaylist) {
    TForm1& f = Start(2, 2, {QStringLiteral("repeat=1"), QStringLiteral("switch_playlist=1")});
    Play(1);
    f.TrackEnded();
    EXPECT_EQ(Playing(), QStringLiteral("b/0"));
    EXPECT_EQ(f.Lists.SelectedPlaylist, 1);
    EXPECT_EQ(f.Playback.NowPlaying.ListIndex, 1);
    f.TrackEnded();
    f.TrackEnded();
    EXPECT_EQ(Playing(), QStringLiteral("a/0"));
}

// With random on, the playlists are visited in the order of ListQueue, whose first slot is the
// loaded playlist. Each playlist has one track, so every track end moves to the next slot.
TEST_F(PlayOrder, AutoSwitchFollowsThePlaylistQueue) {
    TForm1& f = Start(4, 1,
                      {QStringLiteral("repeat=1"), QStringLiteral("switch_playlist=1"), QStringLiteral("random=1")});
    ASSERT_EQ(f.Order.ListQueue.size(), 4);
    ASSERT_EQ(f.Order.ListQueuePos, 0);
    ASSERT_EQ(f.Order.ListQueue.at(0), f.Lists.SelectedPlaylist);
    // A copy of the queue, so the checks below compare against the order as it stood before
    // playback began.
    const QList<qint32> queue = f.Order.ListQueue;
    Play(0);
    for (int slot = 1; slot < 4; ++slot) {
        f.TrackEnded();
        EXPECT_EQ(f.Lists.SelectedPlaylist, queue.at(slot));
        EXPECT_EQ(f.Order.ListQueuePos, slot);
        EXPECT_TRUE(f.Playback.Playing);
    }
    // A used-up cycle is replaced by one that does not start where it ended.
    const int last = f.Lists.SelectedPlaylist;
    f.TrackEnded();
    EXPECT_NE(f.Lists.SelectedPlaylist, last);
    EXPECT_EQ(f.Order.ListQueuePos, 0);
}

// With stop at the playlist's end, the end of row 1 still plays row 2. Only the end of the last
// row closes the window.
TEST_F(PlayOrder, StopAtPlaylistEndClosesTheWindow) {
    {
        TForm1& f = Start(1, 3);
        f.cbPlaylistEnd.SetChecked(true);
        Play(1);
        f.TrackEnded();
        EXPECT_FALSE(f.Closed());
        f.TrackEnded();
        EXPECT_TRUE(f.Closed());
        EXPECT_EQ(f.Order.CurrentEntry, 0) << "the settings point at the entry that follows";
    }
    // The second half restarts on the same files, sets single track and stop at the end, and
    // expects the end of one entry to close the window.
    fx.Close();
    TForm1& f = fx.Restart();
    f.ListBox1.SetRowChecked(RowSingleTrack, true);
    f.cbPlaylistEnd.SetChecked(true);
    Play(0);
    f.TrackEnded();
    EXPECT_TRUE(f.Closed());
}

// Tapping playlist "b" shows its entries but leaves a/2 playing. NowPlaying then has no item,
// since the playing entry is not in the shown list. The next track end continues with b/0, the
// first entry of the shown playlist.
TEST_F(PlayOrder, PickingAnotherPlaylistWhilePlayingContinuesThere) {
    TForm1& f = Start(2, 3);
    Play(2);
    fx.Tap(f.ListView1, 1);
    EXPECT_EQ(Playing(), QStringLiteral("a/2"));
    EXPECT_FALSE(f.Playback.NowPlaying.Item.has_value());
    EXPECT_EQ(f.MList.Items().at(0).Detail.section(u'/', -2, -2), QStringLiteral("b"));
    f.TrackEnded();
    EXPECT_EQ(Playing(), QStringLiteral("b/0"));
    EXPECT_EQ(f.Playback.NowPlaying.ListIndex, 1);
    EXPECT_TRUE(f.Playback.NowPlaying.Item.has_value());
}

// Five entries, shuffled and repeated, over six cycles. Within a cycle the five plays cover all
// five entries. The end that starts the next cycle resets the queue position to 0 and never picks
// the entry that just ended.
TEST_F(PlayOrder, ShuffleCyclesPlayEveryEntryOnceAndNeverRestartWithTheLast) {
    TForm1& f = Start(1, 5, {QStringLiteral("random=1"), QStringLiteral("repeat=1")});
    ASSERT_EQ(f.Order.TrackQueuePos, 0);
    Play(f.Order.SelectedEntry);
    for (int cycle = 0; cycle < 6; ++cycle) {
        QSet<int> played = {f.Order.CurrentEntry};
        for (int i = 1; i < 5; ++i) {
            f.TrackEnded();
            played.insert(f.Order.CurrentEntry);
        }
        EXPECT_EQ(played.size(), 5) << cycle;
        const int last = f.Order.CurrentEntry;
        f.TrackEnded();
        EXPECT_NE(f.Order.CurrentEntry, last) << cycle;
        EXPECT_EQ(f.Order.TrackQueuePos, 0);
    }
}

// Previous at the first entry stays there, without shuffle and again at queue slot 0 with it. With
// shuffle, two Nexts then one Previous come back to the second entry at slot 1.
TEST_F(PlayOrder, PreviousStepsBackButNotBeforeTheStart) {
    TForm1& f = Start(1, 3);
    Play(0);
    f.btnPrev.Click();
    EXPECT_EQ(Playing(), QStringLiteral("a/0"));
    f.btnNext.Click();
    f.btnPrev.Click();
    EXPECT_EQ(Playing(), QStringLiteral("a/0"));
    EXPECT_EQ(f.btnPrev.Tag, 0);

    f.ListBox1.SetRowChecked(RowRandom, true);  // a queue starting at the playing entry
    f.PlayOrderOptionChanged(RowRandom);
    ASSERT_EQ(f.Order.TrackQueuePos, 0);
    f.btnPrev.Click();
    EXPECT_EQ(f.Order.TrackQueuePos, 0);
    EXPECT_EQ(Playing(), QStringLiteral("a/0"));
    f.btnNext.Click();
    const int second = f.Order.CurrentEntry;
    f.btnNext.Click();
    f.btnPrev.Click();
    EXPECT_EQ(f.Order.CurrentEntry, second);
    EXPECT_EQ(f.Order.TrackQueuePos, 1);
}

TEST_F(PlayOrder, TappingEntriesKeepsTheCycleConsistent) {
    TForm1& f = Start(1, 4, {QStringLiteral("random=1"), QStringLiteral("repeat=1")});
    // A queue in list order, so the slots and entries in the checks below are the same numbers.
    f.Order.TrackQueue = {0, 1, 2, 3};
    f.Order.TrackQueuePos = 0;
    Play(0);
    // A tap on an entry two slots ahead plays it now; the one it passed moves
    // behind the position and waits for the next cycle.
    fx.Tap(f.MList, 2);
    EXPECT_EQ(f.Order.CurrentEntry, 2);
    EXPECT_EQ(f.Order.TrackQueuePos, 2);
    f.TrackEnded();
    EXPECT_EQ(f.Order.CurrentEntry, 3);

    // Tapping the playing entry restarts it; the one that was next moves behind.
    f.Order.TrackQueue = {0, 1, 2, 3};
    f.Order.TrackQueuePos = 0;
    Play(0);
    // ShownPosition is cleared first so the seek to 40 reaches the scripted engine, which
    // Position() reads back.
    f.Playback.ShownPosition = 0;
    f.TrackBar1.SetValue(40);
    ASSERT_EQ(scripted::Position(), 40);
    // UserPick marks the following change as the user's own, which is what turns the same-row
    // change into a restart at position 0.
    f.Gesture.UserPick = true;
    f.MListChange();  // a tap on the row that is already selected
    EXPECT_EQ(scripted::Position(), 0);
    EXPECT_EQ(f.Order.CurrentEntry, 0);
    // Entry 1, which was next, now sits in slot 0 behind the playing entry, so the next end plays
    // entry 2.
    EXPECT_EQ(f.Order.TrackQueue, (QList<qint32>{1, 0, 2, 3}));
    f.TrackEnded();
    EXPECT_EQ(f.Order.CurrentEntry, 2);
}

// The position sits at the queue's last slot while Random is off. A pick then drops the queue
// position to -1 and plays in list order, so after row 1 comes row 2.
TEST_F(PlayOrder, PickAtTheLastSlotWithoutRandomFallsBackToListOrder) {
    TForm1& f = Start(1, 4, {QStringLiteral("repeat=1")});
    f.Order.TrackQueue = {3, 1, 0, 2};
    f.Order.TrackQueuePos = 3;  // kept from a cycle while Random was turned off
    Play(2);
    f.Order.SelectedEntry = 1;
    f.PlaySelected();
    EXPECT_EQ(f.Order.CurrentEntry, 1);
    EXPECT_EQ(f.Order.TrackQueuePos, -1);
    f.TrackEnded();
    EXPECT_EQ(f.Order.CurrentEntry, 2);
}

// The queue {2, 0} covers only two of four entries. After 2 and then 0 it is used up, so play
// falls back to list order from the top: entry 0 again with position -1, then entry 1.
TEST_F(PlayOrder, QueueShorterThanItsListEndsItsCycleAtItsOwnEnd) {
    TForm1& f = Start(1, 4, {QStringLiteral("repeat=1")});
    f.Order.TrackQueue = {2, 0};  // left from before entries were added
    f.Order.TrackQueuePos = 0;
    Play(2);
    f.TrackEnded();
    EXPECT_EQ(f.Order.CurrentEntry, 0);
    f.TrackEnded();  // used up: list order from the top
    EXPECT_EQ(f.Order.CurrentEntry, 0);
    EXPECT_EQ(f.Order.TrackQueuePos, -1);
    f.TrackEnded();
    EXPECT_EQ(f.Order.CurrentEntry, 1);
}

TEST_F(PlayOrder, OptionCouplings) {
    struct Case {
        const char* name;
        QStringList settings;
        int row;
        bool mark;
        bool single, repeat, autoSwitch;
    };
    const Case cases[] = {
        {"single turns auto switch off", {QStringLiteral("repeat=1"), QStringLiteral("switch_playlist=1")},
         RowSingleTrack, true, true, true, false},
        {"repeat stays on under auto switch",
         {QStringLiteral("repeat=1"), QStringLiteral("switch_playlist=1"), QStringLiteral("single_track=1")},
         RowRepeat, false, false, true, true},
        {"auto switch turns repeat on", {QStringLiteral("single_track=1")}, RowSwitchPlaylist, true, false, true,
         true},
    };
    // Each case starts a fresh window with its settings and closes it at the end, so the next
    // Start reads its own settings.
    for (const Case& c : cases) {
        TForm1& f = Start(1, 2, c.settings);
        f.ListBox1.SetRowChecked(c.row, c.mark);
        // The checked row alone is not what the test checks. PlayOrderOptionChanged is called for
        // that row, and the three options are read after it.
        f.PlayOrderOptionChanged(c.row);
        EXPECT_EQ(f.Option(RowSingleTrack), c.single) << c.name;
        EXPECT_EQ(f.Option(RowRepeat), c.repeat) << c.name;
        EXPECT_EQ(f.Option(RowSwitchPlaylist), c.autoSwitch) << c.name;
        fx.Close();
    }
}

}  // namespace
}  // namespace lirra::test
