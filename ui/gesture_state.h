// Where a press began and what it may still become: a tap, a pick, a swipe.
#pragma once

#include <memory>

#include <QPointF>

#include "platform/worker_set.h"

namespace lirra {

struct GestureState {
    QPointF DownPoint;
    bool DownInLowerHalf = false;
    bool ActiveAtMove = false;
    bool UserPick = false;  // the last release was a tap: list changes may act
    int MenuRow = -1;       // the options row under the last press
    // The hint fades: each sleeps on the clock, then hides the hint icon.
    std::unique_ptr<WorkerSet> Fades;
};

}  // namespace lirra
