// The play-order decisions as pure functions: where a walk through the track
// queue lands, and what the end of an entry leads to.
#pragma once

#include <QList>

namespace lirra {

// Walks the shuffle queue one used slot forward or back from `pos`, skipping
// slots emptied to -1; `pos` ends on the slot taken. A queue shorter than its
// list counts as used up at its own end. Returns the entry of that slot, or
// -1 when the walk found none (`pos` then rests at the queue's end or start).
int WalkTrackQueue(const QList<qint32>& queue, int& pos, int listCount, bool backward);

// Whether the queue of `listCount` entries is used up for a forward step from `pos`.
bool TrackQueueUsedUp(const QList<qint32>& queue, int pos, int listCount);

// What an entry's end (or "next") leads to, once an entry of the track list played.
struct AdvanceInputs {
    int ListCount = 0;       // entries of the track list
    int SelectedEntry = -1;
    int CurrentEntry = -1;
    int TrackQueuePos = -1;  // -1: no shuffle queue in use
    bool Backward = false;   // "previous" asked for it
    bool SingleTrack = false;
    bool Repeat = false;
    bool StopAtPlaylistEnd = false;  // the timer page's playlist-end box
    bool SwitchPlaylist = false;
    int PlaylistCount = 0;
};

enum class AdvanceAction {
    Stop,                // stop here; the selection moves on first unless single track
    StopAndClose,        // as Stop, then the window closes
    SwitchPlaylist,      // the list ended: on to the next playlist
    PlayNextInOrder,     // the next slot of the queue, or the next row
    QueueSelectedNext,   // the user picked another row meanwhile: it takes the next slot and plays
    PlaySelection,       // the selected entry plays: the same once more (single track with
                         // repeat), or the row the user picked
};

struct AdvanceDecision {
    AdvanceAction Action = AdvanceAction::Stop;
    // For the two stops: whether the selection moves to the following entry
    // first, so that the settings saved at close point at it.
    bool MoveSelection = false;
};

AdvanceDecision DecideAdvance(const AdvanceInputs& in);

}  // namespace lirra
