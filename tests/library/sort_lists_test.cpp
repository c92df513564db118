#include <gtest/gtest.h>

#include "tests/app/window_fixture.h"
#include "tests/library/scan_list_rows.h"

namespace lirra {
namespace {

using namespace Qt::StringLiterals;

void Fill(TListView& list, const QStringList& texts) {
    TListItems& items = list.EditItems();
    items.clear();
    for (const QString& text : texts) items.append({text, u"/m/"_s + text, QString(), false});
}

class SortLists : public ::testing::Test {
protected:
    void SetUp() override {
        form = &window.StartAndActivate();
        form->ListBox1.SetRowChecked(RowRandom, false);
        form->ListBox1.SetRowChecked(RowSort, false);
    }
    test::WindowFixture window;
    TForm1* form = nullptr;
};

TEST_F(SortLists, NothingMovesWithSortOffOrASingleRow) {
    Fill(form->MList, {u"b"_s, u"A"_s});
    form->PlaylistDirty = false;
    form->MListSort();
    form->Listview1Sort();
    EXPECT_EQ(test::RowTexts(form->MList), (QStringList{u"b"_s, u"A"_s}));
    EXPECT_FALSE(form->PlaylistDirty);

    form->ListBox1.SetRowChecked(RowSort, true);
    Fill(form->MList, {u"only"_s});
    form->PlaylistDirty = false;
    form->MListSort();
    EXPECT_FALSE(form->PlaylistDirty);
}

TEST_F(SortLists, TrackListKeepsSelectionPlayingRowAndQueue) {
    form->ListBox1.SetRowChecked(RowSort, true);
    // Row 0 plays and shows a lyric line; it sorts by the title it started with.
    Fill(form->MList, {u"~ la la la"_s, u"c"_s, u"A"_s});
    form->NowPlaying.Text = u"b"_s;
    form->NowPlaying.Item = 0;
    form->NowPlaying.Index = 0;
    form->Playing = true;
    form->CurrentEntry = 0;
    form->SelectedEntry = 2;  // "A"
    form->MList.SetItemIndex(2);
    form->TrackQueue = {2, 0, 1};
    form->TrackQueuePos = 1;
    form->PlaylistDirty = false;

    form->MListSort();
    EXPECT_EQ(test::RowTexts(form->MList), (QStringList{u"A"_s, u"~ la la la"_s, u"c"_s}));
    EXPECT_EQ(form->SelectedEntry, 0);
    EXPECT_EQ(form->MList.ItemIndex(), 0);
    EXPECT_EQ(form->CurrentEntry, 1);
    EXPECT_EQ(form->NowPlaying.Item, 1);
    EXPECT_EQ(form->NowPlaying.Index, 1);
    // Only the selected row's move is followed: 2 -> 0, and 0, 1 make room.
    EXPECT_EQ(form->TrackQueue, (QList<qint32>{0, 1, 2}));
    EXPECT_TRUE(form->PlaylistDirty);
    form->Playing = false;
}

TEST_F(SortLists, NothingPlayingOnlyTheSelectionMoves) {
    form->ListBox1.SetRowChecked(RowSort, true);
    Fill(form->MList, {u"b"_s, u"A"_s, u"c"_s});
    form->SelectedEntry = 0;
    form->TrackQueue = {0, 1, 2};
    form->TrackQueuePos = 0;
    form->MListSort();
    EXPECT_EQ(test::RowTexts(form->MList), (QStringList{u"A"_s, u"b"_s, u"c"_s}));
    EXPECT_EQ(form->SelectedEntry, 1);
    EXPECT_EQ(form->CurrentEntry, -1);
    EXPECT_EQ(form->TrackQueue, (QList<qint32>{0, 1, 2}));  // no playing entry: no queue follow
}

TEST_F(SortLists, PlaylistQueueFollowsTheSelectedPlaylist) {
    form->ListBox1.SetRowChecked(RowSort, true);
    Fill(form->ListView1, {u"b"_s, u"c"_s, u"d"_s, u"A"_s});
    form->SelectedPlaylist = 3;
    form->NowPlaying.ListIndex = 1;
    form->ListQueue = {3, 1, 0, 2};
    form->ListQueuePos = 0;
    form->Listview1Sort();
    EXPECT_EQ(test::RowTexts(form->ListView1), (QStringList{u"A"_s, u"b"_s, u"c"_s, u"d"_s}));
    EXPECT_EQ(form->SelectedPlaylist, 0);
    EXPECT_EQ(form->ListView1.ItemIndex(), 0);
    EXPECT_EQ(form->NowPlaying.ListIndex, 2);
    EXPECT_EQ(form->ListQueue, (QList<qint32>{0, 2, 1, 3}));
}

}  // namespace
}  // namespace lirra
