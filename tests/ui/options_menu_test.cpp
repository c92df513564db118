// The options menu on a real window model: taps against drags, commands by
// tap and by check box, the couplings of the play-order rows, and the rows
// whose mark acts at once.
#include <cmath>

#include <gtest/gtest.h>

#include "tests/support/window_fixture.h"

namespace lirra::test {
namespace {

class OptionsMenu : public ::testing::Test {
protected:
    void Open() {
        // btnMenuClick toggles the menu, so it is called only while the menu is hidden.
        if (!form.ListBox1.Visible) form.btnMenuClick();
        ASSERT_TRUE(form.ListBox1.Visible);
    }
    QPointF RowCentre(int row) const {
        // Row centres use the item height floored to whole pixels and subtract the scroll, so y
        // lands on the intended row at any scroll position.
        return {200, (row + 0.5) * std::floor(form.ListBox1.ItemHeight) - form.ListBox1.ScrollY};
    }
    // As the view reports a press and release: the release handler, then the
    // row under the release as the user's selection.
    void Gesture(int pressRow, QPointF moveBy, int releaseRow) {
        Open();
        const QPointF from = RowCentre(pressRow);
        form.ListBox1.MouseDown(TMouseButton::Left, from);
        // The release position decides between tap and drag before SelectByUser reports the row,
        // in the same order the view uses.
        form.ListBox1.MouseUp(TMouseButton::Left, from + moveBy);
        form.ListBox1.SelectByUser(releaseRow);
    }
    // A (3, 4) move is 5 pixels, inside the limit of under 10 for a tap.
    void TapText(int row) { Gesture(row, {3, 4}, row); }
    // A click on the row's check box: only the mark changes.
    void ClickBox(int row) {
        Open();
        // Flips the mark directly, with no press or release, so the drag check never runs.
        form.ListBox1.SetRowChecked(row, !form.ListBox1.IsRowChecked(row));
    }
    bool Mark(int row) const { return form.Option(row); }
    // Sets marks the way start-up does: with the menu hidden, so nothing acts.
    void Preset(std::initializer_list<std::pair<int, bool>> marks) {
        // Asserts the menu is hidden, so the marks set here are not acted on.
        ASSERT_FALSE(form.ListBox1.Visible);
        for (const auto& [row, on] : marks) form.ListBox1.SetRowChecked(row, on);
    }

    WindowFixture fx;
    TForm1& form = fx.StartAndActivate();
};

TEST_F(OptionsMenu, ADragNeitherTogglesARowNorRunsACommand) {
    Preset({{RowPageLock, false}, {RowFullScreen, false}});
    // A 30-pixel drag from the page lock row that ends on full screen changes neither mark,
    // selects nothing and leaves the window as it was.
    Gesture(RowPageLock, {0, 30}, RowFullScreen);
    EXPECT_FALSE(Mark(RowPageLock));
    EXPECT_FALSE(Mark(RowFullScreen));
    EXPECT_EQ(form.ListBox1.ItemIndex(), -1) << "the selection stays where it was";
    EXPECT_TRUE(form.ListBox1.Visible);
    EXPECT_FALSE(form.Window.FullScreen);

    Gesture(RowEdit, {0, 10}, RowEdit);  // ten pixels is a drag already
    EXPECT_FALSE(form.MList.EditMode());
}

TEST_F(OptionsMenu, TappingPageLockTogglesItAndClosesTheMenu) {
    const bool before = Mark(RowPageLock);
    TapText(RowPageLock);
    // Each tap flips the mark and closes the menu, so the second TapText opens the menu again
    // through Open.
    EXPECT_EQ(Mark(RowPageLock), !before);
    EXPECT_FALSE(form.ListBox1.Visible);
    TapText(RowPageLock);
    EXPECT_EQ(Mark(RowPageLock), before);
}

TEST_F(OptionsMenu, EditAndScanRunByTapAndByCheckBox) {
    struct Case {
        int row;
        // Checks the command's visible effect: edit mode on both lists, or the folder list and
        // path box shown.
        std::function<bool()> ran;
    };
    const Case cases[] = {
        {RowEdit, [&] { return form.MList.EditMode() && form.ListView1.EditMode(); }},
        {RowScan, [&] { return form.lvFolder.Visible && form.edFolder.Visible; }},
    };
    for (const Case& c : cases) {
        TapText(c.row);
        EXPECT_TRUE(c.ran()) << "tap on row " << c.row;
        EXPECT_FALSE(Mark(c.row)) << "a tap does not touch the mark of row " << c.row;
        form.btnMenuClick();  // back to the track page
        ASSERT_FALSE(c.ran());

        // The check box route runs the same command; the mark it sets is cleared again when the
        // menu next opens.
        ClickBox(c.row);
        EXPECT_TRUE(c.ran()) << "check box of row " << c.row;
        form.btnMenuClick();
        Open();
        EXPECT_FALSE(Mark(c.row)) << "the menu opens with its command rows unchecked";
        form.btnMenuClick();
    }
}

TEST_F(OptionsMenu, ScanStopsARunningScanInsteadOfOpeningTheFolders) {
    // A visible hint in the search style stands for a scan in progress, so UpdateScanCaption
    // renames the row.
    form.btnGestureHint.StyleLookup = QStringLiteral("searchtoolbutton");
    form.btnGestureHint.Visible = true;
    form.UpdateScanCaption();
    EXPECT_EQ(form.ListBox1.Row(RowScan).Text, QStringLiteral("Stop scanning"));
    // The tap stops the scan: the hint goes, the menu closes, no folder page opens and the caption
    // returns to Scan.
    TapText(RowScan);
    EXPECT_FALSE(form.btnGestureHint.Visible);
    EXPECT_FALSE(form.ListBox1.Visible);
    EXPECT_FALSE(form.lvFolder.Visible);
    EXPECT_EQ(form.ListBox1.Row(RowScan).Text, QStringLiteral("Scan"));
}

TEST_F(OptionsMenu, SingleTrackRepeatAndAutoSwitchStayConsistent) {
    struct Case {
        const char* what;
        bool single, repeat, autoSwitch;
        int row;  // toggled by a tap
        bool wantSingle, wantRepeat, wantSwitch;
    };
    // Expected marks after one tap on c.row. In every case auto switching ends on only together
    // with Repeat on and Single track off: turning Repeat off while switching clears Single track
    // instead, Single track on turns switching off, and switching on turns Repeat on and Single
    // track off.
    const Case cases[] = {
        {"Repeat off while switching", true, true, true, RowRepeat, false, true, true},
        {"Single track on while switching", false, true, true, RowSingleTrack, true, true, false},
        {"switching on without Repeat", true, false, false, RowSwitchPlaylist, false, true, true},
        {"Repeat off without switching", true, true, false, RowRepeat, true, false, false},
    };
    for (const Case& c : cases) {
        // Closes a menu left open by the previous case, since Preset requires it hidden.
        if (form.ListBox1.Visible) form.btnMenuClick();
        Preset({{RowSingleTrack, c.single}, {RowRepeat, c.repeat}, {RowSwitchPlaylist, c.autoSwitch}});
        TapText(c.row);
        EXPECT_EQ(Mark(RowSingleTrack), c.wantSingle) << c.what;
        EXPECT_EQ(Mark(RowRepeat), c.wantRepeat) << c.what;
        EXPECT_EQ(Mark(RowSwitchPlaylist), c.wantSwitch) << c.what;
        EXPECT_TRUE(form.ListBox1.Visible) << c.what;
    }
}

class SelectLyrics : public OptionsMenu {
protected:
    void SetUp() override {
        // Both lyrics rows start unchecked while the menu is still hidden.
        Preset({{RowDownloadLrc, false}, {RowShowLrc, false}});
        // A playing row whose text the lyrics view has replaced.
        form.MList.EditItems() = {TListItem{QStringLiteral("a lyric line"), QStringLiteral("/m/a.mp3"), {}, false}};
        form.Order.CurrentEntry = 0;
        // Row 0 is the playing entry, and NowPlaying.Text keeps the title that the lyric line
        // displaced, which the tests expect back in the row.
        form.Playback.NowPlaying.Item = 0;
        form.Playback.NowPlaying.Text = QStringLiteral("Title");
    }
};

TEST_F(SelectLyrics, WithoutAStartedTrackNothingHappens) {
    // TrackActive is not set here, so neither the tap nor the box click changes a mark or loads
    // lyrics, and the menu stays open.
    TapText(RowSelectLrc);
    ClickBox(RowSelectLrc);
    EXPECT_FALSE(Mark(RowDownloadLrc));
    EXPECT_FALSE(Mark(RowShowLrc));
    EXPECT_TRUE(form.ListBox1.Visible);
    EXPECT_FALSE(form.Lyrics.LrcLoaded);
}

TEST_F(SelectLyrics, ByItsTextItSwitchesLyricsOnAndByItsBoxItAlsoTakesTheCandidate) {
    form.Playback.TrackActive = true;
    struct Case {
        bool byBox;
        bool menuStays;  // by text the lyrics rows run their own effects
        const char* caption;  // by box the candidate's lookup runs (and finds nothing)
    };
    // By text, Select lrc turns both lyrics rows on and keeps the menu open. By box it also runs
    // the candidate lookup, which closes the menu and sets the caption to "Select lrc -1".
    for (const Case c : {Case{false, true, "Select lrc"}, Case{true, false, "Select lrc -1"}}) {
        if (form.ListBox1.Visible) form.btnMenuClick();
        Preset({{RowDownloadLrc, false}, {RowShowLrc, false}});
        // With LrcLoaded false there are no lyrics to move past, so LrcNo stays 0.
        form.Lyrics.LrcLoaded = false;
        if (c.byBox) {
            ClickBox(RowSelectLrc);
        } else {
            TapText(RowSelectLrc);
        }
        EXPECT_TRUE(Mark(RowDownloadLrc)) << c.byBox;
        EXPECT_TRUE(Mark(RowShowLrc)) << c.byBox;
        EXPECT_EQ(form.ListBox1.Visible, c.menuStays) << c.byBox;
        EXPECT_EQ(form.ListBox1.Row(RowSelectLrc).Text, QString::fromLatin1(c.caption)) << c.byBox;
        EXPECT_EQ(form.Lyrics.LrcNo, 0) << "no lyrics were loaded to move on from";
    }
}

TEST_F(SelectLyrics, WithLyricsLoadedItMovesToTheNextCandidate) {
    form.Playback.TrackActive = true;
    Preset({{RowDownloadLrc, true}, {RowShowLrc, true}});
    form.Lyrics.LrcLoaded = true;
    // With lyrics loaded, the tap moves on to the next candidate; the lookup finds none, so the
    // caption shows -1 and the row gets its title back.
    TapText(RowSelectLrc);
    // The next candidate's lookup ran; this entry has no lyrics anywhere.
    EXPECT_EQ(form.ListBox1.Row(RowSelectLrc).Text, QStringLiteral("Select lrc -1"));
    EXPECT_EQ(form.MList.Items().at(0).Text, QStringLiteral("Title")) << "the row gets its title back";
    EXPECT_FALSE(form.ListBox1.Visible);
}

TEST_F(SelectLyrics, SwitchingShowLrcOffForgetsTheLyrics) {
    Preset({{RowShowLrc, true}});
    form.Lyrics.LrcLoaded = true;
    form.Lyrics.LrcLine = 4;
    form.Lyrics.LrcShownLine = 3;
    // Turning Show lrc off clears the loaded flag, resets both line indexes to -1 and puts the
    // title back in the playing row.
    TapText(RowShowLrc);
    EXPECT_FALSE(form.Lyrics.LrcLoaded);
    EXPECT_EQ(form.Lyrics.LrcLine, -1);
    EXPECT_EQ(form.Lyrics.LrcShownLine, -1);
    EXPECT_EQ(form.MList.Items().at(0).Text, QStringLiteral("Title"));
}

TEST_F(OptionsMenu, FullScreenAndSortActAtOnce) {
    TapText(RowFullScreen);
    EXPECT_TRUE(form.Window.FullScreen);
    EXPECT_FALSE(form.ListBox1.Visible);
    TapText(RowFullScreen);
    EXPECT_FALSE(form.Window.FullScreen);

    Preset({{RowSort, false}});
    // Two playlist rows out of order, with row 0, "b", as the loaded one.
    form.ListView1.EditItems() = {TListItem{QStringLiteral("b"), {}, {}, false}, TListItem{QStringLiteral("a"), {}, {}, false}};
    form.Lists.SelectedPlaylist = 0;
    TapText(RowSort);
    ASSERT_TRUE(Mark(RowSort));
    EXPECT_EQ(form.ListView1.Items().at(0).Text, QStringLiteral("a"));
    EXPECT_EQ(form.Lists.SelectedPlaylist, 1) << "the loaded playlist's index follows its row";
}

TEST_F(OptionsMenu, MarksSetWhileTheMenuIsHiddenAreNotActedOn) {
    // These marks are set while the menu is hidden, so full screen is not entered.
    Preset({{RowFullScreen, true}, {RowPageLock, true}});
    EXPECT_FALSE(form.Window.FullScreen);
    Open();
    TapText(RowAutoPlay);  // the snapshot taken at opening knows the marks
    EXPECT_TRUE(form.ListBox1.Visible);
    // The tap on AutoPlay does not act on the preset full screen mark either.
    EXPECT_FALSE(form.Window.FullScreen);
}

TEST_F(OptionsMenu, ExitClosesTheWindow) {
    TapText(RowExit);
    EXPECT_TRUE(form.Closed());
}

}  // namespace
}  // namespace lirra::test
