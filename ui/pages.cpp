// Page switches: a page is the set of controls that is visible.
#include "app/main_form.h"
#include "ui/edit_rules.h"

namespace lirra {

void TForm1::MirrorAllDelBox(const TListView& list) {
    const bool all = AllRowsChecked(list.Items());
    cbAllDel.Tag = 1;
    cbAllDel.SetChecked(all);
    cbAllDel.Tag = 0;
}

void TForm1::LeaveLyricsPage() {
    lbTitle.Text = lbTitle.TagString;
    lvBackground.Visible = true;
    lbLRC.Tag = 0;
    lbLRC.Visible = false;
    MList.Visible = true;
}

void TForm1::ShowTrackPage(TrackPageFrom From) {
    if (From == TrackPageFrom::Lyrics) {
        LeaveLyricsPage();
        ReselectList();
        return;
    }
    ListView1.Visible = false;
    MList.Visible = true;
    ReselectList();
    if (MList.EditMode()) MirrorAllDelBox(MList);
    cbPhysDel.Enabled = true;
}

void TForm1::ShowPlaylistPage() {
    MList.Visible = false;
    ListView1.Visible = true;
    ReselectList();
    if (ListView1.EditMode()) MirrorAllDelBox(ListView1);
    cbPhysDel.Enabled = false;  // deleting files applies to tracks only
}

void TForm1::ShowLyricsPage() {
    lbTitle.Text.clear();  // the lyrics view draws the title itself
    lbLRC.Visible = true;
    lvBackground.Visible = false;
    InvalidateWindow();  // the background picture shows through
    lbLRC.Repaint();
}

void TForm1::OpenFolderPage() {
    lbTitle.Text = lbTitle.TagString;
    lvBackground.Visible = true;
    for (TControl* c : std::initializer_list<TControl*>{&ListBox1, &lbLRC, &ListView1, &MList})
        c->Visible = false;
    for (TControl* c : std::initializer_list<TControl*>{&edFolder, &lvFolder, &cbLock, &cbAll, &btnScan})
        c->Visible = true;
    TrackBar1.Visible = false;
}

void TForm1::CloseFolderPage() {
    // The folder page always returns to the track page, so the lyrics page is
    // no longer the chosen one: the next track start must not bring it back
    // over the list, nor the settings remember it.
    lbLRC.Tag = 0;
    MList.Visible = true;
    for (TControl* c : std::initializer_list<TControl*>{&edFolder, &lvFolder, &cbLock, &cbAll, &btnScan})
        c->Visible = false;
    TrackBar1.Visible = true;
}

void TForm1::EnterEditMode() {
    ListBox1.Visible = false;
    if (lbLRC.Tag == 1) LeaveLyricsPage();
    ClearCheckMarks();
    ListView1.SetEditMode(true);
    MList.SetEditMode(true);
    for (TControl* c : std::initializer_list<TControl*>{&cbExclude, &cbAllDel, &cbPhysDel, &btnDelete})
        c->Visible = true;
    TrackBar1.Visible = false;
}

void TForm1::LeaveEditMode() {
    ListView1.SetEditMode(false);
    MList.SetEditMode(false);
    // Unchecking runs the boxes' handlers before they are hidden.
    cbExclude.SetChecked(false);
    cbExclude.Visible = false;
    btnReset.Visible = false;
    cbAllDel.SetChecked(false);
    cbAllDel.Visible = false;
    cbPhysDel.Visible = false;
    btnDelete.Visible = false;
    TrackBar1.Visible = true;
    // Switching edit mode cleared both selections.
    ListView1.SetItemIndex(Lists.SelectedPlaylist);
    MList.SetItemIndex(Order.SelectedEntry);
}

void TForm1::ReadMenuChecks() {
    for (int row = 0; row < OptionRowCount; ++row) {
        App.OptionFlags[static_cast<size_t>(row)] = ListBox1.IsRowChecked(row);
    }
}

void TForm1::btnMenuClick() {
    if (lbAutoStop.Visible) {
        if (lbLRC.Tag == 1) ShowLyricsPage();
        lbAutoStop.Visible = false;
        return;
    }
    if (lvFolder.Visible) {
        CloseFolderPage();
        return;
    }
    if (MList.EditMode()) {
        LeaveEditMode();
        return;
    }
    if (!ListBox1.Visible) {
        // The command rows start each opening unchecked; the menu is still
        // hidden, so no check handler acts on this.
        for (int row = RowExit; row <= RowScan; ++row) ListBox1.SetRowChecked(row, false);
    }
    ListBox1.Visible = !ListBox1.Visible;
    if (ListBox1.Visible) {
        Gesture.MenuRow = -1;
        ListBox1.SetItemIndex(-1);
        ReadMenuChecks();
        lbTitle.Text = lbTitle.TagString;
        lvBackground.Visible = true;
        lbLRC.Visible = false;
    } else if (Playback.Playing && lbLRC.Tag == 1) {
        ShowLyricsPage();
    }
}

void TForm1::ShowEmptyState() {
    ListView1.Visible = false;
    MList.Visible = false;
    lbLRC.Visible = false;
    lbLRC.Tag = 0;
    btnPlay.Text = QStringLiteral("SCAN");
}

}  // namespace lirra
