// Edit mode: checking rows, and the delete button's three paths (tracks,
// playlists, every playlist). The decisions are in ui/edit_rules; here they
// meet the lists, the files and playback.
#include <algorithm>

#include <QFile>

#include "app/main_form.h"
#include "app/options.h"
#include "platform/file_system.h"
#include "ui/edit_rules.h"

namespace lirra {

namespace {

// A deleted track goes to the desktop's trash, where a slip of the finger can
// be undone; only a file no trash takes (a medium without one) is deleted.
// A segment entry names no file and deletes nothing.
void DiscardAudioFile(const QString& entry) {
    if (!FileExists(entry)) return;
    QFile file(entry);
    if (file.moveToTrash()) return;
    DeleteFile(entry);
}

}  // namespace

void TForm1::ClearCheckMarks() {
    for (TListView* list : {&MList, &ListView1}) {
        const TListItems& rows = list->Items();
        if (std::none_of(rows.begin(), rows.end(), [](const TListItem& r) { return r.Checked; })) continue;
        for (TListItem& row : list->EditChecks()) row.Checked = false;
    }
}

void TForm1::MListEditChange() {
    Gesture.UserPick = false;
    const int row = MList.ItemIndex();
    if (cbExclude.IsChecked() && row >= 0) {
        CheckFolderOfRow(MList.EditChecks(), row);
    }
    MirrorAllDelBox(MList);
}

void TForm1::cbAllDelChange() {
    if (cbAllDel.Tag == 1) return;
    TListView* list = ListView1.Visible ? &ListView1 : MList.Visible ? &MList : nullptr;
    if (list == nullptr) return;
    const bool checked = cbAllDel.IsChecked();
    for (TListItem& row : list->EditChecks()) row.Checked = checked;
}

void TForm1::cbExcludeChange() {
    const bool exclude = cbExclude.IsChecked();
    btnReset.Visible = exclude;
    cbAllDel.Visible = !exclude;
    cbPhysDel.Visible = !exclude;
}

void TForm1::btnResetClick() { Scan.ExcludeDirs.clear(); }

void TForm1::btnDeleteClick() {
    DeleteChoiceInput in;
    in.TrackPage = MList.Visible;
    in.PlaylistPage = !MList.Visible && ListView1.Visible;
    const TListView& list = in.TrackPage ? MList : ListView1;
    in.Rows = list.Count();
    in.CheckedRows = static_cast<int>(
        std::count_if(list.Items().begin(), list.Items().end(), [](const TListItem& r) { return r.Checked; }));
    in.AllBox = cbAllDel.IsChecked();

    switch (ChooseDeletePath(in)) {
    case DeletePath::Nothing:
        return;
    case DeletePath::FinalOnly:
        FinishDelete();
        return;
    case DeletePath::Tracks:
        DeleteCheckedTracks();
        return;
    case DeletePath::Playlists:
        if (in.TrackPage) {
            // Every track goes: the playlist itself goes instead, and no
            // audio file with it.
            TListItems& rows = ListView1.EditChecks();
            for (TListItem& row : rows) row.Checked = false;
            if (Lists.SelectedPlaylist < 0 || Lists.SelectedPlaylist >= rows.size()) return;
            rows[Lists.SelectedPlaylist].Checked = true;
        }
        DropSelectedPlaylist();
        return;
    case DeletePath::AllPlaylists:
        DeleteAllPlaylists();
        return;
    }
}

void TForm1::DeleteCheckedTracks() {
    // A hidden PHYS box (EXCLUDE is on) deletes nothing.
    const bool physical = cbPhysDel.Visible && cbPhysDel.IsChecked();
    const int playingRow = Playback.Playing ? Playback.NowPlaying.Item.value_or(-1) : -1;
    const TrackRemovalPlan plan = PlanTrackRemoval(MList.Items(), MList.ItemIndex(), playingRow, physical);

    if (plan.StopsPlaying) {
        // Stopped before its file goes, which then is no longer open.
        Playback.Playing = false;
        StopPlayback();
        btnPlay.Text = QStringLiteral("PLAY");
    }
    for (int row : plan.DeleteFiles) DiscardAudioFile(MList.Items().at(row).Detail);

    const bool exclude = cbExclude.IsChecked();
    MList.BeginUpdate();
    TListItems& rows = MList.EditItems();
    for (auto it = plan.Removed.crbegin(); it != plan.Removed.crend(); ++it) {
        if (exclude) Scan.ExcludeDirs = AppendExcludedFolder(Scan.ExcludeDirs, EntryFolder(rows.at(*it).Detail));
        rows.removeAt(*it);
    }
    MList.EndUpdate();

    Order.SelectedEntry = plan.SelectedEntry;
    const bool playingRecorded = Playback.NowPlaying.Item.has_value();
    if (plan.Kept >= 0) {
        // The playing row moved up; the monitor writes into it by position.
        Playback.NowPlaying.Item = plan.Kept;
    } else if (Playback.TrackActive && playingRecorded) {
        PlayEntry();
    }
    if (Playback.TrackActive && playingRecorded) {
        Order.CurrentEntry = Order.SelectedEntry;
        Playback.NowPlaying.Index = Order.SelectedEntry;
    }
    MList.SetItemIndex(Order.SelectedEntry);
    Lists.PlaylistDirty = true;
    SavePlaylist();
    if (Option(RowRandom) && (!Playback.TrackActive || Playback.NowPlaying.Item.has_value())) NewTrackQueue();
    if (Lists.SelectedPlaylist >= 0 && Lists.SelectedPlaylist < ListView1.Count())
        ListView1.EditItems()[Lists.SelectedPlaylist].ButtonText = QString::number(MList.Count());
    HideHintAfterDelete();
    FinishDelete();
}

void TForm1::DropSelectedPlaylist() {
    const bool editing = ListView1.EditMode();
    const TListItems& rows = ListView1.Items();
    QList<bool> removed(rows.size(), false);
    QList<int> removedRows;
    for (int i = 0; i < rows.size(); ++i) {
        removed[i] = editing ? rows[i].Checked : i == Lists.SelectedPlaylist;
        if (removed[i]) removedRows.append(i);
    }
    if (removedRows.isEmpty()) return;
    const int keep = PlaylistKeepRow(
        {Playback.Playing, editing, Playback.NowPlaying.ListIndex, Lists.SelectedPlaylist}, removed);
    const int first = removedRows.first();

    for (int row : removedRows) DeleteFile(PlaylistPath(rows.at(row).Text));
    if (!editing) Lists.PlaylistFile.clear();
    if (Playback.Playing && keep == -1) {
        Playback.NowPlaying.ListIndex = -1;
        Playback.Playing = false;
        StopPlayback();
        btnPlay.Text = QStringLiteral("PLAY");
        Playback.NowPlaying.Item.reset();
    }
    ClearTrackList();
    const bool exclude = editing && cbExclude.IsChecked();
    ListView1.BeginUpdate();
    TListItems& edit = ListView1.EditItems();
    for (auto it = removedRows.crbegin(); it != removedRows.crend(); ++it) {
        if (exclude) Scan.ExcludeDirs = AppendExcludedFolder(Scan.ExcludeDirs, edit.at(*it).Detail);
        edit.removeAt(*it);
    }
    ListView1.EndUpdate();
    Lists.PlaylistDirty = false;
    if (Option(RowRandom)) NewListQueue();

    const int remaining = ListView1.Count();
    if (remaining > 0) {
        const int next = RowAfterRemoval(keep, first, removedRows, remaining);
        if (keep >= 0 && Playback.Playing) Playback.NowPlaying.ListIndex = next;
        // The load runs as a tap outside edit mode does.
        ListView1.SetEditMode(false);
        ListView1.SetItemIndex(next);
        Gesture.UserPick = true;
        ListView1Change();
        // The load may have removed an empty playlist in turn and left edit
        // mode already.
        ListView1.SetEditMode(editing && MList.EditMode());
    } else if (Playback.TrackActive) {
        ResetTitle();
    }
    if (MList.Visible || ListView1.Count() == 0) LeaveEditMode();
    HideHintAfterDelete();
    FinishDelete();
}

void TForm1::DeleteAllPlaylists() {
    if (Playback.Playing) {
        Playback.Playing = false;
        StopPlayback();
        btnPlay.Text = QStringLiteral("PLAY");
    }
    ClearTrackList();
    if (Playback.TrackActive) ResetTitle();
    for (const TListItem& row : ListView1.Items()) DeleteFile(PlaylistPath(row.Text));
    ListView1.BeginUpdate();
    ListView1.EditItems().clear();
    ListView1.EndUpdate();
    Lists.SelectedPlaylist = -1;
    LeaveEditMode();
    HideHintAfterDelete();
    FinishDelete();
}

void TForm1::HideHintAfterDelete() {
    // The lists a running scan fills have just changed under it: it ends.
    if (Scanning())
        StopScanning();
    else
        btnGestureHint.Visible = false;
}

void TForm1::FinishDelete() {
    if (MList.Count() == 0) ShowEmptyState();
}

}  // namespace lirra
