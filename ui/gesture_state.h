// Where a press began and what it may still become: a tap, a pick, a swipe.
#pragma once

#include <QPointF>

namespace lirra {

struct GestureState {
    QPointF DownPoint;
    bool DownInLowerHalf = false;
    bool ActiveAtMove = false;
    bool UserPick = false;  // the last release was a tap: list changes may act
    int MenuRow = -1;       // the options row under the last press
};

}  // namespace lirra
