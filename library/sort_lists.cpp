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
    const int selected = Lists.SelectedPlaylist;
    const bool queued = Order.ListQueuePos >= 0;

    const QList<qsizetype> newIndexOf = SortRows(ListView1, RowTexts(ListView1));

    if (selected != -1) {
        Lists.SelectedPlaylist = Moved(newIndexOf, selected);
        ListView1.SetItemIndex(Lists.SelectedPlaylist);
    }
    if (Playback.NowPlaying.ListIndex != -1) Playback.NowPlaying.ListIndex = Moved(newIndexOf, Playback.NowPlaying.ListIndex);
    if (queued) {
        if (selected != -1) FollowMovedItem(Order.ListQueue, selected, Lists.SelectedPlaylist);
    } else if (App.Started && Option(RowRandom)) {
        NewListQueue();
    }
}

void TForm1::MListSort() {
    if (!Option(RowSort) || MList.Count() < 2) return;
    const int selected = Order.SelectedEntry;
    const bool followQueue = Playback.NowPlaying.Item && Order.TrackQueuePos >= 0 && selected != -1;
    const bool followPlaying = Playback.NowPlaying.Item && Order.CurrentEntry >= 0;

    // The playing row shows its lyric line; it sorts by its title.
    QStringList texts = RowTexts(MList);
    if (Playback.NowPlaying.Item && *Playback.NowPlaying.Item >= 0 && *Playback.NowPlaying.Item < texts.size())
        texts[*Playback.NowPlaying.Item] = Playback.NowPlaying.Text;

    const QList<qsizetype> newIndexOf = SortRows(MList, texts);

    if (selected != -1) {
        Order.SelectedEntry = Moved(newIndexOf, selected);
        MList.SetItemIndex(Order.SelectedEntry);
    }
    if (Playback.NowPlaying.Item) {
        const int playingRow = Moved(newIndexOf, *Playback.NowPlaying.Item);
        Playback.NowPlaying.Item = playingRow >= 0 ? std::optional<int>(playingRow) : std::nullopt;
        // The playing entry's own row, not the selection, which may be another.
        if (Playback.Playing) Playback.NowPlaying.Index = playingRow;
        if (followPlaying) Order.CurrentEntry = playingRow;
    }
    if (followQueue) FollowMovedItem(Order.TrackQueue, selected, Order.SelectedEntry);
    Lists.PlaylistDirty = true;
}

}  // namespace lirra
