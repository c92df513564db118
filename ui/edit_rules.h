// The decisions of edit mode, apart from the window: which rows a tap
// checks, which path the delete button takes, which rows and files go, which
// row is kept, and what the exclusion list becomes.
#pragma once

#include <QList>
#include <QString>

#include "library/list_item.h"
#include "library/track_entry.h"

namespace lirra {

// A tap with EXCLUDE on: every row whose folder equals the folder of row
// `tapped` (ignoring case) takes that row's check mark.
void CheckFolderOfRow(TListItems& rows, int tapped);

bool AllRowsChecked(const TListItems& rows);

// `excludeDirs` ("folder;" items) with `folder` appended unless it is an item
// already, compared ignoring case; items are compared whole, so a folder is
// never taken for present because a longer path ends with it.
QString AppendExcludedFolder(const QString& excludeDirs, const QString& folder);

enum class DeletePath {
    Nothing,       // no row checked on the track page
    FinalOnly,     // no list up, or an empty playlist page
    Tracks,        // some tracks of the playlist
    Playlists,     // the checked playlists (or the current one, when every track goes)
    AllPlaylists,  // every playlist
};

struct DeleteChoiceInput {
    bool TrackPage = false;     // MList visible
    bool PlaylistPage = false;  // ListView1 visible (MList not)
    int Rows = 0;               // rows of the visible list
    int CheckedRows = 0;
    bool AllBox = false;        // cbAllDel
};
DeletePath ChooseDeletePath(const DeleteChoiceInput& in);

// The track path's plan over the rows of the track list.
struct TrackRemovalPlan {
    QList<int> Removed;      // checked rows, ascending
    QList<int> DeleteFiles;  // rows whose file goes to the trash (PHYS)
    bool StopsPlaying = false;  // the playing row is among the removed
    int Kept = -1;           // new position of the playing row; -1 when none
    int SelectedEntry = -1;  // the row selected afterwards; -1 when none remain
};
// `selected` is the track list's selected row (-1: the first checked row is
// taken); `playingRow` the playing row while a track plays, else -1.
TrackRemovalPlan PlanTrackRemoval(const TListItems& rows, int selected, int playingRow, bool physical);

struct PlaylistKeepInput {
    bool Playing = false;
    bool EditMode = false;
    int NowPlayingList = -1;    // NowPlaying.ListIndex
    int SelectedPlaylist = -1;
};
// The playlist row to select after the playlist path, before removal; -1 for
// none. `removed` tells whether a row goes.
int PlaylistKeepRow(const PlaylistKeepInput& in, const QList<bool>& removed);

// The row selected after `removedRows` (ascending) went from a list that now
// has `remaining` rows: the kept row at its new place, else the row now at
// `first` (the last row when `first` is past the end); -1 when none remain.
int RowAfterRemoval(int keep, int first, const QList<int>& removedRows, int remaining);

}  // namespace lirra
