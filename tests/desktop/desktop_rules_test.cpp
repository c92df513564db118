// The words of the track notification and the media controls' decisions.
#include <gtest/gtest.h>

#include "desktop/media_status.h"
#include "desktop/notification_text.h"

using namespace Qt::StringLiterals;

namespace lirra {
namespace {

// The cases trace the rules of the words. The title is "artist - title", or the title alone when
// the artist is empty or "_". The body is empty without an album. With an album, the year is
// wrapped in parentheses and then the track and genre follow, each separated by one space and each
// skipped when empty. So Best, 1999, 3 and Pop give "Best (1999) 3 Pop", and Best with only 03/12
// gives "Best 03/12".
TEST(TrackNotification, TitleAndBodyFollowWhatIsKnown) {
    struct Case {
        const char* name;
        QString artist, title, album, year, track, genre;
        QString wantTitle, wantBody;
    };
    const Case cases[] = {
        {"everything", u"Ann"_s, u"Song"_s, u"Best"_s, u"1999"_s, u"3"_s, u"Pop"_s, u"Ann - Song"_s,
         u"Best (1999) 3 Pop"_s},
        {"placeholder artist", u"_"_s, u"Song"_s, {}, {}, {}, {}, u"Song"_s, {}},
        {"empty artist", {}, u"Song"_s, {}, {}, {}, {}, u"Song"_s, {}},
        {"album alone", u"Ann"_s, u"Song"_s, u"Best"_s, {}, {}, {}, u"Ann - Song"_s, u"Best"_s},
        {"no album hides the rest", u"Ann"_s, u"Song"_s, {}, u"1999"_s, u"3"_s, u"Pop"_s, u"Ann - Song"_s, {}},
        {"genre without year and track", u"Ann"_s, u"Song"_s, u"Best"_s, {}, {}, u"Pop"_s, u"Ann - Song"_s,
         u"Best Pop"_s},
        {"track without year", u"Ann"_s, u"Song"_s, u"Best"_s, {}, u"03/12"_s, {}, u"Ann - Song"_s,
         u"Best 03/12"_s},
    };
    for (const Case& c : cases) {
        const TrackNotificationText text = TrackNotification(c.artist, c.title, c.album, c.year, c.track, c.genre);
        EXPECT_EQ(text.Title, c.wantTitle) << c.name;
        EXPECT_EQ(text.Body, c.wantBody) << c.name;
    }
}

// LoopOf takes the single-track option first and Repeat second, as the round trip through
// RowsForLoop shows. Only both together give Track. Repeat alone gives Playlist.
TEST(MediaLoop, TheLoopModesAndTheTwoOptionsMapBothWays) {
    EXPECT_EQ(LoopOf(false, false), MediaLoop::None);
    EXPECT_EQ(LoopOf(true, false), MediaLoop::None);  // stops after the track
    EXPECT_EQ(LoopOf(false, true), MediaLoop::Playlist);
    EXPECT_EQ(LoopOf(true, true), MediaLoop::Track);
    // Each mode must survive two round trips: through the two option rows and through its name.
    for (MediaLoop loop : {MediaLoop::None, MediaLoop::Track, MediaLoop::Playlist}) {
        const LoopRows rows = RowsForLoop(loop);
        EXPECT_EQ(LoopOf(rows.SingleTrack, rows.Repeat), loop);
        EXPECT_EQ(LoopFromName(LoopName(loop)), loop);
    }
    // A plain lower-case "track" is not a name LoopFromName accepts, and neither is an empty one.
    EXPECT_EQ(LoopFromName(u"track"_s), std::nullopt);
    EXPECT_EQ(LoopFromName(QString()), std::nullopt);
}

// All values are microseconds. SeekTarget clamps position plus offset to 0 below the start. A sum
// equal to the length stays in the track, as 58 s + 2 s = 60 s does. One microsecond more, 58 s +
// 2.000001 s, asks for the next track instead.
TEST(MediaSeek, BeforeTheStartIsTheStartAndPastTheEndIsTheNextTrack) {
    struct Case {
        std::int64_t position, offset, length;
        bool next;
        std::int64_t want;
    };
    const Case cases[] = {
        {10'000'000, 5'000'000, 60'000'000, false, 15'000'000},
        {10'000'000, -15'000'000, 60'000'000, false, 0},
        {58'000'000, 2'000'000, 60'000'000, false, 60'000'000},
        {58'000'000, 2'000'001, 60'000'000, true, 60'000'000},
    };
    for (const Case& c : cases) {
        const MediaSeekTarget target = SeekTarget(c.position, c.offset, c.length);
        EXPECT_EQ(target.NextTrack, c.next) << c.position << " + " << c.offset;
        // Once NextTrack is set, PositionUs carries no promise, so it is compared only for seeks
        // that stay in the track.
        if (!c.next) {
            EXPECT_EQ(target.PositionUs, c.want) << c.position << " + " << c.offset;
        }
    }
}

// Leading spaces are skipped and the digits before the first other character are read: " 03/12"
// gives 3. A letter first or an empty tag gives 0. A 20-digit tag must not wrap into a large or
// negative value.
TEST(MediaTrackNumber, TheLeadingNumberOfTheTag) {
    EXPECT_EQ(TrackNumberOf(u"3"_s), 3);
    EXPECT_EQ(TrackNumberOf(u" 03/12"_s), 3);
    EXPECT_EQ(TrackNumberOf(u"A1"_s), 0);
    EXPECT_EQ(TrackNumberOf(QString()), 0);
    EXPECT_LT(TrackNumberOf(u"99999999999999999999"_s), 1000000);  // no overflow
}

}  // namespace
}  // namespace lirra
