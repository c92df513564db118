/*
 * Checks the sorting helpers: a case-insensitive order of old indices, its inverse, reordering a
 * list by that order, and remapping a queue after one item moves.
 */
#include <gtest/gtest.h>

#include "library/sorting.h"
#include "platform/text_compare.h"

namespace lirra {
namespace {

using namespace Qt::StringLiterals;

TEST(Sorting, OrderIsCaseInsensitive) {
    TextSorter sorter;
    // The order lists old indices by sorted position: A at 1, a2 at 3, b at 0, c at 2. NewIndices
    // inverts this, giving each old index its new position.
    const QList<qsizetype> order = SortedOrder({u"b"_s, u"A"_s, u"c"_s, u"a2"_s}, sorter);
    EXPECT_EQ(order, (QList<qsizetype>{1, 3, 0, 2}));
    EXPECT_EQ(NewIndices(order), (QList<qsizetype>{2, 0, 3, 1}));

    QList<QString> items{u"b"_s, u"A"_s, u"c"_s, u"a2"_s};
    EXPECT_EQ(Reordered(items, order), (QList<QString>{u"A"_s, u"a2"_s, u"b"_s, u"c"_s}));
}

TEST(Sorting, QueueFollowsTheMovedItem) {
    const struct {
        QList<int> queue;
        int from, to;
        QList<int> expected;
    } cases[] = {
        {{3, 1, 0, 2}, 3, 0, {0, 2, 1, 3}},
        {{0, 1, 2, 3}, 0, 2, {2, 0, 1, 3}},
        {{2, 0, 1}, 1, 1, {2, 0, 1}},
        {{}, 1, 0, {}},
    };
    // In each case the value from becomes to, and the values between shift one step toward from.
    // Equal from and to, or an empty queue, change nothing.
    for (auto c : cases) {
        FollowMovedItem(c.queue, c.from, c.to);
        EXPECT_EQ(c.queue, c.expected) << c.from << "->" << c.to;
    }
}

}  // namespace
}  // namespace lirra
