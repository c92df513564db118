// Swipes, taps, keys and the hint icon on a real window model with the
// scripted engine; the fade runs on the manual clock.
#include <gtest/gtest.h>

#include "platform/ini_file.h"
#include "tests/support/window_fixture.h"

namespace lirra::test {
namespace {

// Each test gets a window started with four tracks, t0.mp3 to t3.mp3, queued as a playlist, so
// Order.CurrentEntry can move between 0 and 3. It stays -1 until a test plays a track, as the
// edit-mode test checks.
class Gestures : public ::testing::Test {
protected:
    Gestures() {
        // Clears the scripted engine's state so nothing an earlier test left there carries over.
        scripted::Reset();
        QStringList tracks;
        for (int i = 0; i < 4; ++i) tracks.append(fx.AddTrack(QStringLiteral("t%1.mp3").arg(i), 60));
        fx.StartWithPlaylist(tracks);
    }
    TForm1& form() { return fx.form(); }
    // A swipe as the view reports it: the press, then the recognised swipe.
    bool Swipe(SwipeDirection direction, bool lowerHalf, const TControl* sender = nullptr) {
        // The press decides the half. At the 360 by 560 design size, y 400 lies below the 280
        // midline and y 100 above it.
        form().FormMouseDown(TMouseButton::Left, {180, lowerHalf ? 400.0 : 100.0});
        bool handled = false;
        form().FormGesture(sender, static_cast<int>(direction), handled);
        // handled is the only result: false for an ignored swipe, true when the swipe acted or was
        // a do-nothing None.
        return handled;
    }
    // A tap on a track row, even the one already selected.
    void Play(int row) {
        form().Gesture.UserPick = true;
        form().MList.TapRow(row);
    }
    // A tap on the window with the pointer moved over it while active.
    void TapWindow(QPointF at = {180, 300}, QPointF by = {3, 4}) {
        // The move comes first with the window active. Without it the press would count as the
        // click that activates the window and would not toggle, as a later test shows. The default
        // offset of 3 by 4 is 5 pixels, under the 10 of a drag.
        form().FormMouseMove(false, at);
        form().FormMouseDown(TMouseButton::Left, at);
        form().FormMouseUp(TMouseButton::Left, at + by);
    }
    // A hidden hint reads as the empty string, so one comparison checks both the icon and that it
    // is showing.
    QString Hint() { return form().btnGestureHint.Visible ? form().btnGestureHint.StyleLookup : QString(); }

    WindowFixture fx;
};

// With no tracks, every swipe in both halves and both directions is the Ignored case and leaves
// handled false. A press and release 1.4 pixels apart still counts as a tap, and it opens the
// folder page.
TEST(GesturesEmpty, NoSwipeActsWithAnEmptyTrackListAndATapOpensTheFolderPage) {
    WindowFixture fx;
    TForm1& form = fx.StartAndActivate();
    ASSERT_EQ(form.MList.Count(), 0);
    for (const bool lower : {false, true}) {
        for (const int id : {1, 2}) {
            form.FormMouseDown(TMouseButton::Left, {100, lower ? 400.0 : 100.0});
            bool handled = false;
            form.FormGesture(nullptr, id, handled);
            EXPECT_FALSE(handled);
        }
    }
    EXPECT_FALSE(form.btnGestureHint.Visible);
    EXPECT_EQ(form.EmptyWindowHintText(), QStringLiteral("Tap to choose a music folder"));

    form.FormMouseMove(false, {100, 300});
    form.FormMouseDown(TMouseButton::Left, {100, 300});
    form.FormMouseUp(TMouseButton::Left, {101, 301});
    EXPECT_TRUE(form.lvFolder.Visible);
    EXPECT_TRUE(form.EmptyWindowHintText().isEmpty()) << "the folder page covers the window";
}

TEST_F(Gestures, LowerHalfSwipesChangeTracksAndThePageLockMakesEverySwipeOne) {
    // From entry 2, a lower-half left swipe goes to 1 and a right swipe goes back to 2. Each shows
    // its hint, and each 500 ms advance lets that hint's fade finish before the next swipe.
    Play(2);
    EXPECT_TRUE(Swipe(SwipeDirection::Left, true));
    EXPECT_EQ(form().Order.CurrentEntry, 1);
    EXPECT_EQ(Hint(), QStringLiteral("rewindtoolbutton"));
    fx.Advance(500);
    EXPECT_FALSE(form().btnGestureHint.Visible);

    EXPECT_TRUE(Swipe(SwipeDirection::Right, true));
    EXPECT_EQ(form().Order.CurrentEntry, 2);
    EXPECT_EQ(Hint(), QStringLiteral("forwardtoolbutton"));
    fx.Advance(500);

    form().ListBox1.SetRowChecked(RowPageLock, true);  // menu hidden: only the mark
    EXPECT_TRUE(Swipe(SwipeDirection::Left, false));
    EXPECT_EQ(form().Order.CurrentEntry, 1) << "an upper-half swipe under the lock plays the previous track";
    EXPECT_TRUE(form().MList.Visible);
    // A swipe on the title is an upper-half one, and the lock still wins.
    form().lbTitleMouseDown(TMouseButton::Left, {20, 20});
    bool handled = false;
    form().FormGesture(&form().lbTitle, 2, handled);
    EXPECT_EQ(form().Order.CurrentEntry, 2);
}

TEST_F(Gestures, UpperHalfSwipesMoveAlongThePages) {
    // Entry 1 leaves room to step back to 0 on the lyrics page. lbLRC.Tag 1 marks the lyrics page
    // as chosen, and the title text is emptied while TagString keeps it for the way back.
    Play(1);
    fx.Advance(500);
    // Track page to lyrics page and back.
    EXPECT_TRUE(Swipe(SwipeDirection::Left, false));
    EXPECT_EQ(form().lbLRC.Tag, 1);
    EXPECT_TRUE(form().lbLRC.Visible);
    EXPECT_FALSE(form().MList.Visible);
    EXPECT_FALSE(form().lvBackground.Visible);
    EXPECT_TRUE(form().lbTitle.Text.isEmpty()) << "the lyrics view draws the title";

    // A left swipe on the lyrics page does nothing but is handled and fades
    // a hint that is up.
    form().ShowHintIcon(QStringLiteral("playtoolbutton"));
    // The fade count taken before the swipe shows that even a swipe that does nothing starts one
    // fade for a hint that is already up.
    const int fades = form().Gesture.Fades->Running();
    EXPECT_TRUE(Swipe(SwipeDirection::Left, false));
    EXPECT_EQ(form().Gesture.Fades->Running(), fades + 1);
    EXPECT_TRUE(form().lbLRC.Visible);
    fx.Advance(500);

    // In its lower half it changes tracks and stays there.
    EXPECT_TRUE(Swipe(SwipeDirection::Left, true));
    EXPECT_EQ(form().Order.CurrentEntry, 0);
    EXPECT_TRUE(form().lbLRC.Visible);
    fx.Advance(500);

    EXPECT_TRUE(Swipe(SwipeDirection::Right, false));
    EXPECT_EQ(form().lbLRC.Tag, 0);
    EXPECT_FALSE(form().lbLRC.Visible);
    EXPECT_TRUE(form().MList.Visible);
    EXPECT_EQ(form().lbTitle.Text, form().lbTitle.TagString);

    // Track page to playlist page; a right swipe there is handled and idle.
    EXPECT_TRUE(Swipe(SwipeDirection::Right, false));
    EXPECT_TRUE(form().ListView1.Visible);
    EXPECT_FALSE(form().cbPhysDel.Enabled);
    EXPECT_EQ(Hint(), QStringLiteral("arrowrighttoolbutton"));
    const int before = form().Gesture.Fades->Running();
    EXPECT_TRUE(Swipe(SwipeDirection::Right, false, &form().ListView1));
    EXPECT_TRUE(form().ListView1.Visible);
    EXPECT_EQ(form().Gesture.Fades->Running(), before + 1) << "the idle swipe faded the visible hint too";
    fx.Advance(500);
    // Back on the track page, cbPhysDel is enabled again, the reverse of what opening the playlist
    // page did.
    EXPECT_TRUE(Swipe(SwipeDirection::Left, false, &form().ListView1));
    EXPECT_TRUE(form().MList.Visible);
    EXPECT_FALSE(form().ListView1.Visible);
    EXPECT_TRUE(form().cbPhysDel.Enabled);
}

TEST_F(Gestures, EditModeSwipesOnlyMoveBetweenPlaylistsAndTracksAndSubPagesTakeNone) {
    // This is edit mode with the page lock checked. A lower-half swipe still changes no track, and
    // Order.CurrentEntry is -1 because no track was ever played here. Right opens the playlists
    // and left returns, in either half.
    form().EnterEditMode();
    form().ListBox1.SetRowChecked(RowPageLock, true);
    EXPECT_TRUE(Swipe(SwipeDirection::Left, true));
    EXPECT_TRUE(form().MList.Visible) << "no lyrics page in edit mode";
    EXPECT_EQ(form().lbLRC.Tag, 0);
    EXPECT_EQ(form().Order.CurrentEntry, -1) << "no track moved";
    EXPECT_TRUE(Swipe(SwipeDirection::Right, true));
    EXPECT_TRUE(form().ListView1.Visible);
    EXPECT_TRUE(Swipe(SwipeDirection::Left, false));
    EXPECT_TRUE(form().MList.Visible);
    form().btnMenuClick();  // leaves edit mode

    form().btnMenuClick();  // the menu
    // With the menu up, and again with the folder page up, a swipe is Ignored, so handled is
    // false.
    EXPECT_FALSE(Swipe(SwipeDirection::Left, true));
    form().btnMenuClick();
    form().OpenFolderPage();
    EXPECT_FALSE(Swipe(SwipeDirection::Right, true));
}

TEST_F(Gestures, DuringAScanSwipesAndTapsActButTheSearchIconStaysAndIsNotFaded) {
    Play(1);
    fx.Advance(500);
    // The swipe and the tap still act, but the search icon is neither replaced nor faded. No fade
    // runs, and the icon is still there after 600 ms.
    form().btnGestureHint.StyleLookup = QStringLiteral("searchtoolbutton");  // as a scan shows it
    form().btnGestureHint.Visible = true;
    EXPECT_TRUE(Swipe(SwipeDirection::Right, true));
    EXPECT_EQ(form().Order.CurrentEntry, 2);
    TapWindow();
    EXPECT_EQ(form().btnPlay.Tag, 1) << "paused";
    EXPECT_EQ(Hint(), QStringLiteral("searchtoolbutton"));
    EXPECT_EQ(form().Gesture.Fades->Running(), 0);
    fx.Advance(600);
    EXPECT_EQ(Hint(), QStringLiteral("searchtoolbutton"));
}

TEST_F(Gestures, TapsOnTheWindowAndTheTitleToggleAndDragsDoNot) {
    Play(0);
    TapWindow();
    EXPECT_EQ(form().btnPlay.Tag, 1);
    EXPECT_EQ(Hint(), QStringLiteral("pausetoolbutton"));
    fx.Advance(500);

    // The title tap goes from (20, 20) to (26, 27), about 9.2 pixels, so it is a tap. The later
    // release at (26, 28) is 6 by 8, exactly 10, so it is a drag: playback stays as it was and no
    // hint appears.
    form().FormMouseMove(false, {20, 20});
    form().lbTitleMouseDown(TMouseButton::Left, {20, 20});
    form().FormMouseUp(TMouseButton::Left, {26, 27});
    EXPECT_EQ(form().btnPlay.Tag, 0) << "a tap on the title resumes";
    EXPECT_EQ(Hint(), QStringLiteral("playtoolbutton"));
    fx.Advance(500);

    form().lbTitleMouseDown(TMouseButton::Left, {20, 20});
    form().FormMouseMove(true, {26, 28});
    form().FormMouseUp(TMouseButton::Left, {26, 28});  // exactly 10 pixels
    EXPECT_EQ(form().btnPlay.Tag, 0);
    EXPECT_FALSE(form().btnGestureHint.Visible);

    // The pointer last moved while the window was inactive: the click that
    // activates it does not toggle.
    form().FormDeactivate();
    form().FormMouseMove(false, {100, 300});
    form().FormActivate();
    form().FormMouseDown(TMouseButton::Left, {100, 300});
    form().FormMouseUp(TMouseButton::Left, {100, 300});
    EXPECT_EQ(form().btnPlay.Tag, 0);

    // The top-left button taps too; on the lyrics page it flips the info switch.
    form().btnTimeClick();
    EXPECT_EQ(form().btnPlay.Tag, 1);
    fx.Advance(500);
    // The upper-half left swipe opens the lyrics page. There the same button flips
    // btnTime.ShowHint and repaints the lyrics instead of pausing, so btnPlay.Tag stays 1.
    Swipe(SwipeDirection::Left, false);
    const bool info = form().btnTime.ShowHint;
    const auto paints = form().lbLRC.PaintSerial();
    form().btnTimeClick();
    EXPECT_EQ(form().btnTime.ShowHint, !info);
    EXPECT_GT(form().lbLRC.PaintSerial(), paints);
    EXPECT_EQ(form().btnPlay.Tag, 1);
}

TEST_F(Gestures, TheHintFadesHalfASecondAfterItsWorkerStarted) {
    // Each fade is timed from when its worker started, not from the last time the hint was shown.
    // The fade started by the tap at 300 hides, at 800, the hint that the tap at 600 showed. The
    // third fade, due at 1100, has ended by 1300, so none are running.
    Play(0);
    TapWindow();  // t = 0: the hint, and a fade due at 500
    fx.Advance(300);
    TapWindow();  // the hint is up already: no new icon; a fade due at 800
    EXPECT_EQ(Hint(), QStringLiteral("pausetoolbutton")) << "the first tap's";
    EXPECT_EQ(form().btnPlay.Tag, 0) << "resumed";
    fx.Advance(100);
    EXPECT_TRUE(form().btnGestureHint.Visible);
    fx.Advance(100);
    EXPECT_FALSE(form().btnGestureHint.Visible) << "gone at 500";
    fx.Advance(100);
    TapWindow();  // t = 600: shown again while the second fade sleeps
    EXPECT_EQ(Hint(), QStringLiteral("pausetoolbutton"));
    fx.Advance(100);
    EXPECT_TRUE(form().btnGestureHint.Visible);
    fx.Advance(100);
    EXPECT_FALSE(form().btnGestureHint.Visible) << "the earlier fade hid it at 800";
    fx.Advance(500);
    EXPECT_EQ(form().Gesture.Fades->Running(), 0);
}

TEST_F(Gestures, KeysMenuBackEscapeSpaceAndMediaKeys) {
    // FormKeyUp sets a key it consumes to 0, and press returns the key after the call. A 0
    // therefore means consumed, and the original code means passed on.
    auto press = [&](int key) {
        form().FormKeyUp(key);
        return key;
    };
    // Back with no sub-page up: nothing, consumed.
    EXPECT_EQ(press(kKeyBack), 0);
    EXPECT_TRUE(form().MList.Visible);
    EXPECT_FALSE(form().ListBox1.Visible);

    EXPECT_EQ(press(kKeyMenu), kKeyMenu) << "Alt is passed on";
    EXPECT_TRUE(form().ListBox1.Visible);
    EXPECT_EQ(press(kKeyEscape), 0);
    EXPECT_FALSE(form().ListBox1.Visible);

    // Back leaves edit mode, as it closes a sub-page.
    form().EnterEditMode();
    press(kKeyBack);
    EXPECT_FALSE(form().MList.EditMode());

    // No track was playing, so Space starts one and shows the play icon. The next Space pauses
    // (btnPlay.Tag 1), and the media play/pause key resumes.
    EXPECT_EQ(press(kKeySpace), 0);
    EXPECT_TRUE(form().Playback.Playing);
    EXPECT_EQ(Hint(), QStringLiteral("playtoolbutton"));
    press(kKeySpace);
    EXPECT_EQ(form().btnPlay.Tag, 1);
    press(kKeyMediaPlayPause);
    EXPECT_EQ(form().btnPlay.Tag, 0);
    const int at = form().Order.CurrentEntry;
    press(kKeyMediaNext);
    EXPECT_EQ(form().Order.CurrentEntry, at + 1);
    press(kKeyMediaPrevious);
    EXPECT_EQ(form().Order.CurrentEntry, at);
    // Stop ends playback, closes every stream the scripted engine opened and resets the title
    // text.
    press(kKeyMediaStop);
    EXPECT_FALSE(form().Playback.Playing);
    EXPECT_EQ(scripted::OpenStreams(), 0);
    EXPECT_EQ(form().lbTitle.Text, QStringLiteral("lirra"));
    EXPECT_EQ(press('A'), 'A');
}

TEST_F(Gestures, BackOnTheFolderPageGoesUpAndLeavesAtTheTop) {
    form().OpenFolderPage();
    form().FillFolderList(fx.folder.makeDir(QStringLiteral("music/a/b")));
    QStringList shown;
    // Each pass records the directory shown, then alternates Back and Escape so both keys are
    // checked to go up a level. The cap of 64 presses ends the loop if the page never closes. The
    // three-level folder guarantees at least three directories are recorded.
    for (int presses = 0; form().lvFolder.Visible && presses < 64; ++presses) {
        shown << form().Scan.OpenDir;
        int key = presses % 2 == 0 ? kKeyBack : kKeyEscape;
        form().FormKeyUp(key);
        EXPECT_EQ(key, 0);
    }
    EXPECT_FALSE(form().lvFolder.Visible) << shown.join(u' ').toStdString();
    EXPECT_TRUE(form().MList.Visible);
    ASSERT_GE(shown.size(), 3);
    EXPECT_TRUE(shown[0].startsWith(shown[1])) << "one level up";
    EXPECT_EQ(shown.last(), QStringLiteral("\\")) << "left from the drive list";
}

// Faults found by trying the window by hand.
TEST_F(Gestures, TheFolderPageReturnsToTheTrackPageAndForgetsTheLyricsPage) {
    // Opening the folder page from the lyrics page and closing it with the menu button lands on
    // the track page and clears lbLRC.Tag. A new track then does not bring the lyrics back, and
    // the saved page setting is not 2. The -1 default lets a missing key pass too.
    Play(0);
    Swipe(SwipeDirection::Left, false);
    ASSERT_EQ(form().lbLRC.Tag, 1);
    form().OpenFolderPage();
    form().btnMenuClick();  // closes the folder page
    EXPECT_EQ(form().lbLRC.Tag, 0);
    form().btnNextClick();  // the next track start
    EXPECT_FALSE(form().lbLRC.Visible);
    EXPECT_TRUE(form().MList.Visible);
    form().SaveSettings();
    EXPECT_NE(IniFile(fx.folder.iniPath(), QStringLiteral("main")).ReadInteger(QStringLiteral("page"), -1), 2);
}

TEST_F(Gestures, TheTrackPageEntryIsTheCallersNotTheState) {
    // The state is set up as if the lyrics page were chosen while the playlist page is shown.
    // ShowTrackPage with TrackPageFrom::Playlists must still undo the playlist page, because the
    // argument, not lbLRC.Tag, says which page is being left.
    Play(0);
    Swipe(SwipeDirection::Left, false);
    form().ResetTitle();  // playback ended: the lyrics view hidden, the page still chosen
    form().lbLRC.Tag = 1;
    form().MList.Visible = false;
    form().ListView1.Visible = true;
    form().cbPhysDel.Enabled = false;
    form().ShowTrackPage(TrackPageFrom::Playlists);
    EXPECT_FALSE(form().ListView1.Visible);
    EXPECT_TRUE(form().MList.Visible);
    EXPECT_TRUE(form().cbPhysDel.Enabled);
}

TEST_F(Gestures, ATimerRestartShowsTheWholeCountdownAgain) {
    // Two minutes ten seconds into a 30-minute countdown, 27 min 50 s remain and the text reads
    // 28. Unchecking and checking restarts it at the full 30.
    form().cbMinute.SetChecked(true);
    fx.Advance(2 * 60'000 + 10'000);
    form().OpenTimerPage();
    EXPECT_EQ(form().cbMinute.Text, QStringLiteral("Stop after 28 minutes"));
    form().cbMinute.SetChecked(false);
    form().cbMinute.SetChecked(true);
    EXPECT_EQ(form().cbMinute.Text, QStringLiteral("Stop after 30 minutes"));
}

TEST_F(Gestures, FullScreenLeftThroughTheWindowManagerUnchecksItsRow) {
    // The window manager reports full screen off, so the row is unchecked and Window.FullScreen
    // follows. With the menu up, a report of full screen on checks the row and updates
    // App.OptionFlags while the menu stays open.
    form().ListBox1.SetRowChecked(RowFullScreen, true);
    form().Window.FullScreen = true;
    form().WindowStateChanged(false, TWindowState::Normal);
    EXPECT_FALSE(form().Option(RowFullScreen));
    EXPECT_FALSE(form().Window.FullScreen);
    // With the menu open the row follows too, without acting.
    form().btnMenuClick();
    form().WindowStateChanged(true, TWindowState::Normal);
    EXPECT_TRUE(form().Option(RowFullScreen));
    EXPECT_TRUE(form().ListBox1.Visible);
    EXPECT_TRUE(form().App.OptionFlags[RowFullScreen]);
}

TEST_F(Gestures, ListColumnsAreMeasuredInTheListFont) {
    // The stub makes every character 11 pixels wide and 20 high, so each width is the text length
    // times 11 plus 8: 4 characters give 52 and 6 give 74.
    form().Services.MeasureListText = [](const QString& text, double) { return QSizeF(11.0 * text.size(), 20); };
    form().MeasureFonts();
    EXPECT_EQ(form().Layout.NumberWidth, 4 * 11 + 8);
    EXPECT_EQ(form().Layout.TimeWidth, 6 * 11 + 8);
    EXPECT_EQ(form().Layout.TextHeight, 19) << "the lyrics keep the window font (16 x 1.2)";
}

}  // namespace
}  // namespace lirra::test
