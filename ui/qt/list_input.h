// Pointer input of the lists: a drag scrolls them kinetically and never
// reaches the window model as a pick; the model's rows follow the scrolling.
#pragma once

#include <QPointF>

class QAbstractItemView;

namespace lirra::qt {

// A drag of the left button, or of a finger (Qt turns touches the list does
// not take into mouse events), scrolls `view` with momentum. A press that
// does not move far enough to scroll reaches the list as a press and release.
void EnableKineticScrolling(QAbstractItemView& view);

// Keeps `scrollY` (the window model's first visible pixel row) equal to the
// view's scroll position.
void MirrorScrollPosition(QAbstractItemView& view, float& scrollY);

// Whether `pos` (viewport coordinates) lies on the check box of a checkable
// row, which takes the click itself.
bool OnRowCheckBox(const QAbstractItemView& view, QPointF pos);

}  // namespace lirra::qt
