// A window destroyed without its close path (a test ending, an error
// unwinding the program) while its workers still run: every worker ends, its
// hand-overs served, before any state it reads is gone.
#include <memory>

#include <gtest/gtest.h>

#include "tests/support/window_fixture.h"

namespace lirra::test {
namespace {

using namespace Qt::StringLiterals;

TEST(Teardown, AWindowDestroyedWhileItsMonitorReadsTheLyricsEndsTheMonitorFirst) {
    WindowFixture fx;
    const QString song = fx.AddTrack(u"song.mp3"_s, 30);
    fx.folder.writeFile(u"music/song.lrc"_s, "[00:00.50]one\n[00:01.00]two\n[00:01.50]three\n[00:02.00]four\n");
    TForm1& f = fx.StartWithPlaylist({song});
    f.Order.SelectedEntry = 0;
    f.PlaySelected();
    ASSERT_TRUE(f.Playback.Playing);
    ASSERT_FALSE(f.Lyrics.LrcTimes.isEmpty());
    scripted::SetPosition(12);
    fx.Advance(200);
    ASSERT_GE(f.Lyrics.LrcLine, 0);  // the monitor has been reading the table

    // The clock moves and the window goes at once: the monitor wakes and asks
    // for its lyric step while the window is being destroyed.
    const std::weak_ptr<MonitorShared> shared = f.Playback.Shared;
    scripted::SetPosition(16);
    fx.manualClock().Advance(100);
    fx.NewForm();
    EXPECT_TRUE(shared.expired());
}

}  // namespace
}  // namespace lirra::test
