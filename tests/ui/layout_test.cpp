// Layout rule, page switches, the menu button and the window modes, on a real
// window model.
#include <gtest/gtest.h>

#include "tests/support/window_fixture.h"

namespace lirra::test {
namespace {

// Start alone places the controls as for 360 by 560, since the first table row repeats these
// numbers. The hint sits at half the width and half the height less 24 (180-24 = 156, 280-24 =
// 256), and the bottom row sits at the height less 48 (512, 752). The centred rows shift by half
// the added width: 460 when 360 grows to 1280.
TEST(Layout, BottomRowsAndHintAtDesignSizeAndAfterAResize) {
    WindowFixture f;
    TForm1& form = f.Start();
    // Placed before any resize.
    EXPECT_FLOAT_EQ(form.cbLock.Bounds.X, 70.5f);
    EXPECT_FLOAT_EQ(form.cbExclude.Bounds.X, 34);
    EXPECT_FLOAT_EQ(form.btnGestureHint.Bounds.X, 156);
    EXPECT_FLOAT_EQ(form.btnGestureHint.Bounds.Y, 256);
    // folderRow holds the three folder-page controls, which step 73 apart; btnPlay and btnReset
    // share the middle one's X. editRow holds the four edit-mode controls, also 73 apart.
    const struct {
        int width, height;
        float folderRow[3];
        float editRow[4];
        float reset, hintX, hintY, rowY;
    } cases[] = {
        {360, 560, {70.5f, 143.5f, 216.5f}, {34, 107, 180, 253}, 143.5f, 156, 256, 512},
        {1280, 800, {530.5f, 603.5f, 676.5f}, {494, 567, 640, 713}, 603.5f, 616, 376, 752},
    };
    for (const auto& c : cases) {
        form.SetClientSize(c.width, c.height);
        EXPECT_FLOAT_EQ(form.cbLock.Bounds.X, c.folderRow[0]);
        EXPECT_FLOAT_EQ(form.cbAll.Bounds.X, c.folderRow[1]);
        EXPECT_FLOAT_EQ(form.btnScan.Bounds.X, c.folderRow[2]);
        EXPECT_FLOAT_EQ(form.btnPlay.Bounds.X, c.folderRow[1]);
        EXPECT_FLOAT_EQ(form.cbExclude.Bounds.X, c.editRow[0]);
        EXPECT_FLOAT_EQ(form.cbAllDel.Bounds.X, c.editRow[1]);
        EXPECT_FLOAT_EQ(form.cbPhysDel.Bounds.X, c.editRow[2]);
        EXPECT_FLOAT_EQ(form.btnDelete.Bounds.X, c.editRow[3]);
        EXPECT_FLOAT_EQ(form.btnReset.Bounds.X, c.reset);
        EXPECT_FLOAT_EQ(form.btnGestureHint.Bounds.X, c.hintX);
        EXPECT_FLOAT_EQ(form.btnGestureHint.Bounds.Y, c.hintY);
        for (const TControl* row : {static_cast<TControl*>(&form.btnPrev), static_cast<TControl*>(&form.cbExclude),
                                    static_cast<TControl*>(&form.btnReset)}) {
            EXPECT_FLOAT_EQ(row->Bounds.Y, c.rowY) << row->Name.toStdString();
        }
        // The anchors.
        const auto w = static_cast<float>(c.width);
        const auto h = static_cast<float>(c.height);
        // The title starts at 10 and ends at w-48, where the 48-wide menu button begins. The track
        // list runs from 48 down to h-48 to meet the bottom row, the folder list starts under the
        // 32-high folder field, and the lyrics view covers the whole client area.
        EXPECT_EQ(form.lbTitle.Bounds, (TBounds{10, 0, w - 58, 48}));
        EXPECT_EQ(form.btnMenu.Bounds, (TBounds{w - 48, 0, 48, 48}));
        EXPECT_EQ(form.MList.Bounds, (TBounds{0, 48, w, h - 96}));
        EXPECT_EQ(form.edFolder.Bounds, (TBounds{0, 48, w, 32}));
        EXPECT_EQ(form.lvFolder.Bounds, (TBounds{0, 80, w, h - 128}));
        EXPECT_EQ(form.TrackBar1.Bounds, (TBounds{0, h - 32, w, 19}));
        EXPECT_EQ(form.ListBox1.Bounds, (TBounds{0, 48, w, h - 48}));
        EXPECT_EQ(form.lbLRC.Bounds, (TBounds{0, 0, w, h}));
        EXPECT_FLOAT_EQ(form.tbMinute.Bounds.Width, w);
    }
}

TEST(Layout, ResizeOnThePlaylistPageKeepsItsSelection) {
    WindowFixture f;
    TForm1& form = f.StartAndActivate();
    // Forty rows with index 30 make the selection one that needs scrolling. OnChange is attached
    // only after the selection is set, so changes counts only what the resize does, which must be
    // nothing while the row is scrolled back into view.
    form.ListView1.EditItems() = TListItems(40);
    form.ShowPlaylistPage();
    form.ListView1.SetItemIndex(30);
    int changes = 0;
    form.ListView1.OnChange = [&] { ++changes; };
    const auto scroll = form.ListView1.ScrollSerial();
    form.SetClientSize(800, 400);
    EXPECT_TRUE(form.ListView1.Visible);
    EXPECT_FALSE(form.MList.Visible);
    EXPECT_EQ(form.ListView1.ItemIndex(), 30);
    EXPECT_GT(form.ListView1.ScrollSerial(), scroll) << "the selected row is scrolled into view";
    EXPECT_EQ(changes, 0);
}

// Puts a started window on the lyrics page, as the swipe there leaves it.
void ToLyricsPage(TForm1& form) {
    // Sets the lyrics-page state directly instead of swiping, so tests can use it with no track
    // loaded.
    form.lbLRC.Tag = 1;
    form.lbLRC.Visible = true;
    form.lvBackground.Visible = false;
    form.MList.Visible = false;
    // The title is kept in TagString with Text empty, which lets the tests below tell whether it
    // was restored.
    form.lbTitle.TagString = QStringLiteral("Artist - Song");
    form.lbTitle.Text.clear();
}

TEST(Pages, MenuButtonOnTheTimerPageReturnsToTheLyricsPageEvenWithoutATrack) {
    // Opening the menu hides the lyrics view and shows the background with the title text
    // restored. The Timer row's effect is then set by hand, and the menu button on the timer page
    // returns to the lyrics page even though Playback.Playing was never set.
    WindowFixture f;
    TForm1& form = f.StartAndActivate();
    ToLyricsPage(form);
    form.btnMenuClick();  // the menu opens over the lyrics page
    EXPECT_TRUE(form.ListBox1.Visible);
    EXPECT_FALSE(form.lbLRC.Visible);
    EXPECT_TRUE(form.lvBackground.Visible);
    EXPECT_EQ(form.lbTitle.Text, QStringLiteral("Artist - Song"));
    EXPECT_FALSE(form.MList.Visible);
    // The "Timer" row hides the menu and shows the timer page.
    form.ListBox1.Visible = false;
    form.lbAutoStop.Visible = true;
    form.btnMenuClick();
    EXPECT_FALSE(form.lbAutoStop.Visible);
    EXPECT_TRUE(form.lbLRC.Visible);
    EXPECT_FALSE(form.lvBackground.Visible);
    EXPECT_TRUE(form.lbTitle.Text.isEmpty());
}

TEST(Pages, ClosingTheMenuReturnsToTheLyricsPageOnlyWithATrackLoaded) {
    // Each pass builds its own fixture, so the first pass cannot leak into the second. Opening and
    // closing the menu returns to the lyrics page only while Playing is true; otherwise the
    // background shows, not the track or playlist page.
    for (bool playing : {false, true}) {
        WindowFixture f;
        TForm1& form = f.StartAndActivate();
        ToLyricsPage(form);
        form.Playback.Playing = playing;
        form.btnMenuClick();
        form.btnMenuClick();
        EXPECT_FALSE(form.ListBox1.Visible);
        EXPECT_EQ(form.lbLRC.Visible, playing);
        EXPECT_EQ(form.lvBackground.Visible, !playing);
        EXPECT_FALSE(form.MList.Visible);
        EXPECT_FALSE(form.ListView1.Visible);
        form.Playback.Playing = false;
    }
}

TEST(Pages, OpeningTheMenuClearsTheCommandRowsAndTakesASnapshot) {
    WindowFixture f;
    TForm1& form = f.StartAndActivate();
    QList<int> handled;
    form.ListBox1.OnChangeCheck = [&](int row) { handled.append(row); };
    form.ListBox1.SetRowChecked(RowEdit, true);
    form.ListBox1.SetRowChecked(RowScan, true);
    // Clearing here drops the two calls made by checking the rows, so handled holds only what
    // opening the menu does.
    handled.clear();
    form.Gesture.MenuRow = 7;
    form.ListBox1.SetItemIndex(4);
    form.btnMenuClick();
    EXPECT_TRUE(form.ListBox1.Visible);
    EXPECT_FALSE(form.Option(RowEdit));
    EXPECT_FALSE(form.Option(RowScan));
    EXPECT_EQ(handled, (QList<int>{RowEdit, RowScan})) << "cleared while the menu was still hidden";
    EXPECT_EQ(form.Gesture.MenuRow, -1);
    EXPECT_EQ(form.ListBox1.ItemIndex(), -1);
    // After opening, App.OptionFlags must match every option row, a snapshot taken as the menu
    // opens.
    for (int row = 0; row < OptionRowCount; ++row) {
        EXPECT_EQ(form.App.OptionFlags[static_cast<size_t>(row)], form.Option(row)) << row;
    }
}

TEST(Pages, FolderPageOpensOverAnyPageAndAlwaysReturnsToTheTrackPage) {
    WindowFixture f;
    TForm1& form = f.StartAndActivate();
    // Starting from the playlist page shows that the folder page hides every other page. The menu
    // button then goes to the track page, not back to the playlist page.
    form.ShowPlaylistPage();
    form.OpenFolderPage();
    for (const TControl* c : std::initializer_list<const TControl*>{&form.edFolder, &form.lvFolder, &form.cbLock,
                                                                   &form.cbAll, &form.btnScan, &form.lvBackground})
        EXPECT_TRUE(c->Visible) << c->Name.toStdString();
    for (const TControl* c : std::initializer_list<const TControl*>{&form.MList, &form.ListView1, &form.lbLRC,
                                                                   &form.TrackBar1, &form.ListBox1})
        EXPECT_FALSE(c->Visible) << c->Name.toStdString();
    form.btnMenuClick();
    EXPECT_TRUE(form.MList.Visible);
    EXPECT_TRUE(form.TrackBar1.Visible);
    EXPECT_FALSE(form.lvFolder.Visible);
    EXPECT_FALSE(form.btnScan.Visible);
}

TEST(Pages, EditModeLeavesTheLyricsPageAndRestoresSelectionsOnLeaving) {
    WindowFixture f;
    TForm1& form = f.StartAndActivate();
    // Four tracks and two playlists are set up with selections 3 and 1. These must come back as
    // the item indices once edit mode ends.
    form.MList.EditItems() = TListItems(4);
    form.ListView1.EditItems() = TListItems(2);
    form.Order.SelectedEntry = 3;
    form.Lists.SelectedPlaylist = 1;
    ToLyricsPage(form);
    form.EnterEditMode();
    EXPECT_EQ(form.lbLRC.Tag, 0);
    EXPECT_TRUE(form.MList.Visible);
    EXPECT_TRUE(form.MList.EditMode());
    EXPECT_TRUE(form.ListView1.EditMode());
    EXPECT_TRUE(form.cbPhysDel.Visible);
    EXPECT_FALSE(form.TrackBar1.Visible);

    int excludeChanges = 0;
    form.cbExclude.OnChange = [&] { ++excludeChanges; };
    // Checking cbExclude is the first handler call; leaving edit mode unchecks it for the second.
    form.cbExclude.SetChecked(true);
    form.ShowPlaylistPage();
    EXPECT_FALSE(form.cbPhysDel.Enabled);
    // Both playlists get checked, so cbAllDel shows checked on the playlist page but not on the
    // track page, where no track was checked. The box follows whichever list is shown.
    form.ListView1.TapRow(0);
    form.ListView1.TapRow(1);
    form.ShowTrackPage(TrackPageFrom::Playlists);
    EXPECT_TRUE(form.cbPhysDel.Enabled);
    EXPECT_FALSE(form.cbAllDel.IsChecked()) << "not every track is checked";
    form.ShowPlaylistPage();
    EXPECT_TRUE(form.cbAllDel.IsChecked()) << "every playlist is checked";
    EXPECT_EQ(form.cbAllDel.Tag, 0);

    form.btnMenuClick();  // leaves edit mode
    EXPECT_FALSE(form.MList.EditMode());
    EXPECT_EQ(excludeChanges, 2) << "unchecking EXCLUDE ran its handler";
    EXPECT_FALSE(form.cbAllDel.IsChecked());
    EXPECT_FALSE(form.cbExclude.Visible);
    EXPECT_TRUE(form.TrackBar1.Visible);
    EXPECT_EQ(form.MList.ItemIndex(), 3);
    EXPECT_EQ(form.ListView1.ItemIndex(), 1);
}

TEST(WindowModes, SurfaceModeFillsTheWorkAreaAndLeavingItRestoresTheStartRectangle) {
    WindowFixture f;
    // The work area starts 32 down, so a client rect equal to it shows the window was placed on
    // the work area and not at the origin.
    f.workArea = QRect(0, 32, 1366, 696);
    TForm1& form = f.StartAndActivate();
    const TBoundsRect start = form.App.NormalBounds;
    // Moving the window after start shows that leaving surface mode restores the rectangle saved
    // at start, not the current position.
    form.Window.Left = 5;  // the user moved the window later
    form.ListBox1.SetRowChecked(RowSurfaceMode, true);
    form.ApplyWindowMode();
    EXPECT_TRUE(form.Window.Frameless);
    EXPECT_EQ(form.Window.ClientRect(), f.workArea);
    // The track list fills the 696-pixel height less 48 above and 48 below: 600.
    EXPECT_FLOAT_EQ(form.MList.Bounds.Height, 696 - 96);

    // Full screen on, then off again while surface mode stays on.
    form.Window.FullScreen = true;
    // Turning full screen on and then off while surface mode stays checked leaves the window
    // frameless on the work area.
    form.ApplyWindowMode();
    EXPECT_EQ(form.Window.ClientRect(), f.workArea);
    form.Window.FullScreen = false;
    form.ApplyWindowMode();
    EXPECT_TRUE(form.Window.Frameless);
    EXPECT_EQ(form.Window.ClientRect(), f.workArea);

    form.ListBox1.SetRowChecked(RowSurfaceMode, false);
    form.ApplyWindowMode();
    EXPECT_FALSE(form.Window.Frameless);
    EXPECT_EQ(form.Window.ClientRect(), QRect(start.Left, start.Top, start.Width(), start.Height()));
}

TEST(WindowModes, ShowAppliesSurfaceModeUnlessFullScreenWins) {
    // With surface_mode=1 in the settings, full_screen=0 gives a frameless window on the work
    // area, and full_screen=1 gives full screen without the frameless surface.
    const struct {
        const char* fullScreen;
        bool frameless;
    } cases[] = {{"0", true}, {"1", false}};
    for (const auto& c : cases) {
        WindowFixture f;
        f.WriteSettings({QStringLiteral("surface_mode=1"),
                         QStringLiteral("full_screen=") + QLatin1String(c.fullScreen)});
        TForm1& form = f.Start();
        form.FormShow();
        EXPECT_EQ(form.Window.Frameless, c.frameless);
        EXPECT_EQ(form.Window.FullScreen, !c.frameless);
        if (c.frameless) {
            EXPECT_EQ(form.Window.ClientRect(), f.workArea);
        }
    }
}

}  // namespace
}  // namespace lirra::test
