/*
 * Tests ShuffledQueue, which builds a shuffled play order of list indexes from an entry count,
 * options (Fixed, Avoid) and a random engine, and PutNextInQueue, which moves a picked value into
 * the slot after the current position. Each shuffle case reseeds one std::mt19937, so a failure
 * repeats on every run. IsPermutation is the shared check that a queue holds each index from 0 to
 * count-1 exactly once.
 */
#include "playorder/shuffle_queue.h"

#include <algorithm>

#include <gtest/gtest.h>


namespace lirra {
namespace {

// Takes the queue by value so the sort leaves the caller's list alone; once sorted, a permutation
// must have each value equal to its slot, e.g. {2, 0, 1} sorts to {0, 1, 2}.
bool IsPermutation(QList<qint32> q, int count) {
    if (q.size() != count) return false;
    std::sort(q.begin(), q.end());
    for (int i = 0; i < count; ++i)
        if (q.at(i) != i) return false;
    return true;
}

TEST(ShuffledQueue, EveryIndexOncePerCycle) {
    std::mt19937 random;
    for (int count : {1, 2, 3, 17, 1000}) {
        for (int seed = 0; seed < 20; ++seed) {
            random.seed(static_cast<std::mt19937::result_type>(seed));
            EXPECT_TRUE(IsPermutation(ShuffledQueue(count, {}, random), count)) << count;
            // Fixed = count - 1 asks for the last index to play first; the rest of the queue must
            // still be a full permutation.
            const QList<qint32> fixed = ShuffledQueue(count, {.Fixed = count - 1}, random);
            EXPECT_TRUE(IsPermutation(fixed, count)) << count;
            EXPECT_EQ(fixed.first(), count - 1);
        }
    }
    // Zero entries give an empty queue rather than an error.
    EXPECT_TRUE(ShuffledQueue(0, {}, random).isEmpty());
}

TEST(ShuffledQueue, NewCycleNeverStartsWithTheEntryJustPlayed) {
    std::mt19937 random;
    for (int count : {2, 3, 5}) {
        for (int seed = 0; seed < 200; ++seed) {
            random.seed(static_cast<std::mt19937::result_type>(seed));
            // The seed modulo count walks through every index, so each entry in turn is the one
            // kept off the front.
            const int avoid = seed % count;
            const QList<qint32> q = ShuffledQueue(count, {.Avoid = avoid}, random);
            EXPECT_NE(q.first(), avoid);
            EXPECT_TRUE(IsPermutation(q, count));
        }
    }
    // A single entry has no other to start with: it comes back, no endless draw.
    EXPECT_EQ(ShuffledQueue(1, {.Avoid = 0}, random), QList<qint32>{0});
}

TEST(ShuffledQueue, FixedStartOutsideTheListKeepsOneSlotPerEntry) {
    std::mt19937 random;
    // Fixed 9 lies outside 0..3, yet the queue still has 4 slots and holds 9 only once, at the
    // front.
    const QList<qint32> q = ShuffledQueue(4, {.Fixed = 9}, random);
    ASSERT_EQ(q.size(), 4);
    EXPECT_EQ(q.first(), 9);
    EXPECT_EQ(std::count(q.begin(), q.end(), 9), 1);
}

TEST(PutNextInQueue, PickedValueTakesTheNextSlot) {
    struct Case {
        const char* name;
        QList<qint32> queue;
        int position;
        int value;
        int count;
        QList<qint32> expectedQueue;
        int expectedPosition;
    };
    // Each case gives a queue, a position, the picked value and the list's entry count, then the
    // queue and position expected afterwards; in the first case 0 at slot 3 swaps with 4 at slot 2
    // and the position moves from 1 to 2.
    const Case cases[] = {
        {"swaps with the next slot", {3, 1, 4, 0, 2}, 1, 0, 5, {3, 1, 0, 4, 2}, 2},
        {"value already next", {3, 1, 4, 0, 2}, 1, 4, 5, {3, 1, 4, 0, 2}, 2},
        {"value behind the position", {3, 1, 4, 0, 2}, 2, 3, 5, {0, 1, 4, 3, 2}, 3},
        {"at the last slot", {3, 1, 4, 0, 2}, 4, 3, 5, {2, 1, 4, 0, 3}, 4},
        {"value not in the queue", {-1, 1, 4, 0, 2}, 0, 3, 5, {-1, 3, 4, 0, 2}, 1},
        {"queue longer than its list", {1, 0, 2}, 1, 0, 2, {1, 0, 2}, 1},
        {"queue shorter than its list", {1, 0}, 1, 2, 5, {1, 2}, 1},
        {"position past the end", {1, 0}, 7, 1, 2, {0, 1}, 1},
    };
    for (const Case& c : cases) {
        // Copies, because PutNextInQueue changes both the queue and the position it is handed.
        QList<qint32> q = c.queue;
        int p = c.position;
        PutNextInQueue(q, p, c.value, c.count);
        EXPECT_EQ(q, c.expectedQueue) << c.name;
        EXPECT_EQ(p, c.expectedPosition) << c.name;
    }
}

}  // namespace
}  // namespace lirra
