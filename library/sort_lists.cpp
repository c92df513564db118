// TForm1::Listview1Sort and TForm1::MListSort: both lists in alphabetical
// order, with the indices that name rows following their rows.
#include <QStringList>

#include "app/main_form.h"
#include "library/sorting.h"
#include "platform/text_compare.h"

namespace lirra {

namespace {

// The new index of `oldIndex`, or -1 when it named no row.
int Moved(const QList<qsizetype>& newIndexOf, int oldIndex) {
    return oldIndex >= 0 && oldIndex < newIndexOf.size() ? static_cast<int>(newIndexOf[oldIndex]) : -1;
}

// Sorts the rows by `texts` (one per row) inside one update bracket and
// returns each old row's new index.
QList<qsizetype> SortRows(TListView& list, const QStringList& texts) {
    const TextSorter sorter;
    const QList<qsizetype> order = SortedOrder(texts, sorter);
    list.BeginUpdate();
    TListItems& items = list.EditItems();
    items = Reordered(items, order);
    list.EndUpdate();
    return NewIndices(order);
}

QStringList RowTexts(const TListView& list) {
    QStringList texts;
    texts.reserve(list.Count());
    for (const TListItem& item : list.Items()) texts.append(item.Text);
    return texts;
}

}  // namespace

void TForm1::Listview1Sort() {
    if (!Option(RowSort) || ListView1.Count() < 2) return;
    const int selected = SelectedPlaylist;
    const bool queued = ListQueuePos >= 0;

    const QList<qsizetype> newIndexOf = SortRows(ListView1, RowTexts(ListView1));

    if (selected != -1) {
        SelectedPlaylist = Moved(newIndexOf, selected);
        ListView1.SetItemIndex(SelectedPlaylist);
    }
    if (NowPlaying.ListIndex != -1) NowPlaying.ListIndex = Moved(newIndexOf, NowPlaying.ListIndex);
    if (queued) {
        if (selected != -1) FollowMovedItem(ListQueue, selected, SelectedPlaylist);
    } else if (Started && Option(RowRandom)) {
        NewListQueue();
    }
}

void TForm1::MListSort() {
    if (!Option(RowSort) || MList.Count() < 2) return;
    const int selected = SelectedEntry;
    const bool followQueue = NowPlaying.Item && TrackQueuePos >= 0 && selected != -1;
    const bool followPlaying = NowPlaying.Item && CurrentEntry >= 0;

    // The playing row shows its lyric line; it sorts by its title.
    QStringList texts = RowTexts(MList);
    if (NowPlaying.Item && *NowPlaying.Item >= 0 && *NowPlaying.Item < texts.size())
        texts[*NowPlaying.Item] = NowPlaying.Text;

    const QList<qsizetype> newIndexOf = SortRows(MList, texts);

    if (selected != -1) {
        SelectedEntry = Moved(newIndexOf, selected);
        MList.SetItemIndex(SelectedEntry);
    }
    if (NowPlaying.Item) {
        const int playingRow = Moved(newIndexOf, *NowPlaying.Item);
        NowPlaying.Item = playingRow >= 0 ? std::optional<int>(playingRow) : std::nullopt;
        // The playing entry's own row, not the selection, which may be another.
        if (Playing) NowPlaying.Index = playingRow;
        if (followPlaying) CurrentEntry = playingRow;
    }
    if (followQueue) FollowMovedItem(TrackQueue, selected, SelectedEntry);
    PlaylistDirty = true;
}

}  // namespace lirra
