// The options menu: taps on its rows against drags, and what each row does
// when it is chosen or its mark changes.
#include "app/main_form.h"
#include "lyrics/lyrics_files.h"

namespace lirra {

namespace {

bool IsToggleRow(int row) { return row >= RowByDirectory && row <= RowNotification; }

}  // namespace

void TForm1::CloseMenu() {
    if (ListBox1.Visible) btnMenuClick();
}

void TForm1::RestorePlayingRowText() {
    // The lyrics view writes lyric lines into the playing row.
    if (!Playback.NowPlaying.Item || Order.CurrentEntry < 0 || Order.CurrentEntry >= MList.Count()) return;
    MList.EditItems()[Order.CurrentEntry].Text = Playback.NowPlaying.Text;
}

void TForm1::ListBox1MouseDown(TMouseButton, QPointF Pos) {
    Gesture.DownPoint = Pos;
    Gesture.UserPick = false;
}

void TForm1::ListBox1MouseUp(TMouseButton, QPointF Pos) {
    if (!IsTap(Gesture.DownPoint, Pos)) return;  // a scroll
    Gesture.UserPick = true;
    // Option rows toggle on a tap anywhere on them; commands and "Timer" run
    // on the selection change that follows.
    const int row = ListBox1.RowAt(Pos);
    if (IsToggleRow(row)) ListBox1.SetRowChecked(row, !ListBox1.IsRowChecked(row));
}

void TForm1::ListBox1Change() {
    if (!Gesture.UserPick) {
        ListBox1.SetItemIndex(Gesture.MenuRow);  // a drag does not move the selection
        return;
    }
    Gesture.UserPick = false;
    Gesture.MenuRow = ListBox1.ItemIndex();
    if (Gesture.MenuRow >= RowExit && Gesture.MenuRow <= RowScan) {
        RunMenuCommand(Gesture.MenuRow);
    } else if (Gesture.MenuRow == RowTimer) {
        OpenTimerPage();
    }
}

void TForm1::ListBox1ChangeCheck() {
    // Marks set while the menu is hidden (start-up, next and previous) are
    // the program's own.
    if (!App.Started || !ListBox1.Visible) return;
    int row = 0;
    while (row < OptionRowCount && ListBox1.IsRowChecked(row) == App.OptionFlags[static_cast<size_t>(row)]) ++row;
    const bool on = ListBox1.IsRowChecked(row);
    // Marks set below run this handler again, nested, before it returns.
    switch (row) {
        case RowExit:
        case RowEdit:
        case RowSelectLrc:
        case RowScan:
            // Checking or unchecking a command's box is the same as choosing it.
            RunMenuCommand(row);
            break;
        case RowSort:
            if (on) {
                Listview1Sort();
                MListSort();
            }
            break;
        case RowRandom:
        case RowSingleTrack:
        case RowRepeat:
        case RowSwitchPlaylist:
            PlayOrderOptionChanged(row);
            break;
        case RowDownloadLrc:
            if (Option(RowDownloadLrc) && Option(RowShowLrc) && !Lyrics.LrcLoaded) ReloadLyrics();
            break;
        case RowShowLrc:
            if (!on) {
                HideLyrics(Lyrics);
                RestorePlayingRowText();
            } else if (!Lyrics.LrcLoaded) {
                ReloadLyrics();
            }
            break;
        case RowDownloadCover:
            if (Option(RowDownloadCover) && Option(RowShowCover)) {
                Cover.CoverPending = true;
                ShowCover();
            }
            break;
        case RowShowCover:
            if (on) {
                ListCoverFiles(true);
                Cover.CoverPending = true;
                ShowCover();
            } else {
                FreeCover();
            }
            break;
        case RowPageLock:
            CloseMenu();
            break;
        case RowFullScreen:
            CloseMenu();
            Window.FullScreen = on;
            ApplyWindowMode();
            break;
        case RowSurfaceMode:
            CloseMenu();
            ApplyWindowMode();
            break;
        case RowTimer:
            TimerRowChanged();
            break;
        default:  // By directory, Auto play, Save position, Notification; or no row changed
            break;
    }
    ReadMenuChecks();
}

void TForm1::RunMenuCommand(int row) {
    switch (row) {
        case RowExit:
            CloseMenu();
            Close();
            break;
        case RowEdit:
            EnterEditMode();
            break;
        case RowSelectLrc:
            NextLyrics();
            break;
        case RowScan:
            if (btnGestureHint.Visible) {
                // The scan shows its icon while it runs; hiding it ends the scan.
                CloseMenu();
                StopScanning();
            } else {
                OpenFolderPage();
            }
            break;
        default:
            break;
    }
}

}  // namespace lirra
