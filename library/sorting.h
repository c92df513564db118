// Alphabetical order of list rows by collation keys, and how indices into a
// list follow its rows through a reorder. Pure functions.
#pragma once

#include <QList>
#include <QStringList>

namespace lirra {

class TextSorter;

// The order that sorts `texts` ascending, locale-aware and without regard to
// case: order[newIndex] = oldIndex. Each text's collation key is computed once.
QList<qsizetype> SortedOrder(const QStringList& texts, const TextSorter& sorter);

// Whether `texts` are already in the order SortedOrder gives (ties in any order).
bool InSortedOrder(const QStringList& texts, const TextSorter& sorter);

// newIndexOf[oldIndex] for an order as SortedOrder gives it.
QList<qsizetype> NewIndices(const QList<qsizetype>& order);

// `items` rearranged by `order` (order[newIndex] = oldIndex).
template <class Item>
QList<Item> Reordered(QList<Item>& items, const QList<qsizetype>& order) {
    QList<Item> sorted;
    sorted.reserve(items.size());
    for (qsizetype oldIndex : order) sorted.append(std::move(items[oldIndex]));
    return sorted;
}

// A shuffle queue after the item at index `from` moved to index `to`: slots
// equal to `from` become `to`, and the slots between close up behind it.
// Other items' moves are not followed.
void FollowMovedItem(QList<int>& queue, int from, int to);

}  // namespace lirra
