// The player's one window: its controls, the player state and the handlers.
//
// Everything here runs on the user-interface thread. Workers never touch the
// window; they are handed a small shared struct of the atomics they read and
// hand steps over through `Ui` (the Dispatcher).
//
// The bodies of the methods live with their subsystem (app/ defines start-up
// and settings, ui/ the layout and pages, audio/ playback, ...). Each
// subsystem keeps its state in one struct declared in its own folder, and
// adds its methods to its own section below.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <random>
#include <vector>

#include <QList>
#include <QPointF>
#include <QString>
#include <QStringList>

#include "app/app_state.h"
#include "app/form_services.h"
#include "app/options.h"
#include "app/player_types.h"
#include "audio/playback_state.h"
#include "cover/cover_art.h"
#include "cover/cover_state.h"
#include "desktop/desktop_state.h"
#include "download/download_search.h"
#include "library/playlist_state.h"
#include "library/scan_state.h"
#include "lyrics/lyrics_paint.h"
#include "lyrics/lyrics_state.h"
#include "platform/tag_reader.h"
#include "playorder/play_order_state.h"
#include "playorder/stop_timer_state.h"
#include "ui/controls.h"
#include "ui/edit_state.h"
#include "ui/gesture_rules.h"
#include "ui/gesture_state.h"
#include "ui/layout_state.h"
#include "ui/list_paint.h"
#include "ui/window_frame.h"

namespace lirra {

class TForm1 {
public:
    explicit TForm1(FormServices services);
    ~TForm1();
    TForm1(const TForm1&) = delete;
    TForm1& operator=(const TForm1&) = delete;

    // ------------------------------------------------------------------
    // Services
    // ------------------------------------------------------------------
    FormServices Services;
    AudioLibrary& Audio;
    Dispatcher& Ui;
    const Clock& Time;

    // ------------------------------------------------------------------
    // The window and its controls, bottom-most first (the view stacks them
    // in this order). Places are those of the 360 x 560 design size.
    // ------------------------------------------------------------------
    TWindowFrame Window;

    TListView lvBackground{QStringLiteral("lvBackground")};
    TLabel lbTitle{QStringLiteral("lbTitle")};
    TLabel lbLRC{QStringLiteral("lbLRC")};  // Tag: LyricsPageChosen
    TSpeedButton btnTime{QStringLiteral("btnTime")};  // ShowHint: the info switch
    TListView ListView1{QStringLiteral("ListView1")};  // playlist list
    TListView MList{QStringLiteral("MList")};          // track list
    TEdit edFolder{QStringLiteral("edFolder")};
    TListView lvFolder{QStringLiteral("lvFolder")};
    TSpeedButton btnPrev{QStringLiteral("btnPrev")};
    TSpeedButton btnPlay{QStringLiteral("btnPlay")};  // Tag 1: paused
    TSpeedButton btnNext{QStringLiteral("btnNext")};
    TCheckBox cbLock{QStringLiteral("cbLock")};
    TCheckBox cbAll{QStringLiteral("cbAll")};  // Tag 1: guard
    TSpeedButton btnScan{QStringLiteral("btnScan")};
    TCheckBox cbExclude{QStringLiteral("cbExclude")};
    TSpeedButton btnReset{QStringLiteral("btnReset")};
    TCheckBox cbAllDel{QStringLiteral("cbAllDel")};  // Tag 1: guard
    TCheckBox cbPhysDel{QStringLiteral("cbPhysDel")};
    TSpeedButton btnDelete{QStringLiteral("btnDelete")};
    TTrackBar TrackBar1{QStringLiteral("TrackBar1")};  // seek bar
    TPanel lbAutoStop{QStringLiteral("lbAutoStop")};    // timer page
    TCheckBox cbPlaylistEnd{QStringLiteral("cbPlaylistEnd")};  // on lbAutoStop
    TCheckBox cbMinute{QStringLiteral("cbMinute")};            // on lbAutoStop
    TTrackBar tbMinute{QStringLiteral("tbMinute")};  // on lbAutoStop; Tag: minutes
    TListBox ListBox1{QStringLiteral("ListBox1")};   // options menu
    TSpeedButton btnMenu{QStringLiteral("btnMenu")};
    TSpeedButton btnGestureHint{QStringLiteral("btnGestureHint")};

    // Every control in stacking order; children follow their parent.
    const std::vector<TControl*>& Controls() const { return controls_; }

    // Whether options row `row` is checked.
    bool Option(int row) const { return ListBox1.IsRowChecked(row); }

    // Closes the window: runs FormCloseQuery and FormClose once. With a view,
    // the view closes the real window, whose close event runs them.
    void Close();
    // The close path itself; true when the window may go. Runs at most once.
    bool RunClosePath();
    bool Closed() const { return closed_; }
    // Set by the view: close the real window (which then runs RunClosePath).
    std::function<void()> OnCloseRequest;

    // Shows a modal message box through the services.
    void ShowMessage(const QString& text);

    // Ends every worker of every kind, serving their hand-overs meanwhile.
    void EndWorkers();
    // A step that closes this window when a worker queues it; it does nothing
    // once the window is gone.
    std::function<void()> QueuedClose();

    // ------------------------------------------------------------------
    // Start-up, shutdown and settings (app/)
    // ------------------------------------------------------------------
    void FormCreate();
    void FormShow();
    void FormActivate();
    void FormDeactivate();
    void FormCloseQuery(bool& CanClose);
    void FormClose();
    void LoadSettings();
    void SaveSettings();
    QString SettingsPath() const;
    // Applies the folder lock that LoadSettings left in cbLock's tags to the
    // folder list, once the folder browser is filled.
    void RestoreFolderLock();

    AppState App;
    // The tag reader of the playing stream; made at start-up through the
    // services, freed at close.
    std::unique_ptr<TagReader> Tags;

    // ------------------------------------------------------------------
    // Layout and pages (ui/)
    // ------------------------------------------------------------------
    // Sets the client size, lets the anchors move the controls and runs FormResize.
    void SetClientSize(int width, int height);
    void FormResize();
    void ReselectList();
    // The two entries differ: from the lyrics page the title and background
    // come back; from the playlist page the edit row follows the tracks.
    void ShowTrackPage(TrackPageFrom From);
    void ShowPlaylistPage();
    void ShowLyricsPage();
    // No track list: both lists hidden, the lyrics page off, and the play
    // button offers a scan.
    void ShowEmptyState();
    void OpenFolderPage();
    void CloseFolderPage();
    void EnterEditMode();
    void LeaveEditMode();
    void btnMenuClick();
    void ReadMenuChecks();
    void ApplyWindowMode();
    // The real window's state changed outside the program (a window manager).
    void WindowStateChanged(bool fullScreen, TWindowState state);
    void MeasureFonts();
    // Leaves the lyrics page for the track page's background and title.
    void LeaveLyricsPage();
    // Surface mode: no frame, placed over the screen's work area.
    void FillWorkArea();
    // Checks cbAllDel exactly when every row of `list` is checked, with its
    // guard tag set so its own handler does not act.
    void MirrorAllDelBox(const TListView& list);
    // Invalidates the whole client area (the background painting).
    void InvalidateWindow() { ++windowPaintSerial_; }
    std::uint64_t WindowPaintSerial() const { return windowPaintSerial_; }

    LayoutState Layout;

    // ------------------------------------------------------------------
    // Playback (audio/)
    // ------------------------------------------------------------------
    void PlayEntry();
    void OpenStream();
    void StreamFailed();
    void StopPlayback();
    void ResetTitle();
    void ReadTrackInfo(const QString& entry, TStreamInfo& info);
    static QString SafeFileName(const QString& text);
    void btnPlayClick();
    void TrackBar1Change();
    // The play button's tag (1: paused) and text, mirrored for the monitor.
    void SetPlayButton(int tag, const QString& text);
    // The playing entry's length in tenths, as its row and the lyrics page show it.
    int PlayingLength() const;
    // The seek bar's range in tenths, mirrored for the monitor.
    void SetSeekRange(int tenths);

    // Playback monitor: one worker per PlayTimer call; the steps below run
    // on the user-interface thread, handed over by the worker.
    void PlayTimer();
    void ShowRowText(const QString& rowText);
    void RepaintLyrics();
    void TrackEnded();
    void ShowPosition();
    // The lyric part of a tick at position `t`; `rowText` is the worker's buffer.
    void MonitorLyricsStep(int t, QString& rowText);
    // Close: ends every monitor worker, serving their hand-overs meanwhile.
    void EndPlaybackMonitors();

    PlaybackState Playback;

    // ------------------------------------------------------------------
    // Playlists (library/)
    // ------------------------------------------------------------------
    // A failed write shows "Unable to write to <path>" and leaves the
    // playlist dirty; the old file stays whole.
    void SavePlaylist();
    // Loads `PlaylistFile`; one that cannot be read is reported and loads nothing.
    void LoadPlaylist();
    // The same from the file's lines, which it lets go once they are read.
    void LoadPlaylist(QStringList fileLines);
    // The lines of a playlist file, or nullopt after "Unable to read <path>".
    std::optional<QStringList> ReadPlaylistFile(const QString& path);
    void LoadPlaylistList();
    QString UniquePlaylistName(const QString& name, bool convert);
    // The playlist folder's file named `fileName` without regard to case, as
    // it is spelled on disk; empty when there is none.
    QString PlaylistFileOnDisk(const QString& fileName) const;
    // The file of the playlist row `rowText`: as found on disk, else the
    // name a new file gets.
    QString PlaylistPath(const QString& rowText) const;
    void ClearTrackList();
    void ListView1Change();
    // The delete command's playlist path: removes the checked playlists in
    // edit mode, else the selected one, with their files and rows, and loads
    // the one that takes their place (ui/edit_mode.cpp).
    void DropSelectedPlaylist();

    PlaylistState Lists;

    // ------------------------------------------------------------------
    // Play order (playorder/)
    // ------------------------------------------------------------------
    void Advance();
    // Advance with the two options given: "next" takes Single track as off
    // and Repeat as on.
    void AdvanceWith(bool singleTrack, bool repeat);
    // False when no slot was left and Advance was run instead.
    bool NextIndex();
    void NextPlaylist();
    void PlaySelected();
    void ShuffleTracks();
    void ShufflePlaylists();
    void NewTrackQueue();
    void NewListQueue();
    void btnNextClick();
    void btnPrevClick();
    void MListChange();
    // The options menu's couplings of Random, Single track, Repeat and Auto
    // switch playlist, after `row` changed its mark.
    void PlayOrderOptionChanged(int row);

    PlayOrderState Order;

    // ------------------------------------------------------------------
    // Folder browser and scan (library/)
    // ------------------------------------------------------------------
    void FillFolderList(const QString& folder);
    void edFolderTyping();
    // Enter in the path box: the typed folder, when it is one, is listed.
    void edFolderEnter();
    void lvFolderMouseDown(TMouseButton button, QPointF pos);
    void lvFolderMouseUp(TMouseButton button, QPointF pos);
    void lvFolderChange();
    void cbLockChange();
    void cbAllChange();
    void btnScanClick();
    // Starts one scan worker for the folder tree.
    void AddFolder(const QString& folder);
    void UpdateScanCaption();
    // Files one folder's playable files; false aborts the scan (window closing).
    bool AddFoundFiles(const QStringList& files);
    // A scan worker's last step; `baseline` is the track count when it started.
    // Without `autoPlay` the "Auto play" option starts nothing.
    void EndScan(int baseline, bool autoPlay = true);
    // The track-list part of AddFoundFiles, whatever "By directory" says.
    bool FileIntoTrackList(const QStringList& files);
    // A playlist row is selected; "Newlist" when there is none.
    void EnsureSelectedPlaylist();

    // Names handed from outside (the command line, "Open with", a second
    // start), relative ones taken from `workingFolder`: playable files and
    // folders join the current playlist and the first of them plays; a
    // playlist file is copied into the playlists folder and selected.
    // Before the first activation the playing waits for it.
    void OpenFromOutside(const QStringList& arguments, const QString& workingFolder);
    // Plays the track-list row of `entry`, or has the first activation play it.
    void PlayOpenedEntry(const QString& entry);
    // Copies a playlist file into the playlists folder under a free name and
    // lists it; returns its row text, empty when it could not be written.
    QString CopyPlaylistIn(const QString& source);
    // A scan runs: its indicator is shown.
    bool Scanning() const;
    // Hides the scan indicator; every running worker skips the rest of its walk.
    void StopScanning();
    // Waits until every scan worker has ended, serving their hand-overs.
    void WaitForScans();

    ScanState Scan;

    // ------------------------------------------------------------------
    // CUE sheets and sorting (library/)
    // ------------------------------------------------------------------
    // Appends the segments of a CUE sheet to the track list; returns how many.
    // `known`, when given, holds the track list's entries and is kept up to date.
    int ReadCueSheet(const QString& sheetPath, class PlaylistEntrySet* known = nullptr);
    void Listview1Sort();
    void MListSort();

    // ------------------------------------------------------------------
    // Lists (ui/)
    // ------------------------------------------------------------------
    // Paint handler of MList and ListView1: the texts of the rows of `Sender`
    // that meet `ARect` (list coordinates), appended to `Canvas` as commands.
    void MListPaint(const TListView& Sender, TListCanvas& Canvas, const QRectF& ARect);
    // The texts of one row, in the rectangle where the list shows it.
    void MListPaintRow(const TListView& Sender, TListCanvas& Canvas, int Row, const QRectF& RowRect);
    // Row preparation of both lists: the list's own texts are made invisible.
    void MListUpdateObjects(const TListView& Sender, TListRowText& Item);
    void ListView1MouseDown(TMouseButton Button, QPointF Pos);
    void MListMouseDown(TMouseButton Button, QPointF Pos);
    void MListMouseUp(TMouseButton Button, QPointF Pos);

    // ------------------------------------------------------------------
    // Options menu (ui/)
    // ------------------------------------------------------------------
    void ListBox1MouseDown(TMouseButton Button, QPointF Pos);
    void ListBox1MouseUp(TMouseButton Button, QPointF Pos);
    void ListBox1Change();
    void ListBox1ChangeCheck();
    // The commands of rows Exit, Edit, Select lrc and Scan.
    void RunMenuCommand(int row);
    // Runs the menu button while the menu is open.
    void CloseMenu();
    // The playing track's row gets its title back from the lyric line.
    void RestorePlayingRowText();

    GestureState Gesture;  // presses on the menu and the lists, and swipes

    // ------------------------------------------------------------------
    // Stop timer (playorder/)
    // ------------------------------------------------------------------
    // Starts a countdown of tbMinute's tag minutes from now.
    void StopTimer();
    void cbMinuteChange();
    void cbPlaylistEndChange();
    void tbMinuteChange();
    // Options row "Timer" changed its mark.
    void TimerRowChanged();
    // Hides the menu and shows the timer page with the minutes left.
    void OpenTimerPage();
    // Close: ends every countdown worker.
    void EndStopTimers();

    StopTimerState AutoStop;

    // ------------------------------------------------------------------
    // Lyrics (lyrics/)
    // ------------------------------------------------------------------
    // The lookup of the playing track's lyrics; `reset` begins a new
    // candidate cycle. Sets the caption of "Select lrc".
    void LoadLyrics(bool reset);
    // Looks the lyrics of a playing track up again when none are loaded, and
    // starts a new monitor.
    void ReloadLyrics();
    // "Select lrc": the next lyrics candidate, or switches lyrics on first.
    void NextLyrics();
    // The lyrics download has ended: reads what it saved.
    void LyricsDownloadDone();
    // Paint handler of lbLRC: what the lyrics page draws, in lbLRC's
    // coordinates, on a canvas of the view's colours and font.
    QList<TLyricsText> lbLRCPaint(const TLyricsCanvas& Canvas) const;

    LyricsState Lyrics;

    // ------------------------------------------------------------------
    // Cover (cover/)
    // ------------------------------------------------------------------
    // Lists the picture files of the playing track's folder (or of the
    // playlist's folder before a track starts); `reset` forgets earlier folders.
    void ListCoverFiles(bool reset);
    // Chooses the cover when one is pending and repaints the background.
    void ShowCover();
    // "Show cover" switched off: the picture goes.
    void FreeCover();
    // Paints the window again under the lyrics page, when it shows.
    void RepaintCover();
    // The client area in device pixels, the size covers are reduced to.
    QSize CoverWindowPixels() const;
    // Paint handler of the window: its background as draw data, in window
    // coordinates, for the paint rectangle `ARect`.
    TCoverPaint FormPaint(QRgb FillColor, const QRectF& ARect) const;

    CoverState Cover;

    // ------------------------------------------------------------------
    // Downloads (download/)
    // ------------------------------------------------------------------
    // Start the lyrics download of candidate `index` (from 0), or the cover
    // download, into `folder`; false when it could not be started.
    bool SearchLRC(const QString& artist, const QString& title, const QString& folder, int index);
    bool SearchCover(const QString& artist, const QString& title, const QString& album, const QString& folder);
    // The cover download has ended: chooses the cover again and starts a
    // lyrics download that waited.
    void CoverDownloadDone();
    // Close: ends the running download at once, without its last step.
    void EndDownloads();

    DownloadState Downloads;

    // ------------------------------------------------------------------
    // Gestures, taps and keys (ui/)
    // ------------------------------------------------------------------
    // The window's own pointer and key handlers; the view calls them for input
    // that no control takes. lvBackground passes its pointer input through here.
    TMouseHandler OnFormMouseDown;
    TMouseMoveHandler OnFormMouseMove;
    TMouseHandler OnFormMouseUp;
    std::function<void(int& key)> OnFormKeyUp;
    // Swipes the view recognised on the window, lbTitle, ListView1 or MList
    // (the sender; null for the window itself).
    std::function<void(const TControl* sender, int gesture, bool& handled)> OnFormGesture;

    void FormGesture(const TControl* Sender, int GestureID, bool& Handled);
    void FormMouseDown(TMouseButton Button, QPointF Pos);
    void FormMouseMove(bool ButtonsHeld, QPointF Pos);
    void FormMouseUp(TMouseButton Button, QPointF Pos);
    void lbTitleMouseDown(TMouseButton Button, QPointF Pos);
    void btnTimeClick();
    void FormKeyUp(int& Key);
    // Shows the hint icon with `StyleName` unless it is up already.
    void ShowHintIcon(const QString& StyleName);
    // Starts a worker that hides the hint icon 500 ms from now.
    void FadeHint();
    // FadeHint, unless the hint shows a running scan (its end hides it).
    void FadeHintUnlessScanning();
    // A tap on the free window: play or pause, confirmed by the hint icon.
    void TapAction();
    // The left swipe from the track page onto the lyrics page.
    void SwipeToLyricsPage();
    // The media stop key: stops the playing track.
    void StopCommand();
    // The line the empty window shows (what a tap there does); empty once a
    // track list exists or a page covers the window.
    QString EmptyWindowHintText() const;
    // The fade worker's step: hides the hint while this window exists.
    std::function<void()> HideHintStep();

    // ------------------------------------------------------------------
    // Edit mode (ui/)
    // ------------------------------------------------------------------
    // DEL: the track path, the playlist path (DropSelectedPlaylist) or the
    // all-playlists path, chosen by the page that is up and its check marks.
    void btnDeleteClick();
    void cbAllDelChange();
    void cbExcludeChange();
    void btnResetClick();
    // The edit-mode branch of MListChange: a tap has inverted a row's mark.
    void MListEditChange();
    // Unchecks every row of both lists (entering edit mode starts clean).
    void ClearCheckMarks();
    // Removes the checked tracks; files go to the trash when PHYS is checked.
    void DeleteCheckedTracks();
    void DeleteAllPlaylists();
    // Hides the hint icon, ending a scan that still runs.
    void HideHintAfterDelete();
    // The last step of every delete: no tracks left is the empty state.
    void FinishDelete();

    EditState Edit;

    // ------------------------------------------------------------------
    // Notifications and media controls (desktop/)
    // ------------------------------------------------------------------
    // Announces the playing track in the desktop's notification, replacing
    // the one shown before.
    void ShowTrackNotification();
    // First activation: the notification object. Later activations: the one
    // on screen goes while "Notification" is checked.
    void CreateNotification();
    void WithdrawNotification();
    // Start-up: the media controls, when the services make them.
    void StartMediaControls();
    // Close: the notification and the media controls go.
    void FreeDesktopServices();
    // A track started (PlayEntry): it gets its serial.
    void TrackStarted();
    // Tells the media controls that what they show may have changed, or
    // that the playing position jumped to the seek bar's value.
    void MediaStatusChanged();
    void MediaSeeked();
    // The playing track's cover, looked for once per track.
    const TrackCover& PlayingCover();
    // What the media controls show; the position live from the stream.
    MediaStatus MediaStatusNow();
    std::int64_t MediaPositionUs() const;
    // The media controls' commands, each through the window's own handlers.
    void RunMediaCommand(MediaCommand command);
    void MediaSeekBy(std::int64_t offsetUs);
    void MediaSeekTo(std::uint64_t trackSerial, std::int64_t positionUs);
    void SetMediaLoop(MediaLoop loop);
    // Sets an options row's mark as a tap on it does, with its effects,
    // whether or not the menu is open.
    void SetOptionRow(int row, bool checked);

    DesktopState Desktop;

private:
    void BuildControls();   // places, anchors, start states, texts (ui/)
    void WireHandlers();    // connects the controls' events to the handlers (app/)
    void SetChineseTexts();  // the captions in Chinese (app/)
    void SetStartValues();   // the player state before the settings are read (app/)
    // One scan worker for `folder`; `trackListOnly` files every folder into
    // the track list, and `playFirstAdded` plays the first new row at the end.
    void StartScan(const QString& folder, bool trackListOnly, bool playFirstAdded);  // (library/)
    void ApplyAnchors(int oldWidth, int oldHeight);  // (ui/)

    std::vector<TControl*> controls_;
    std::shared_ptr<int> life_ = std::make_shared<int>(0);  // queued steps check it
    std::uint64_t windowPaintSerial_ = 0;
    bool closed_ = false;
    bool closing_ = false;
};

}  // namespace lirra
