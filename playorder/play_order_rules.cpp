/*
 * Pure helpers for the play-order code: walking the track queue, testing whether it is used up,
 * and choosing what an entry's end leads to. UsableSlots caps the queue at the list's count, so a
 * queue longer than a list that has shrunk is walked only over its first listCount slots.
 */
#include "playorder/play_order_rules.h"

#include <algorithm>

namespace lirra {
namespace {

int UsableSlots(const QList<qint32>& queue, int listCount) {
    return std::min(listCount, static_cast<int>(queue.size()));
}

}  // namespace

bool TrackQueueUsedUp(const QList<qint32>& queue, int pos, int listCount) {
    // Example: list 5, queue 5: used up from pos 4 on.
    return pos >= UsableSlots(queue, listCount) - 1;
}

int WalkTrackQueue(const QList<qint32>& queue, int& pos, int listCount, bool backward) {
    const int slots = UsableSlots(queue, listCount);
    int value = -1;
    if (!backward) {
        while (value == -1 && pos < slots - 1) value = queue.at(++pos);
    } else {
        // A backward step reads the slot before pos, and pos <= slots keeps that read inside the
        // queue.
        while (value == -1 && pos > 0 && pos <= slots) {
            value = queue.at(pos - 1);
            --pos;
        }
    }
    return value;
}

AdvanceDecision DecideAdvance(const AdvanceInputs& in) {
    const int n = in.ListCount;
    // At the end means: nothing else was picked, the step is forward, and either the queue's last
    // slot or, without a queue, the last row is playing.
    const bool atEnd = in.SelectedEntry == in.CurrentEntry && !in.Backward &&
                       (in.TrackQueuePos >= n - 1 || (in.TrackQueuePos == -1 && in.CurrentEntry == n - 1));
    const bool stopAtListEnd = in.StopAtPlaylistEnd && (atEnd || in.SingleTrack);
    // Example: repeat off, single track off, at the end: Stop, with the selection moved on first.
    if (stopAtListEnd || (!in.Repeat && (in.SingleTrack || atEnd))) {
        return {stopAtListEnd ? AdvanceAction::StopAndClose : AdvanceAction::Stop, !in.SingleTrack};
    }
    if (in.SingleTrack && in.Repeat) return {AdvanceAction::PlaySelection, false};
    if (in.SwitchPlaylist && in.PlaylistCount >= 2 && atEnd) return {AdvanceAction::SwitchPlaylist, false};
    if (in.SelectedEntry == in.CurrentEntry || in.Backward) return {AdvanceAction::PlayNextInOrder, false};
    if (in.TrackQueuePos >= 0) return {AdvanceAction::QueueSelectedNext, false};
    return {AdvanceAction::PlaySelection, false};
}

}  // namespace lirra
