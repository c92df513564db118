// The window's side of the media controls on a real window model over the
// scripted engine: what each command does where the window's buttons would
// do something else, and exact positions.
#include <gtest/gtest.h>

#include "tests/support/window_fixture.h"

using namespace Qt::StringLiterals;

namespace lirra::test {
namespace {

TEST(MediaWindow, WithoutTracksNoCommandOpensTheFolderBrowser) {
    WindowFixture fx;
    TForm1& f = fx.StartAndActivate();
    ASSERT_EQ(f.MList.Count(), 0);
    for (MediaCommand command : {MediaCommand::PlayPause, MediaCommand::Play, MediaCommand::Next,
                                 MediaCommand::Previous, MediaCommand::Stop, MediaCommand::Pause}) {
        f.RunMediaCommand(command);
        EXPECT_FALSE(f.lvFolder.Visible) << static_cast<int>(command);
    }
    const MediaStatus status = f.MediaStatusNow();
    EXPECT_FALSE(status.CanPlay || status.CanGoNext || status.CanPause || status.CanSeek);
}

TEST(MediaWindow, LoopModesKeepTheMenusCouplings) {
    WindowFixture fx;
    fx.WriteSettings({u"switch_playlist=1"_s, u"repeat=1"_s});
    TForm1& f = fx.StartAndActivate();
    // Auto switch playlist needs Repeat: no loop is not to be had.
    f.SetMediaLoop(MediaLoop::None);
    EXPECT_TRUE(f.Option(RowRepeat));
    EXPECT_EQ(f.MediaStatusNow().Loop, MediaLoop::Playlist);
    // Single track turns Auto switch playlist off.
    f.SetMediaLoop(MediaLoop::Track);
    EXPECT_FALSE(f.Option(RowSwitchPlaylist));
    EXPECT_EQ(f.MediaStatusNow().Loop, MediaLoop::Track);
    f.SetMediaLoop(MediaLoop::None);
    EXPECT_FALSE(f.Option(RowRepeat) || f.Option(RowSingleTrack));
}

TEST(MediaWindow, PositionsAndSeeksAreExactAndPastTheEndIsTheNextTrack) {
    WindowFixture fx;
    TForm1& f = fx.StartWithPlaylist({fx.AddTrack(u"a.wav"_s, 60), fx.AddTrack(u"b.wav"_s, 60)});
    f.Order.SelectedEntry = 0;
    f.PlaySelected();
    scripted::SetPosition(125);
    EXPECT_EQ(f.MediaPositionUs(), 12'500'000);
    EXPECT_EQ(f.MediaStatusNow().Track.LengthUs, 60'000'000);

    f.MediaSeekBy(10'000'000);
    EXPECT_EQ(scripted::Position(), 225);
    // A seek to where the seek bar already shows still moves the stream.
    scripted::SetPosition(400);
    f.MediaSeekTo(f.Desktop.TrackSerial, 22'500'000);
    EXPECT_EQ(scripted::Position(), 225);
    // Another track's id is not this one's.
    f.MediaSeekTo(f.Desktop.TrackSerial + 1, 1'000'000);
    EXPECT_EQ(scripted::Position(), 225);

    f.MediaSeekBy(-30'000'000);
    EXPECT_EQ(scripted::Position(), 0);
    f.MediaSeekBy(61'000'000);
    EXPECT_EQ(f.Order.CurrentEntry, 1);
}

}  // namespace
}  // namespace lirra::test
