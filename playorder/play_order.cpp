// Which entry plays next: next, previous, tap to play, the end of a track,
// the shuffle cycles of tracks and playlists, playlist switching, and the
// couplings of the play-order options. User-interface thread.
#include <algorithm>

#include "app/main_form.h"
#include "playorder/random_source.h"
#include "playorder/shuffle_queue.h"

namespace lirra {

void TForm1::ShuffleTracks() {
    QueueStart start;
    if (TrackQueuePos == 0)
        start.Fixed = Playing ? CurrentEntry : SelectedEntry;
    else
        start.Avoid = CurrentEntry;
    TrackQueue = ShuffledQueue(MList.Count(), start, Rng);
}

void TForm1::ShufflePlaylists() {
    QueueStart start;
    if (ListQueuePos == 0)
        start.Fixed = SelectedPlaylist;
    else
        start.Avoid = SelectedPlaylist;
    ListQueue = ShuffledQueue(ListView1.Count(), start, Rng);
}

void TForm1::NewTrackQueue() {
    if (MList.Count() >= 2) {
        TrackQueuePos = 0;
        ShuffleTracks();
    } else {
        TrackQueuePos = -1;
        SelectedEntry = 0;
    }
}

void TForm1::NewListQueue() {
    if (ListView1.Count() < 3) {
        ListQueuePos = -1;
        return;
    }
    ListQueuePos = 0;
    ShufflePlaylists();
}

bool TForm1::NextIndex() {
    const int n = MList.Count();
    const bool backward = btnPrev.Tag == 1;
    if (n <= 1 || TrackQueuePos < 0) {
        const int next = backward ? CurrentEntry - 1 : (CurrentEntry < n - 1 ? CurrentEntry + 1 : 0);
        btnPrev.Tag = 0;
        SelectedEntry = next;
        MList.SetItemIndex(SelectedEntry);
        return true;
    }
    // A queue shorter than its list counts as used up at its own end, so a
    // walk never runs past it and back into Advance again.
    const auto slots = [&] { return std::min(n, static_cast<int>(TrackQueue.size())); };
    if (!backward && TrackQueuePos >= slots() - 1) {
        TrackQueuePos = -1;
        if (!Option(RowRandom)) {
            SelectedEntry = 0;
            MList.SetItemIndex(SelectedEntry);
            return true;
        }
        ShuffleTracks();
    }
    int value = -1;
    if (!backward) {
        while (value == -1 && TrackQueuePos < slots() - 1) value = TrackQueue.at(++TrackQueuePos);
    } else {
        while (value == -1 && TrackQueuePos > 0 && TrackQueuePos <= slots()) {
            value = TrackQueue.at(TrackQueuePos - 1);
            --TrackQueuePos;
        }
    }
    btnPrev.Tag = 0;
    if (value == -1) {
        Advance();
        return false;
    }
    SelectedEntry = value;
    MList.SetItemIndex(SelectedEntry);
    return true;
}

void TForm1::NextPlaylist() {
    const int m = ListView1.Count();
    int target = 0;
    if (m > 1 && ListQueuePos >= 0) {
        if (ListQueuePos >= m - 1) {
            ListQueuePos = -1;
            ShufflePlaylists();
        }
        ++ListQueuePos;
        target = ListQueuePos < ListQueue.size() ? ListQueue.at(ListQueuePos) : 0;
    } else {
        target = SelectedPlaylist + 1 < m ? SelectedPlaylist + 1 : 0;
    }
    ListView1.SetItemIndex(target);
    UserPick = true;
    ListView1Change();
}

void TForm1::Advance() { AdvanceWith(Option(RowSingleTrack), Option(RowRepeat)); }

void TForm1::AdvanceWith(bool singleTrack, bool repeat) {
    if (!NowPlaying.Item) {
        // Another playlist was picked while the entry played: continue there.
        if (ListQueuePos >= 0) PutNextInQueue(ListQueue, ListQueuePos, SelectedPlaylist, ListView1.Count());
        if (Option(RowRandom)) {
            TrackQueuePos = -1;
            NewTrackQueue();
        }
        NowPlaying.ListIndex = SelectedPlaylist;
        // Cover: let the folder cover be chosen here, once covers exist.
    } else {
        const int n = MList.Count();
        const bool atEnd = SelectedEntry == CurrentEntry && btnPrev.Tag == 0 &&
                           (TrackQueuePos >= n - 1 || (TrackQueuePos == -1 && CurrentEntry == n - 1));
        const bool stopAtListEnd = cbPlaylistEnd.IsChecked() && (atEnd || singleTrack);
        if (stopAtListEnd || (!repeat && (singleTrack || atEnd))) {
            // Settings saved at close then point at the entry that follows.
            if (!singleTrack) {
                if (!NextIndex()) return;
                MList.SetItemIndex(SelectedEntry);
                CurrentEntry = SelectedEntry;
            }
            ResetTitle();
            if (stopAtListEnd) Close();
            return;
        }
        if (!(singleTrack && repeat)) {
            if (Option(RowSwitchPlaylist) && ListView1.Count() >= 2 && atEnd) {
                TrackQueuePos = -1;
                NowPlaying.ListIndex = -1;
                NextPlaylist();
                return;
            }
            if (SelectedEntry == CurrentEntry || btnPrev.Tag == 1) {
                if (!NextIndex()) return;
            } else if (TrackQueuePos >= 0) {
                PutNextInQueue(TrackQueue, TrackQueuePos, SelectedEntry, n);
            }
        }
    }
    if (TrackActive) PlayEntry();
}

void TForm1::PlaySelected() {
    const int n = MList.Count();
    if (Playing) {
        if (SelectedEntry == CurrentEntry) {
            TrackBar1.SetValue(0);
            return;
        }
        Playing = false;
        StopPlayback();
    }
    if (SelectedEntry != CurrentEntry && TrackQueuePos >= 0 && TrackQueuePos < TrackQueue.size() &&
        TrackQueue.at(TrackQueuePos) != SelectedEntry) {
        if (Option(RowRandom) && TrackQueuePos == n - 1) {
            ShuffleTracks();
            TrackQueuePos = 0;
        }
        if (n >= 2) {
            const int searched = std::min(n - 1, static_cast<int>(TrackQueue.size()));
            for (int i = 0; i < searched; ++i) {
                if (TrackQueue.at(i) == SelectedEntry) {
                    TrackQueue[i] = -1;
                    break;
                }
            }
        }
        // At the last slot with no new cycle to start, the queue is given up
        // and list order takes over.
        if (TrackQueuePos + 1 < std::min(n, static_cast<int>(TrackQueue.size())))
            TrackQueue[++TrackQueuePos] = SelectedEntry;
        else
            TrackQueuePos = -1;
    }
    PlayEntry();
}

void TForm1::btnNextClick() {
    if (!Playing) {
        btnPlayClick();
        return;
    }
    Playing = false;
    StopPlayback();
    AdvanceWith(false, true);
}

void TForm1::btnPrevClick() {
    if (!Playing) {
        btnPlayClick();
        return;
    }
    if (TrackQueuePos == 0 || (TrackQueuePos == -1 && CurrentEntry == 0) || !NowPlaying.Item) return;
    btnPrev.Tag = 1;
    btnNextClick();
    btnPrev.Tag = 0;
}

void TForm1::MListChange() {
    if (MList.EditMode()) return;  // edit mode's check marks are handled there
    const int selected = MList.ItemIndex();
    if (selected < 0) return;
    if (!UserPick) {
        MList.SetItemIndex(SelectedEntry);
        return;
    }
    UserPick = false;
    SelectedEntry = selected;
    if (!Started) return;
    if (!Playing) {
        PlaySelected();
        return;
    }
    if (NowPlaying.Item && TrackQueuePos >= 0) PutNextInQueue(TrackQueue, TrackQueuePos, SelectedEntry, MList.Count());
    if (NowPlaying.Item && CurrentEntry == SelectedEntry)
        PlaySelected();
    else
        btnNextClick();
}

void TForm1::PlayOrderOptionChanged(int row) {
    const bool checked = Option(row);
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
            const bool queueFits = MList.Count() > 0 && (!Playing || NowPlaying.Item);
            if (checked) {
                NewListQueue();
                if (queueFits) NewTrackQueue();
            } else {
                ListQueuePos = -1;
                if (queueFits) TrackQueuePos = -1;
            }
            break;
        }
        default:
            break;
    }
}

}  // namespace lirra
