#include "ui/qt/list_input.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QScrollBar>
#include <QScroller>
#include <QScrollerProperties>
#include <QStyle>
#include <QStyleOptionViewItem>

namespace lirra::qt {

namespace {

// A press and release this far apart are a drag: the scroll starts there too.
constexpr qreal kDragPixels = 10;
constexpr qreal kMetresPerInch = 0.0254;

}  // namespace

void EnableKineticScrolling(QAbstractItemView& view) {
    // The lists scroll only vertically: a drag that starts more sideways than
    // upright is not the scroller's, so its press, moves and release reach the
    // list untouched, and the window takes it for a swipe.
    view.setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    QWidget* viewport = view.viewport();
    QScroller::grabGesture(viewport, QScroller::LeftMouseButtonGesture);
    QScroller* scroller = QScroller::scroller(viewport);
    QScrollerProperties properties = scroller->scrollerProperties();
    const qreal dpi = viewport->logicalDpiY() > 0 ? viewport->logicalDpiY() : 96;
    properties.setScrollMetric(QScrollerProperties::DragStartDistance, kDragPixels / dpi * kMetresPerInch);
    // Presses reach the list at once, so a tap feels immediate.
    properties.setScrollMetric(QScrollerProperties::MousePressEventDelay, 0);
    properties.setScrollMetric(QScrollerProperties::HorizontalOvershootPolicy,
                               QVariant::fromValue(QScrollerProperties::OvershootAlwaysOff));
    properties.setScrollMetric(QScrollerProperties::VerticalOvershootPolicy,
                               QVariant::fromValue(QScrollerProperties::OvershootWhenScrollable));
    scroller->setScrollerProperties(properties);
}

void MirrorScrollPosition(QAbstractItemView& view, float& scrollY) {
    QScrollBar* bar = view.verticalScrollBar();
    scrollY = static_cast<float>(bar->value());
    QObject::connect(bar, &QScrollBar::valueChanged, &view,
                     [&scrollY](int value) { scrollY = static_cast<float>(value); });
}

bool OnRowCheckBox(const QAbstractItemView& view, QPointF pos) {
    const QModelIndex index = view.indexAt(pos.toPoint());
    if (!index.isValid() || !(index.flags() & Qt::ItemIsUserCheckable)) return false;
    QStyleOptionViewItem option;
    option.initFrom(view.viewport());
    option.rect = view.visualRect(index);
    option.features = QStyleOptionViewItem::HasCheckIndicator;
    option.checkState = index.data(Qt::CheckStateRole).value<Qt::CheckState>();
    const QRect box = view.style()->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &option, &view);
    return box.contains(pos.toPoint());
}

}  // namespace lirra::qt
