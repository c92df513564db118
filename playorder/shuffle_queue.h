// Shuffled orders of a list (tracks or playlists): building a cycle and moving
// a picked value next in line. Pure functions over a queue of list indices.
#pragma once

#include <random>

#include <QList>

namespace lirra {

// How the first slot of a new cycle is chosen.
struct QueueStart {
    // Takes the first slot when >= 0 (the cycle starts at the current entry).
    int Fixed = -1;
    // Otherwise the first slot is drawn at random, never this value (the entry
    // that has just played), unless the list has only that one.
    int Avoid = -1;
};

// A new cycle over the indices 0 .. count - 1: each index once, in random order.
QList<qint32> ShuffledQueue(int count, QueueStart start, std::mt19937& rng);

// Makes `value` the slot after `position` (and moves the position there); the
// value that stood there takes the picked value's old slot. `count` is the
// length of the list the queue belongs to; nothing outside both lengths is
// read or written, and the position never passes the last slot.
void PutNextInQueue(QList<qint32>& queue, int& position, int value, int count);

// The first position holding `value`, -1 when none.
int QueuePositionOf(const QList<qint32>& queue, int value);

}  // namespace lirra
