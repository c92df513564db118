/*
 * Runs the track-list sort (MListSort) and the playlist sort (Listview1Sort) on a started window.
 * Each test fills a list and sets the selection, playing entry and queue by hand. It then sorts
 * and checks the new row order and where each index ended up. The fixture leaves sorting off until
 * a test checks RowSort.
 */
#include <gtest/gtest.h>

#include "tests/support/window_fixture.h"
#include "tests/support/list_rows.h"

namespace lirra {
namespace {

using namespace Qt::StringLiterals;

// Replaces every row of the list. Each text becomes a row holding that text and a path made of /m/
// plus the text, with the other two fields empty and false.
void Fill(TListView& list, const QStringList& texts) {
    TListItems& items = list.EditItems();
    items.clear();
    for (const QString& text : texts) items.append({text, u"/m/"_s + text, QString(), false});
}

class SortLists : public ::testing::Test {
protected:
    void SetUp() override {
        form = &window.StartAndActivate();
        // Both options start unchecked, so a sort moves nothing until a test checks RowSort.
        form->ListBox1.SetRowChecked(RowRandom, false);
        form->ListBox1.SetRowChecked(RowSort, false);
    }
    test::WindowFixture window;
    TForm1* form = nullptr;
};

TEST_F(SortLists, NothingMovesWithSortOffOrASingleRow) {
    Fill(form->MList, {u"b"_s, u"A"_s});
    // The dirty flag is cleared first, so the test can see that a sort which moves nothing leaves
    // the playlists unmarked.
    form->Lists.PlaylistDirty = false;
    form->MListSort();
    form->Listview1Sort();
    EXPECT_EQ(test::RowTexts(form->MList), (QStringList{u"b"_s, u"A"_s}));
    EXPECT_FALSE(form->Lists.PlaylistDirty);

    form->ListBox1.SetRowChecked(RowSort, true);
    Fill(form->MList, {u"only"_s});
    form->Lists.PlaylistDirty = false;
    form->MListSort();
    EXPECT_FALSE(form->Lists.PlaylistDirty);
}

TEST_F(SortLists, TrackListKeepsSelectionPlayingRowAndQueue) {
    form->ListBox1.SetRowChecked(RowSort, true);
    // Row 0 plays and shows a lyric line; it sorts by the title it started with.
    Fill(form->MList, {u"~ la la la"_s, u"c"_s, u"A"_s});
    form->Playback.NowPlaying.Text = u"b"_s;
    form->Playback.NowPlaying.Item = 0;
    form->Playback.NowPlaying.Index = 0;
    form->Playback.Playing = true;
    form->Order.CurrentEntry = 0;
    form->Order.SelectedEntry = 2;  // "A"
    form->MList.SetItemIndex(2);
    form->Order.TrackQueue = {2, 0, 1};
    form->Order.TrackQueuePos = 1;
    form->Lists.PlaylistDirty = false;

    // The sort keys are b (the playing row's starting title), c and A. Old rows 0, 1 and 2
    // therefore move to 1, 2 and 0: the selection goes from 2 to 0 and the playing row from 0 to
    // 1.
    form->MListSort();
    EXPECT_EQ(test::RowTexts(form->MList), (QStringList{u"A"_s, u"~ la la la"_s, u"c"_s}));
    EXPECT_EQ(form->Order.SelectedEntry, 0);
    EXPECT_EQ(form->MList.ItemIndex(), 0);
    EXPECT_EQ(form->Order.CurrentEntry, 1);
    EXPECT_EQ(form->Playback.NowPlaying.Item, 1);
    EXPECT_EQ(form->Playback.NowPlaying.Index, 1);
    // Only the selected row's move is followed: 2 -> 0, and 0, 1 make room.
    EXPECT_EQ(form->Order.TrackQueue, (QList<qint32>{0, 1, 2}));
    EXPECT_TRUE(form->Lists.PlaylistDirty);
    form->Playback.Playing = false;
}

TEST_F(SortLists, NothingPlayingOnlyTheSelectionMoves) {
    form->ListBox1.SetRowChecked(RowSort, true);
    Fill(form->MList, {u"b"_s, u"A"_s, u"c"_s});
    form->Order.SelectedEntry = 0;
    form->Order.TrackQueue = {0, 1, 2};
    form->Order.TrackQueuePos = 0;
    form->MListSort();
    EXPECT_EQ(test::RowTexts(form->MList), (QStringList{u"A"_s, u"b"_s, u"c"_s}));
    // b moves from row 0 to row 1, and the selection follows it.
    EXPECT_EQ(form->Order.SelectedEntry, 1);
    EXPECT_EQ(form->Order.CurrentEntry, -1);
    EXPECT_EQ(form->Order.TrackQueue, (QList<qint32>{0, 1, 2}));  // no playing entry: no queue follow
}

TEST_F(SortLists, PlaylistQueueFollowsTheSelectedPlaylist) {
    form->ListBox1.SetRowChecked(RowSort, true);
    Fill(form->ListView1, {u"b"_s, u"c"_s, u"d"_s, u"A"_s});
    form->Lists.SelectedPlaylist = 3;
    form->Playback.NowPlaying.ListIndex = 1;
    form->Order.ListQueue = {3, 1, 0, 2};
    form->Order.ListQueuePos = 0;
    // Playlists b, c, d, A sort to A, b, c, d. The queue follows the selected playlist's move from
    // 3 to 0: 3 becomes 0, and 1, 0 and 2 each shift up by one, giving 0, 2, 1, 3. The playing
    // list 1 (c) becomes 2.
    form->Listview1Sort();
    EXPECT_EQ(test::RowTexts(form->ListView1), (QStringList{u"A"_s, u"b"_s, u"c"_s, u"d"_s}));
    EXPECT_EQ(form->Lists.SelectedPlaylist, 0);
    EXPECT_EQ(form->ListView1.ItemIndex(), 0);
    EXPECT_EQ(form->Playback.NowPlaying.ListIndex, 2);
    EXPECT_EQ(form->Order.ListQueue, (QList<qint32>{0, 2, 1, 3}));
}

}  // namespace
}  // namespace lirra
