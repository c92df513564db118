/*
 * Pure functions behind edit mode's check marks and deletes, working on row lists and plain inputs
 * so the window only applies their results. CheckFolderOfRow spreads one row's mark over its
 * folder, and ChooseDeletePath picks the delete path from row counts and boxes. PlanTrackRemoval
 * and PlaylistKeepRow decide what goes and what stays, and the track path ends in RowAfterRemoval
 * for the new selection. AppendExcludedFolder grows the semicolon-separated exclusion list.
 */
#include "ui/edit_rules.h"

#include <algorithm>

#include <QStringList>

#include "library/track_entry.h"
#include "platform/file_system.h"
#include "platform/text_compare.h"

namespace lirra {

void CheckFolderOfRow(TListItems& rows, int tapped) {
    // An out-of-range tap, including -1 for none, changes nothing.
    if (tapped < 0 || tapped >= rows.size()) return;
    const QString folder = FoldCase(EntryFolder(rows[tapped].Detail));
    // The mark is copied before the loop, so the tapped row and rows that already match are
    // skipped by the inequality test.
    const bool checked = rows[tapped].Checked;
    for (TListItem& row : rows)
        if (row.Checked != checked && FoldCase(EntryFolder(row.Detail)) == folder) row.Checked = checked;
}

bool AllRowsChecked(const TListItems& rows) {
    return std::all_of(rows.begin(), rows.end(), [](const TListItem& r) { return r.Checked; });
}

QString AppendExcludedFolder(const QString& excludeDirs, const QString& folder) {
    // An empty folder leaves the list unchanged, so no item that is only ";" is ever added.
    if (folder.isEmpty()) return excludeDirs;
    const QString folded = FoldCase(folder);
    // SkipEmptyParts drops the empty part after the trailing ";", so only real items are compared;
    // "C:\a;" plus "c:\A" comes back unchanged.
    for (const QString& item : excludeDirs.split(u';', Qt::SkipEmptyParts))
        if (FoldCase(item) == folded) return excludeDirs;
    QString out = excludeDirs;
    // An item always ends with ";", even in a hand-edited settings file.
    if (!out.isEmpty() && !out.endsWith(u';')) out += u';';
    // Example: "C:\a" plus "D:\b" gives "C:\a;D:\b;".
    return out + folder + u';';
}

DeletePath ChooseDeletePath(const DeleteChoiceInput& in) {
    if (in.TrackPage) {
        if (in.CheckedRows == 0) return DeletePath::Nothing;
        // Example: 5 rows with 5 checked gives Playlists, because the whole playlist goes; 2
        // checked gives Tracks.
        return in.CheckedRows == in.Rows ? DeletePath::Playlists : DeletePath::Tracks;
    }
    // The track page is tested first, so PlaylistPage only counts while MList is hidden.
    if (!in.PlaylistPage || in.Rows == 0) return DeletePath::FinalOnly;
    // A single playlist row is treated as all of them.
    if (in.AllBox || in.Rows == 1) return DeletePath::AllPlaylists;
    return DeletePath::Playlists;
}

TrackRemovalPlan PlanTrackRemoval(const TListItems& rows, int selected, int playingRow, bool physical) {
    TrackRemovalPlan plan;
    // Indices are appended in order, so Removed is ascending, which RowAfterRemoval's lower_bound
    // needs.
    for (int i = 0; i < rows.size(); ++i)
        if (rows[i].Checked) plan.Removed.append(i);
    if (physical) plan.DeleteFiles = plan.Removed;
    plan.StopsPlaying = playingRow >= 0 && playingRow < rows.size() && rows[playingRow].Checked;
    const int remaining = static_cast<int>(rows.size() - plan.Removed.size());
    // When the playing row goes, there is nothing to keep, and the selection falls back to
    // `first`.
    const int keep = plan.StopsPlaying ? -1 : playingRow;
    const int first = selected >= 0 ? selected : (plan.Removed.isEmpty() ? 0 : plan.Removed.first());
    plan.SelectedEntry = RowAfterRemoval(keep, first, plan.Removed, remaining);
    // Example: 6 rows, rows 1 and 3 checked, row 4 playing: 4 remain, two removed rows lie below
    // 4, so Kept is 2.
    if (keep >= 0) plan.Kept = plan.SelectedEntry;
    return plan;
}

int PlaylistKeepRow(const PlaylistKeepInput& in, const QList<bool>& removed) {
    int keep = -1;
    if (in.Playing) {
        // While playing, the now-playing list is kept in edit mode, or when it is not the selected
        // playlist.
        if (in.EditMode || in.NowPlayingList != in.SelectedPlaylist) keep = in.NowPlayingList;
    } else if (in.EditMode) {
        keep = in.SelectedPlaylist;
    }
    // A kept row that is out of range or about to be removed gives -1.
    if (keep < 0 || keep >= removed.size() || removed[keep]) return -1;
    return keep;
}

int RowAfterRemoval(int keep, int first, const QList<int>& removedRows, int remaining) {
    if (remaining <= 0) return -1;
    if (keep >= 0) {
        // lower_bound counts the removed rows below `keep`; each of them shifts it one place up.
        const auto before = std::lower_bound(removedRows.begin(), removedRows.end(), keep) - removedRows.begin();
        return keep - static_cast<int>(before);
    }
    // Example: `first` 7 with 4 rows remaining gives 3, the last row.
    return std::clamp(first, 0, remaining - 1);
}

}  // namespace lirra
