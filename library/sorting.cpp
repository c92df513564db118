/*
 * Computes sort orders from collation keys and maps old row indices to new ones. SortedOrder gives
 * order[newIndex] = oldIndex. NewIndices inverts that order. FollowMovedItem shifts queue slots
 * after a single row moves.
 */
#include "library/sorting.h"

#include <algorithm>
#include <utility>
#include <vector>

#include <QByteArray>

#include "platform/text_compare.h"

namespace lirra {

QList<qsizetype> SortedOrder(const QStringList& texts, const TextSorter& sorter) {
    std::vector<std::pair<QByteArray, qsizetype>> keyed;
    keyed.reserve(static_cast<size_t>(texts.size()));
    for (qsizetype i = 0; i < texts.size(); ++i) keyed.emplace_back(sorter.SortKey(texts[i]), i);
    // Keys are compared as bytes. std::sort is not stable, so rows with equal keys may swap.
    std::sort(keyed.begin(), keyed.end(),
              [](const auto& a, const auto& b) { return a.first < b.first; });
    QList<qsizetype> order;
    order.reserve(texts.size());
    for (const auto& entry : keyed) order.append(entry.second);
    return order;
}

bool InSortedOrder(const QStringList& texts, const TextSorter& sorter) {
    for (qsizetype i = 1; i < texts.size(); ++i)
        if (sorter.Compare(texts[i - 1], texts[i]) > 0) return false;
    return true;
}

QList<qsizetype> NewIndices(const QList<qsizetype>& order) {
    QList<qsizetype> newIndexOf(order.size());
    for (qsizetype newIndex = 0; newIndex < order.size(); ++newIndex)
        newIndexOf[order[newIndex]] = newIndex;
    return newIndexOf;
}

// For example, with from = 2 and to = 5, the queue [2, 4, 7] becomes [5, 3, 7]: slot 2 becomes 5,
// slots 3 to 5 each drop by one, and other slots are unchanged.
void FollowMovedItem(QList<int>& queue, int from, int to) {
    if (from == to) return;
    for (int& slot : queue) {
        if (slot == from)
            slot = to;
        else if (to > from && slot > from && slot <= to)
            --slot;
        else if (to < from && slot >= to && slot < from)
            ++slot;
    }
}

}  // namespace lirra
