#include "playorder/shuffle_queue.h"

#include <algorithm>

#include "playorder/random_source.h"

namespace lirra {

QList<qint32> ShuffledQueue(int count, QueueStart start, std::mt19937& rng) {
    QList<qint32> queue;
    if (count <= 0) return queue;
    queue.reserve(count);
    QList<qint32> pool;
    pool.reserve(count);
    for (int i = 0; i < count; ++i) pool.append(i);

    // The pool is untouched when the first slot is taken, so a value v stands
    // at index v; later picks know their index. Removing swaps the pool's last
    // element into the hole, so a whole cycle costs linear time.
    const auto takeAt = [&pool](qsizetype k) {
        pool[k] = pool.last();
        pool.removeLast();
    };

    qint32 first = 0;
    if (start.Fixed >= 0) {
        first = start.Fixed;
    } else if (start.Avoid < 0 || count == 1) {
        first = RandomBelow(rng, count);
    } else {
        do first = RandomBelow(rng, count);
        while (first == start.Avoid);
    }
    queue.append(first);
    // A fixed start outside the list removes nothing: one index then misses
    // this cycle, and the queue still has one slot per entry.
    if (first < count) takeAt(first);
    while (queue.size() < count && !pool.isEmpty()) {
        const qsizetype k = RandomBelow(rng, static_cast<int>(pool.size()));
        queue.append(pool.at(k));
        takeAt(k);
    }
    return queue;
}

void PutNextInQueue(QList<qint32>& queue, int& position, int value, int count) {
    const int limit = std::min(count, static_cast<int>(queue.size()));
    if (limit <= 0 || position < 0) return;
    if (position >= limit) position = limit - 1;
    for (int i = 0; i < limit; ++i) {
        if (queue.at(i) != value) continue;
        queue[i] = position < limit - 1 ? queue.at(position + 1) : queue.at(position);
        break;
    }
    if (position < limit - 1) ++position;
    queue[position] = value;
}

int QueuePositionOf(const QList<qint32>& queue, int value) {
    return static_cast<int>(queue.indexOf(value));
}

}  // namespace lirra
