// The player's one window: its controls, the player state and the handlers.
//
// Everything here runs on the user-interface thread. Workers never touch the
// window; they hand steps over through `Ui` (the Dispatcher). The members that
// workers read are std::atomic and written on the user-interface thread only.
//
// The bodies of the methods live with their subsystem (app/ defines start-up
// and settings, ui/ the layout and pages, audio/ playback, ...). Each subsystem
// adds its state and methods to its own section below.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <vector>

#include <QList>
#include <QPointF>
#include <QString>

#include "app/form_services.h"
#include "app/options.h"
#include "app/player_types.h"
#include "ui/controls.h"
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

    QString ExeDir;
    QString PluginDir;
    QString PlaylistDir;
    bool AudioReady = false;
    std::atomic<bool> AppRunning{false};
    std::atomic<bool> Started{false};
    std::atomic<bool> FormActive{false};
    bool ChineseUI = false;
    bool CenterWindow = true;
    TBoundsRect NormalBounds;
    TOptionFlags OptionFlags{};
    QString PluginExts;
    QString MediaFilter;

    // ------------------------------------------------------------------
    // Layout and pages (ui/)
    // ------------------------------------------------------------------
    // Sets the client size, lets the anchors move the controls and runs FormResize.
    void SetClientSize(int width, int height);
    void FormResize();
    void ReselectList();
    void ShowTrackPage();
    void ShowPlaylistPage();
    void ShowLyricsPage();
    void OpenFolderPage();
    void CloseFolderPage();
    void EnterEditMode();
    void LeaveEditMode();
    void btnMenuClick();
    void ReadMenuChecks();
    void ApplyWindowMode();
    void MeasureFonts();
    // Leaves the lyrics page for the track page's background and title.
    void LeaveLyricsPage();
    // Invalidates the whole client area (the background painting).
    void InvalidateWindow() { ++windowPaintSerial_; }
    std::uint64_t WindowPaintSerial() const { return windowPaintSerial_; }

    int TextHeight = 0;
    int LineHeight = 0;
    int LinePad = 0;
    int TimeWidth = 0;
    int NumberWidth = 0;

    // ------------------------------------------------------------------
    // Playback (audio/)
    // ------------------------------------------------------------------
    std::atomic<bool> Playing{false};
    TMyListItem NowPlaying;
    int CurrentKind = 0;
    TStreamInfo StreamInfo;
    QString TrackArtist;
    QString TrackTitle;
    QString TrackAlbum;
    std::uint32_t Channel = 0;
    int StreamError = 0;
    bool TrackActive = false;
    int StartOffset = 0;     // tenths of a second
    int ShownPosition = 0;   // tenths of a second
    int MonitorTick = 0;
    std::atomic<int> MonitorGeneration{0};

    // ------------------------------------------------------------------
    // Playlists (library/)
    // ------------------------------------------------------------------
    QString PlaylistFile;
    int SelectedPlaylist = -1;
    bool PlaylistDirty = false;

    // ------------------------------------------------------------------
    // Play order (playorder/)
    // ------------------------------------------------------------------
    int SelectedEntry = -1;
    int CurrentEntry = -1;
    QList<qint32> TrackQueue;
    int TrackQueuePos = -1;
    QList<qint32> ListQueue;
    int ListQueuePos = -1;

    // ------------------------------------------------------------------
    // Folder browser and scan (library/)
    // ------------------------------------------------------------------
    QString OpenDir;
    QString ExcludeDirs;
    int FolderIndex = -1;

    // ------------------------------------------------------------------
    // CUE sheets and sorting (library/)
    // ------------------------------------------------------------------
    int CueSheetNo = 1;

    // ------------------------------------------------------------------
    // Lists (ui/)
    // ------------------------------------------------------------------

    // ------------------------------------------------------------------
    // Options menu (ui/)
    // ------------------------------------------------------------------
    int MenuRow = -1;

    // ------------------------------------------------------------------
    // Stop timer (playorder/)
    // ------------------------------------------------------------------
    std::atomic<bool> AutoStopArmed{false};
    std::atomic<int> StopTimerGeneration{0};
    std::int32_t StopTimerStart = -1;  // seconds

    // ------------------------------------------------------------------
    // Lyrics (lyrics/)
    // ------------------------------------------------------------------
    int LrcNo = 0;
    int LrcLine = -1;
    int LrcShownLine = -1;

    // ------------------------------------------------------------------
    // Cover (cover/)
    // ------------------------------------------------------------------

    // ------------------------------------------------------------------
    // Gestures, taps and keys (ui/)
    // ------------------------------------------------------------------
    QPointF DownPoint;
    bool DownInLowerHalf = false;
    bool ActiveAtMove = false;
    bool UserPick = false;

    // ------------------------------------------------------------------
    // Edit mode (ui/)
    // ------------------------------------------------------------------

    // ------------------------------------------------------------------
    // Notifications (ui/)
    // ------------------------------------------------------------------

private:
    void BuildControls();   // places, anchors, start states, texts (ui/)
    void WireHandlers();    // connects the controls' events to the handlers (app/)
    void SetChineseTexts(); // start-up step 13 (app/)
    void ApplyAnchors(int oldWidth, int oldHeight);  // (ui/)

    std::vector<TControl*> controls_;
    std::uint64_t windowPaintSerial_ = 0;
    bool closed_ = false;
    bool closing_ = false;
};

}  // namespace lirra
