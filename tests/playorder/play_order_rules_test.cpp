// The play-order decisions as tables: where a walk through the shuffle queue
// lands, and what the end of an entry leads to.
#include <gtest/gtest.h>

#include "playorder/play_order_rules.h"

namespace lirra {
namespace {

// WalkTrackQueue takes the position by reference, moves it one used slot on or back, and returns
// the entry found there. A result of -1 means the walk found nothing, and the position then stays
// where it was. The walk goes no further than the shorter of the queue and the list.
TEST(PlayOrderRules, AWalkThroughTheQueueSkipsEmptiedSlots) {
    // Entries are list rows, and -1 marks an emptied slot. Slot 1 is emptied, so a walk from slot
    // 0 lands on slot 2 (entry 0), and a walk back from slot 2 lands on slot 0 (entry 3).
    const QList<qint32> queue = {3, -1, 0, 2, 1};
    const QList<qint32> shortQueue = {2, 0};
    // Each case gives the walk's start (pos), its direction, the entry it should return (value, -1
    // for none) and the position it should leave behind (posAfter).
    struct Case {
        const QList<qint32>* queue;
        int listCount;
        int pos;
        bool backward;
        int value;
        int posAfter;
    };
    const Case cases[] = {
        {&queue, 5, 0, false, 0, 2},        // the emptied slot 1 is passed over
        {&queue, 5, 3, false, 1, 4},
        {&queue, 5, 4, false, -1, 4},       // at the end: nothing
        {&queue, 5, 3, true, 0, 2},
        {&queue, 5, 2, true, 3, 0},         // back over the emptied slot
        {&queue, 5, 0, true, -1, 0},        // at the start: nothing
        {&shortQueue, 5, 0, false, 0, 1},   // a queue shorter than its list
        {&shortQueue, 5, 1, false, -1, 1},  // ends at its own end
        {&queue, 3, 1, false, 0, 2},        // a list shorter than its queue
        {&queue, 3, 2, false, -1, 2},
    };
    for (const Case& c : cases) {
        int pos = c.pos;
        // The copy in pos is what the walk moves, so the case's own start stays at hand for the
        // messages.
        EXPECT_EQ(WalkTrackQueue(*c.queue, pos, c.listCount, c.backward), c.value)
            << "from " << c.pos << (c.backward ? " back" : " on");
        EXPECT_EQ(pos, c.posAfter) << "from " << c.pos << (c.backward ? " back" : " on");
    }
    // A queue counts as used up when no slot past the position is left within its bound. For
    // shortQueue that is slot 1 of 2, and for queue it is slot 4 with a list of 5. Slot 3 of queue
    // is not used up, since slot 4 still holds entry 1.
    EXPECT_TRUE(TrackQueueUsedUp(shortQueue, 1, 5));
    EXPECT_FALSE(TrackQueueUsedUp(queue, 3, 5));
    EXPECT_TRUE(TrackQueueUsedUp(queue, 4, 5));
}

// DecideAdvance turns the state at the end of an entry into one action. It also says whether the
// selection moves. The cases below show that it moves only when a stop comes at the last row or
// the queue's last slot.
TEST(PlayOrderRules, TheEndOfAnEntryLeadsOnStopsSwitchesOrCloses) {
    using A = AdvanceAction;
    struct Case {
        const char* what;
        AdvanceInputs in;
        AdvanceAction action;
        bool moveSelection;
    };
    // Five entries; entry 4 is the last, slot 4 the queue's last.
    const auto at = [](int selected, int current, int pos) {
        AdvanceInputs in;
        in.ListCount = 5;
        in.SelectedEntry = selected;
        in.CurrentEntry = current;
        // -1 is the position the cases use when no queue is in use.
        in.TrackQueuePos = pos;
        // With a single playlist there is nowhere to switch to. A switch case has to raise this
        // count to 2 to get SwitchPlaylist.
        in.PlaylistCount = 1;
        return in;
    };
    // The inputs come in by value, so each case's change alters its own copy of what at() built.
    const auto with = [](AdvanceInputs in, auto change) {
        change(in);
        return in;
    };
    const Case cases[] = {
        {"middle of the list", at(2, 2, -1), A::PlayNextInOrder, false},
        {"last row, no repeat", at(4, 4, -1), A::Stop, true},
        {"last slot of the queue, no repeat", at(1, 1, 4), A::Stop, true},
        {"last row with repeat", with(at(4, 4, -1), [](auto& in) { in.Repeat = true; }), A::PlayNextInOrder, false},
        {"last row, repeat and switch, two playlists",
         with(at(4, 4, -1), [](auto& in) { in.Repeat = in.SwitchPlaylist = true; in.PlaylistCount = 2; }),
         A::SwitchPlaylist, false},
        {"last row, repeat and switch, one playlist",
         with(at(4, 4, -1), [](auto& in) { in.Repeat = in.SwitchPlaylist = true; }), A::PlayNextInOrder, false},
        {"single track", with(at(2, 2, -1), [](auto& in) { in.SingleTrack = true; }), A::Stop, false},
        {"single track with repeat", with(at(2, 2, -1), [](auto& in) { in.SingleTrack = in.Repeat = true; }),
         A::PlaySelection, false},
        {"stop at the list's end, at its end", with(at(4, 4, -1), [](auto& in) { in.StopAtPlaylistEnd = true; }),
         A::StopAndClose, true},
        {"stop at the list's end, single track",
         with(at(2, 2, -1), [](auto& in) { in.StopAtPlaylistEnd = in.SingleTrack = true; }), A::StopAndClose, false},
        {"stop at the list's end, even with repeat",
         with(at(4, 4, -1), [](auto& in) { in.StopAtPlaylistEnd = in.Repeat = true; }), A::StopAndClose, true},
        {"stop at the list's end, middle", with(at(2, 2, -1), [](auto& in) { in.StopAtPlaylistEnd = true; }),
         A::PlayNextInOrder, false},
        {"previous from the last row", with(at(4, 4, -1), [](auto& in) { in.Backward = true; }), A::PlayNextInOrder,
         false},
        {"another row picked, no queue", at(1, 3, -1), A::PlaySelection, false},
        {"another row picked, with a queue", at(1, 3, 2), A::QueueSelectedNext, false},
    };
    // Among the cases, StopAtPlaylistEnd gives StopAndClose at the last row even with Repeat on.
    // In the middle of the list it has no effect.
    for (const Case& c : cases) {
        const AdvanceDecision decision = DecideAdvance(c.in);
        EXPECT_EQ(decision.Action, c.action) << c.what;
        EXPECT_EQ(decision.MoveSelection, c.moveSelection) << c.what;
    }
}

}  // namespace
}  // namespace lirra
