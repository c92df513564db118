// Swipes, taps and keys: the window driven by a finger, a mouse and a
// keyboard, and the hint icon that confirms each swipe and tap.
#include <atomic>
#include <memory>

#include "app/main_form.h"
#include "platform/clock.h"
#include "platform/dispatcher.h"
#include "ui/gesture_rules.h"

namespace lirra {

namespace {

constexpr std::int64_t kHintFadeMs = 500;

}  // namespace

void TForm1::ShowHintIcon(const QString& StyleName) {
    if (btnGestureHint.Visible) return;  // a running scan's icon stays
    btnGestureHint.StyleLookup = StyleName;
    btnGestureHint.Visible = true;
}

void TForm1::FadeHint() {
    // Runs on a worker: sleeps on the window's clock, then hides the hint on
    // the user-interface thread. Whatever hint shows by then goes, even one
    // shown after this worker started; hiding a hidden hint is harmless.
    Gesture.Fades->Start([clock = &Time, ui = &Ui, hide = HideHintStep()](const std::atomic<bool>& stop) {
        if (clock->SleepFor(kHintFadeMs, stop)) ui->Synchronize(hide);
    });
}

std::function<void()> TForm1::HideHintStep() {
    return [this, life = std::weak_ptr<int>(life_)] {
        if (life.lock()) btnGestureHint.Visible = false;
    };
}

void TForm1::FadeHintUnlessScanning() {
    if (btnGestureHint.Visible && btnGestureHint.StyleLookup != QStringView(kHintSearch)) FadeHint();
}

void TForm1::FormGesture(const TControl* Sender, int GestureID, bool& Handled) {
    SwipePageState page;
    page.TrackRows = MList.Count();
    page.MenuUp = ListBox1.Visible;
    page.FolderPageUp = lvFolder.Visible;
    page.TimerPageUp = lbAutoStop.Visible;
    page.EditMode = MList.EditMode();
    page.DownInLowerHalf = Gesture.DownInLowerHalf;
    page.PageLock = Option(RowPageLock);
    page.PlaylistsVisible = ListView1.Visible;
    page.TracksVisible = MList.Visible;
    page.LyricsVisible = lbLRC.Visible;
    page.Sender = Sender == &ListView1 ? SwipeSender::Playlists
                  : Sender == &MList   ? SwipeSender::Tracks
                  : Sender == &lbTitle ? SwipeSender::Title
                                       : SwipeSender::Window;
    const auto direction = GestureID == static_cast<int>(SwipeDirection::Left) ? SwipeDirection::Left
                                                                               : SwipeDirection::Right;
    const SwipeAction action = DecideSwipe(page, direction);
    if (action == SwipeAction::Ignored) return;
    const QString hint = HintStyleFor(action);
    if (!hint.isEmpty()) ShowHintIcon(hint);
    switch (action) {
    case SwipeAction::PreviousTrack:
        btnPrevClick();
        break;
    case SwipeAction::NextTrack:
        btnNextClick();
        break;
    case SwipeAction::TrackPageFromPlaylists:
        ShowTrackPage(TrackPageFrom::Playlists);
        break;
    case SwipeAction::PlaylistPage:
        ShowPlaylistPage();
        break;
    case SwipeAction::LyricsPage:
        SwipeToLyricsPage();
        break;
    case SwipeAction::TrackPageFromLyrics:
        ShowTrackPage(TrackPageFrom::Lyrics);
        break;
    case SwipeAction::Ignored:
    case SwipeAction::None:
        break;
    }
    FadeHintUnlessScanning();
    Handled = true;
}

void TForm1::SwipeToLyricsPage() {
    // The lyrics view draws the playing title itself.
    lbTitle.Text = Playback.TrackActive ? QString() : lbTitle.TagString;
    lbLRC.Tag = 1;  // LyricsPageChosen
    lbLRC.Visible = true;
    lvBackground.Visible = false;
    MList.Visible = false;
    InvalidateWindow();
    lbLRC.Repaint();
}

void TForm1::FormMouseDown(TMouseButton, QPointF Pos) {
    Gesture.DownPoint = Pos;
    Gesture.DownInLowerHalf = Pos.y() > Window.ClientHeight / 2.0;
}

void TForm1::lbTitleMouseDown(TMouseButton, QPointF Pos) {
    Gesture.DownPoint = Pos;
    Gesture.DownInLowerHalf = false;  // a swipe on the title is an upper-half swipe
}

void TForm1::FormMouseMove(bool ButtonsHeld, QPointF) {
    // A click that only activates the window must not toggle playback: the
    // pointer last moved over it while it was inactive.
    if (!ButtonsHeld) Gesture.ActiveAtMove = App.FormActive;
}

void TForm1::FormMouseUp(TMouseButton, QPointF Pos) {
    if (!Gesture.ActiveAtMove || !IsTap(Gesture.DownPoint, Pos)) return;
    TapAction();
}

void TForm1::TapAction() {
    btnPlayClick();  // with no tracks it opens the folder page
    ShowHintIcon(btnPlay.Tag == 1 ? QString::fromUtf16(kHintPause) : QString::fromUtf16(kHintPlay));
    FadeHintUnlessScanning();
}

void TForm1::btnTimeClick() {
    if (lbLRC.Visible) {
        btnTime.ShowHint = !btnTime.ShowHint;  // the lyrics page's info switch
        lbLRC.Repaint();
        return;
    }
    TapAction();
}

void TForm1::StopCommand() {
    if (!Playback.Playing) return;
    Playback.Playing = false;
    StopPlayback();
    ResetTitle();
}

QString TForm1::EmptyWindowHintText() const {
    if (MList.Count() > 0 || MList.Visible || ListView1.Visible || lbLRC.Visible || lvFolder.Visible ||
        ListBox1.Visible || lbAutoStop.Visible) {
        return {};
    }
    return EmptyWindowHint(App.ChineseUI);
}

void TForm1::FormKeyUp(int& Key) {
    switch (Key) {
    case kKeyMenu:
        btnMenuClick();  // passed on
        return;
    case kKeyBack:
    case kKeyEscape:
        if (lvFolder.Visible && Scan.OpenDir == QStringView(u"\\")) {
            // The drive list has nothing above it: leave the folder page
            // rather than leave the user with no key out.
            btnMenuClick();
        } else if (lvFolder.Visible) {
            // Row 0 of the folder list leads one level up.
            Gesture.UserPick = false;
            lvFolder.SetItemIndex(0);
            Gesture.UserPick = true;
            lvFolderChange();
        } else if (ListBox1.Visible || MList.EditMode() || lbAutoStop.Visible) {
            btnMenuClick();
        }
        Key = 0;
        return;
    case kKeySpace:
        TapAction();
        Key = 0;
        return;
    case kKeyMediaPlayPause:
        btnPlayClick();
        Key = 0;
        return;
    case kKeyMediaNext:
        btnNextClick();
        Key = 0;
        return;
    case kKeyMediaPrevious:
        btnPrevClick();
        Key = 0;
        return;
    case kKeyMediaStop:
        StopCommand();
        Key = 0;
        return;
    default:
        return;
    }
}

}  // namespace lirra
