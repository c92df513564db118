// Which entry plays next: next, previous, tap to play, the end of a track,
// the shuffle cycles of tracks and playlists, playlist switching, and the
// couplings of the play-order options. User-interface thread.
#include <algorithm>

#include "app/main_form.h"
#include "playorder/play_order_rules.h"
#include "playorder/random_source.h"
#include "playorder/shuffle_queue.h"

namespace lirra {

// At a cycle's start the playing entry, or the selected one when idle, is fixed as the first slot.
// A refill in mid-cycle only avoids starting with the current entry, so it does not play twice in
// a row.
void TForm1::ShuffleTracks() {
    QueueStart start;
    if (Order.TrackQueuePos == 0)
        start.Fixed = Playback.Playing ? Order.CurrentEntry : Order.SelectedEntry;
    else
        start.Avoid = Order.CurrentEntry;
    Order.TrackQueue = ShuffledQueue(MList.Count(), start, App.Rng);
}

void TForm1::ShufflePlaylists() {
    QueueStart start;
    // Same rule for playlists: a new queue keeps the selected playlist first, and a refill avoids
    // repeating it.
    if (Order.ListQueuePos == 0)
        start.Fixed = Lists.SelectedPlaylist;
    else
        start.Avoid = Lists.SelectedPlaylist;
    Order.ListQueue = ShuffledQueue(ListView1.Count(), start, App.Rng);
}

void TForm1::NewTrackQueue() {
    // A track queue needs at least two entries; otherwise -1 turns the queue off and the selection
    // goes to row 0.
    if (MList.Count() >= 2) {
        Order.TrackQueuePos = 0;
        ShuffleTracks();
    } else {
        Order.TrackQueuePos = -1;
        Order.SelectedEntry = 0;
    }
}

void TForm1::NewListQueue() {
    // With fewer than three playlists there is no playlist queue, and NextPlaylist steps through
    // them in order.
    if (ListView1.Count() < 3) {
        Order.ListQueuePos = -1;
        return;
    }
    Order.ListQueuePos = 0;
    ShufflePlaylists();
}

bool TForm1::NextIndex() {
    const int n = MList.Count();
    const bool backward = btnPrev.Tag == 1;
    // Without a queue, list order applies: backward goes one row back, and forward wraps from the
    // last row to 0 (n = 5, current 4 gives 0).
    if (n <= 1 || Order.TrackQueuePos < 0) {
        const int next = backward ? Order.CurrentEntry - 1 : (Order.CurrentEntry < n - 1 ? Order.CurrentEntry + 1 : 0);
        btnPrev.Tag = 0;
        Order.SelectedEntry = next;
        MList.SetItemIndex(Order.SelectedEntry);
        return true;
    }
    // At the queue's end a forward step starts over. With random off, list order resumes at row 0.
    // With random on, a cycle is shuffled with pos at -1, so it avoids the current entry, and the
    // walk then lands on slot 0.
    if (!backward && TrackQueueUsedUp(Order.TrackQueue, Order.TrackQueuePos, n)) {
        Order.TrackQueuePos = -1;
        if (!Option(RowRandom)) {
            Order.SelectedEntry = 0;
            MList.SetItemIndex(Order.SelectedEntry);
            return true;
        }
        ShuffleTracks();
    }
    const int value = WalkTrackQueue(Order.TrackQueue, Order.TrackQueuePos, n, backward);
    btnPrev.Tag = 0;
    // -1 means the walk met only emptied slots; Advance decides again, and false tells callers
    // that no entry was chosen here.
    if (value == -1) {
        Advance();
        return false;
    }
    Order.SelectedEntry = value;
    MList.SetItemIndex(Order.SelectedEntry);
    return true;
}

void TForm1::NextPlaylist() {
    const int m = ListView1.Count();
    int target = 0;
    // At the last slot, pos goes to -1 first so the new cycle avoids the selected playlist, and
    // the increment then lands on slot 0.
    if (m > 1 && Order.ListQueuePos >= 0) {
        if (Order.ListQueuePos >= m - 1) {
            Order.ListQueuePos = -1;
            ShufflePlaylists();
        }
        ++Order.ListQueuePos;
        // A position past the queue's size falls back to playlist 0.
        target = Order.ListQueuePos < Order.ListQueue.size() ? Order.ListQueue.at(Order.ListQueuePos) : 0;
    } else {
        target = Lists.SelectedPlaylist + 1 < m ? Lists.SelectedPlaylist + 1 : 0;
    }
    ListView1.SetItemIndex(target);
    // UserPick is set before ListView1Change is called directly, the same flag MListChange checks
    // before it accepts a change.
    Gesture.UserPick = true;
    ListView1Change();
}

void TForm1::Advance() { AdvanceWith(Option(RowSingleTrack), Option(RowRepeat)); }

void TForm1::AdvanceWith(bool singleTrack, bool repeat) {
    if (!Playback.NowPlaying.Item) {
        // Another playlist was picked while the entry played: continue there.
        if (Order.ListQueuePos >= 0) PutNextInQueue(Order.ListQueue, Order.ListQueuePos, Lists.SelectedPlaylist, ListView1.Count());
        // The old track queue belongs to the other list, so with random on it is dropped and
        // rebuilt for this list's count.
        if (Option(RowRandom)) {
            Order.TrackQueuePos = -1;
            NewTrackQueue();
        }
        Playback.NowPlaying.ListIndex = Lists.SelectedPlaylist;
        ListCoverFiles(true);
    } else {
        const int n = MList.Count();
        // The decision is a pure function of this snapshot; the switch below only carries it out.
        const AdvanceDecision decision = DecideAdvance({
            .ListCount = n,
            .SelectedEntry = Order.SelectedEntry,
            .CurrentEntry = Order.CurrentEntry,
            .TrackQueuePos = Order.TrackQueuePos,
            .Backward = btnPrev.Tag == 1,
            .SingleTrack = singleTrack,
            .Repeat = repeat,
            .StopAtPlaylistEnd = cbPlaylistEnd.IsChecked(),
            .SwitchPlaylist = Option(RowSwitchPlaylist),
            .PlaylistCount = ListView1.Count(),
        });
        switch (decision.Action) {
            case AdvanceAction::Stop:
            case AdvanceAction::StopAndClose:
                // Settings saved at close then point at the entry that follows.
                if (decision.MoveSelection) {
                    // False means NextIndex has already handed over to Advance, so nothing more is
                    // done here.
                    if (!NextIndex()) return;
                    MList.SetItemIndex(Order.SelectedEntry);
                    Order.CurrentEntry = Order.SelectedEntry;
                }
                ResetTitle();
                if (decision.Action == AdvanceAction::StopAndClose) Close();
                return;
            case AdvanceAction::SwitchPlaylist:
                // Clearing pos keeps the old list's track queue from being walked in the new list.
                Order.TrackQueuePos = -1;
                Playback.NowPlaying.ListIndex = -1;
                NextPlaylist();
                return;
            case AdvanceAction::PlayNextInOrder:
                if (!NextIndex()) return;
                break;
            case AdvanceAction::QueueSelectedNext:
                // The picked row takes the next queue slot, so the cycle continues after it.
                PutNextInQueue(Order.TrackQueue, Order.TrackQueuePos, Order.SelectedEntry, n);
                break;
            case AdvanceAction::PlaySelection:
                break;
        }
    }
    // Playback starts only while TrackActive is set; otherwise only the selection has moved.
    if (Playback.TrackActive) PlayEntry();
}

void TForm1::PlaySelected() {
    const int n = MList.Count();
    if (Playback.Playing) {
        // Picking the playing entry again rewinds it by setting the track bar to 0.
        if (Order.SelectedEntry == Order.CurrentEntry) {
            TrackBar1.SetValue(0);
            return;
        }
        Playback.Playing = false;
        StopPlayback();
    }
    // A pick that is neither the playing entry nor the queue's current slot is spliced in: its old
    // slot is emptied to -1, which WalkTrackQueue skips, and it takes the next slot.
    if (Order.SelectedEntry != Order.CurrentEntry && Order.TrackQueuePos >= 0 && Order.TrackQueuePos < Order.TrackQueue.size() &&
        Order.TrackQueue.at(Order.TrackQueuePos) != Order.SelectedEntry) {
        // At a random cycle's last slot a new cycle is shuffled first, avoiding the current entry,
        // and pos restarts at 0.
        if (Option(RowRandom) && Order.TrackQueuePos == n - 1) {
            ShuffleTracks();
            Order.TrackQueuePos = 0;
        }
        if (n >= 2) {
            // Only the slots before the last usable one are searched; with n = 4 these are slots 0
            // to 2.
            const int searched = std::min(n - 1, static_cast<int>(Order.TrackQueue.size()));
            for (int i = 0; i < searched; ++i) {
                if (Order.TrackQueue.at(i) == Order.SelectedEntry) {
                    Order.TrackQueue[i] = -1;
                    break;
                }
            }
        }
        // At the last slot with no new cycle to start, the queue is given up
        // and list order takes over.
        if (Order.TrackQueuePos + 1 < std::min(n, static_cast<int>(Order.TrackQueue.size())))
            Order.TrackQueue[++Order.TrackQueuePos] = Order.SelectedEntry;
        else
            Order.TrackQueuePos = -1;
    }
    PlayEntry();
}

void TForm1::btnNextClick() {
    if (!Playback.Playing) {
        btnPlayClick();
        return;
    }
    Playback.Playing = false;
    StopPlayback();
    AdvanceWith(false, true);
}

void TForm1::btnPrevClick() {
    if (!Playback.Playing) {
        btnPlayClick();
        return;
    }
    // Previous does nothing at the first queue slot, at row 0 in list order, or when no entry of
    // the track list is playing.
    if (Order.TrackQueuePos == 0 || (Order.TrackQueuePos == -1 && Order.CurrentEntry == 0) || !Playback.NowPlaying.Item) return;
    // Tag 1 makes NextIndex and DecideAdvance step backward for this one btnNextClick only.
    btnPrev.Tag = 1;
    btnNextClick();
    btnPrev.Tag = 0;
}

void TForm1::MListChange() {
    if (MList.EditMode()) {
        MListEditChange();
        return;
    }
    const int selected = MList.ItemIndex();
    if (selected < 0) return;
    // A change not made by the user is undone by restoring the stored selection.
    if (!Gesture.UserPick) {
        MList.SetItemIndex(Order.SelectedEntry);
        return;
    }
    Gesture.UserPick = false;
    Order.SelectedEntry = selected;
    if (!App.Started) return;
    if (!Playback.Playing) {
        PlaySelected();
        return;
    }
    // While playing, the pick takes the next queue slot before the jump, so the shuffle continues
    // after it.
    if (Playback.NowPlaying.Item && Order.TrackQueuePos >= 0) PutNextInQueue(Order.TrackQueue, Order.TrackQueuePos, Order.SelectedEntry, MList.Count());
    if (Playback.NowPlaying.Item && Order.CurrentEntry == Order.SelectedEntry)
        PlaySelected();
    else
        btnNextClick();
}

void TForm1::PlayOrderOptionChanged(int row) {
    const bool checked = Option(row);
    // Checking single track clears playlist switching. Checking playlist switching turns repeat on
    // and single track off. Unchecking repeat while switching is on checks repeat again.
    switch (row) {
        case RowSingleTrack:
            if (checked && Option(RowSwitchPlaylist)) ListBox1.SetRowChecked(RowSwitchPlaylist, false);
            break;
        case RowRepeat:
            if (!checked && Option(RowSwitchPlaylist)) {
                ListBox1.SetRowChecked(RowSingleTrack, false);
                ListBox1.SetRowChecked(RowRepeat, true);
            }
            break;
        case RowSwitchPlaylist:
            if (checked && !Option(RowRepeat)) {
                ListBox1.SetRowChecked(RowSingleTrack, false);
                ListBox1.SetRowChecked(RowRepeat, true);
            }
            break;
        case RowRandom: {
            // The track queue is touched only for a non-empty list that is idle or is playing one
            // of its own entries.
            const bool queueFits = MList.Count() > 0 && (!Playback.Playing || Playback.NowPlaying.Item);
            if (checked) {
                NewListQueue();
                if (queueFits) NewTrackQueue();
            } else {
                Order.ListQueuePos = -1;
                if (queueFits) Order.TrackQueuePos = -1;
            }
            break;
        }
        default:
            break;
    }
}

}  // namespace lirra
