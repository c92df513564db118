// Creation, showing and activation of the window.
#include <ctime>
#include <utility>

#include "app/main_form.h"
#include "app/settings_format.h"
#include "audio/audio_library.h"
#include "platform/clock.h"
#include "platform/file_system.h"
#include "platform/text_file.h"

namespace lirra {

// Sets up folders, the engine and the settings in an order the later steps rely on. The early
// returns after a failed load or device start leave App.AudioReady false, and FormActivate then
// closes the window.
void TForm1::FormCreate() {
    App.ExeDir = WithTrailingDelim(Services.ExeDir);
    // An empty settings folder falls back to the executable's folder, so settings sit beside the
    // program.
    App.SettingsDir = Services.SettingsDir.isEmpty() ? App.ExeDir : WithTrailingDelim(Services.SettingsDir);
    // Only provisional: it is replaced once the engine module's folder is known.
    App.PluginDir = App.ExeDir + QStringLiteral("plugins") + PathDelim();
    App.PlaylistDir = Services.PlaylistDir.isEmpty() ? App.ExeDir + QStringLiteral("playlists") + PathDelim()
                                                     : WithTrailingDelim(Services.PlaylistDir);
    // A save cut short (a kill, a power cut) leaves its temporary file behind;
    // one among the playlists would be listed as a playlist.
    RemoveLeftoverTemporaries(App.PlaylistDir, {QStringLiteral("*.m3u8"), QStringLiteral("*.m3u")},
                              {QStringLiteral("lirra-scan.tmp")});
    RemoveLeftoverTemporaries(App.SettingsDir, {QStringLiteral("lirra.ini")});

    // Nothing after this point runs without the module, including the settings and playlist
    // loading.
    if (!Audio.LoadAudioLibrary()) {
        ShowMessage(QStringLiteral("Can't run without ") + Audio.ModuleFileName());
        return;
    }
    // The add-ons and the decoder they may need live beside the module that
    // was loaded: the executable's folder in a build or a portable copy, the
    // private library folder in an installed one.
    const QString moduleDir = Audio.ModuleDir().isEmpty() ? App.ExeDir : Audio.ModuleDir();
    // ModuleDir is empty for a scripted table or when the module file can't be found; the
    // executable's folder is used then.
    App.PluginDir = moduleDir + QStringLiteral("plugins") + PathDelim();
    if (!Audio.StartOutput(nullptr)) {
        ShowMessage(QStringLiteral("Can't initialize device"));
        return;
    }
    // Set only after the device has started. FormActivate checks this flag on every activation.
    App.AudioReady = true;
    // This appends each add-on's patterns to App.PluginExts, so it must run before
    // BuildMediaFilter reads them below.
    Audio.LoadAddOns(App.PluginDir, moduleDir, App.PluginExts);

    // The defaults come before LoadSettings, so any value LoadSettings assigns replaces them.
    SetStartValues();
    const int language = Services.LanguageId;
    App.ChineseUI = language == 2052 || language == 4100;
    lbTitle.TagString = QStringLiteral("lirra");
    // Mixing the seconds clock with the millisecond clock keeps two starts within the same second
    // from producing the same shuffle sequence.
    App.Rng.seed(static_cast<std::mt19937::result_type>(std::time(nullptr)) ^
             static_cast<std::mt19937::result_type>(Time.NowMs()));

    LoadSettings();

    if (Scan.OpenDir.isEmpty()) Scan.OpenDir = QStringLiteral("\\");  // the drive list
    FillFolderList(Scan.OpenDir);

    // This must follow FillFolderList, because it checks rows of lvFolder; saved rows at or past
    // Count() are skipped.
    RestoreFolderLock();
    App.MediaFilter = BuildMediaFilter(App.PluginExts);
    if (App.ChineseUI) SetChineseTexts();

    if (App.CenterWindow) {
        // Without a screen service, a 360 by 560 area is assumed. For example, with ClientWidth
        // 300, Left = 0 + (360 - 300) / 2 = 30.
        const QRect screen = Services.ScreenArea ? Services.ScreenArea() : QRect(0, 0, 360, 560);
        Window.Left = screen.left() + (screen.width() - Window.ClientWidth) / 2;
        Window.Top = screen.top() + (screen.height() - Window.ClientHeight) / 2;
        // Stored as left, top, right and bottom, not as a width and a height.
        App.NormalBounds = {Window.Left, Window.Top, Window.Left + Window.ClientWidth,
                        Window.Top + Window.ClientHeight};
    }

    LoadPlaylistList();

    MeasureFonts();
    Tags = Services.MakeTagReader ? Services.MakeTagReader() : nullptr;
    // Integer arithmetic: an ItemHeight of 50 gives 50 * 2 / 3 = 33.
    ListBox1.ItemHeight = ListView1.ItemHeight * 2 / 3;
    StartMediaControls();
}

// Here -1 means no entry, row, playlist or timer. The generation counters restart at 0.
void TForm1::SetStartValues() {
    App.CenterWindow = true;
    App.AppRunning = true;
    Order.SelectedEntry = -1;
    Order.CurrentEntry = -1;
    Lists.SelectedPlaylist = -1;
    Order.TrackQueuePos = -1;
    Order.ListQueuePos = -1;
    Gesture.MenuRow = -1;
    Scan.FolderIndex = -1;
    Lists.CueSheetNo = 1;
    AutoStop.StopTimerStart = -1;
    Playback.MonitorGeneration = 0;
    AutoStop.StopTimerGeneration = 0;
    Playback.NowPlaying = TMyListItem{};
    Playback.StartOffset = 0;
    Lyrics.LrcNo = 0;
    Lyrics.LrcLine = -1;
    Lyrics.LrcShownLine = -1;
}

// The saved lock state is used once: Tag and TagString are cleared, so a second call changes
// nothing.
void TForm1::RestoreFolderLock() {
    if (cbLock.Tag == 1) cbLock.SetChecked(true);
    cbLock.Tag = 0;
    const QString rows = cbLock.TagString;
    cbLock.TagString.clear();
    for (int row : ParseLockRows(rows)) {
        if (row < lvFolder.Count()) lvFolder.EditItems()[row].Checked = true;
    }
}

void TForm1::SetChineseTexts() {
    cbExclude.Text = QStringLiteral("排除");
    btnReset.Text = QStringLiteral("重置");
    cbAllDel.Text = QStringLiteral("全选");
    cbPhysDel.Text = QStringLiteral("物理");
    btnDelete.Text = QStringLiteral("删除");
    cbLock.Text = QStringLiteral("锁定");
    cbAll.Text = QStringLiteral("全选");
    btnScan.Text = QStringLiteral("扫描");
    for (int row = 0; row < OptionRowCount; ++row) ListBox1.SetRowText(row, OptionRowText(row, true));
    cbPlaylistEnd.Text = QStringLiteral("播完当前列表后关闭");
    cbMinute.Text = QStringLiteral("30 分钟后关闭");
}

void TForm1::FormShow() {
    // The window is stretched to the work area only when surface mode is on and full screen is
    // off.
    if (!Option(RowFullScreen) && Option(RowSurfaceMode)) FillWorkArea();
    Window.FullScreen = Option(RowFullScreen);
}

void TForm1::FormActivate() {
    // The engine or the device failed in FormCreate, so the window closes instead of running.
    if (!App.AudioReady) {
        Close();
        return;
    }
    App.FormActive = true;
    Audio.SetQuickOutput(true);

    if (App.Started) {
        WithdrawNotification();
        // On later activations, views are refreshed only while playing and while btnPlay.Tag is 0.
        if (!Playback.Playing || btnPlay.Tag != 0) return;
        if (MList.Visible) {
            MList.Repaint();
        } else if (ListView1.Visible) {
            ListView1.Repaint();
        } else if (lbLRC.Visible) {
            lbLRC.Repaint();
        }
        ReloadLyrics();
        if (Option(RowShowCover)) {
            // Cover files are listed again only when a listing is pending and covers are not taken
            // per directory.
            if (Cover.CoverPending && !Option(RowByDirectory)) ListCoverFiles(false);
            ShowCover();
        }
        return;
    }

    tbMinute.SetValue(static_cast<float>(tbMinute.Tag));
    CreateNotification();
    if (MList.Count() > 0) {
        // std::exchange reads the flag and clears it, so a file opened from the command line
        // starts playing at most once.
        const bool opened = std::exchange(Scan.PlayOpenedAtActivation, false);  // from the command line
        if (Option(RowAutoPlay) || opened) btnPlay.Click();
        if (MList.Visible) {
            MList.Repaint();
        } else if (ListView1.Visible) {
            ListView1.Repaint();
        }
    } else {
        lbTitle.Text = lbTitle.TagString;
        lvBackground.Visible = true;
        ShowEmptyState();
    }
    // Set last, so every later activation takes the refresh branch above.
    App.Started = true;
}

void TForm1::FormDeactivate() {
    App.FormActive = false;
    // Returns to the 200 ms device buffer that the device starts with.
    Audio.SetQuickOutput(false);
}

}  // namespace lirra
