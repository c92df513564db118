// The real Qt window, offscreen, over a window model with playlists on disk
// and the scripted engine: taps pick, drags scroll, menu rows toggle.
#include <gtest/gtest.h>
#include <QApplication>
#include <QMouseEvent>
#include <QListView>
#include <QScrollBar>
#include <QScroller>
#include <QTest>

#include "tests/support/window_fixture.h"
#include "ui/qt/main_window_view.h"

namespace lirra::test {
namespace {

// Each test gets an exposed window over a playlist of tracks, built fresh. Because gtest
// constructs the fixture without arguments, the track count is always the default.
class ListsView : public ::testing::Test {
protected:
    explicit ListsView(int tracks = 200) {
        // Resets the scripted engine before anything is written, so one test's scripted state does
        // not carry into the next.
        scripted::Reset();
        fx.WriteSettings({QStringLiteral("auto_play=0"), QStringLiteral("sort=0"), QStringLiteral("page=1")});
        QStringList lines = {QStringLiteral("#EXTM3U")};
        // Names are padded to three digits, so i = 7 gives "t007.mp3"; each track is 60 long.
        for (int i = 0; i < tracks; ++i) lines.append(fx.AddTrack(QStringLiteral("t%1.mp3").arg(i, 3, 10, QChar(u'0')), 60));
        fx.WritePlaylist(QStringLiteral("list.m3u8"), lines);
        // The settings and playlist are written first so the restarted form reads them.
        form = &fx.Restart();
        view = std::make_unique<qt::MainWindowView>(*form);
        view->Sync();
        view->show();
        // EXPECT is used here because gtest's ASSERT macros cannot be used in a constructor.
        EXPECT_TRUE(QTest::qWaitForWindowExposed(view.get()));
    }
    // Destroys the view in the body, before fx and the form the view refers to are destroyed.
    ~ListsView() override { view.reset(); }

    QListView& ListOf(const TControl& control) {
        // Test fails when the control's widget is not a QListView.
        auto* list = qobject_cast<QListView*>(view->WidgetFor(control));
        EXPECT_NE(list, nullptr);
        return *list;
    }
    QPoint RowCentre(QListView& list, int row) {
        // visualRect is in viewport coordinates, so the point suits clicks sent to
        // list.viewport().
        return list.visualRect(list.model()->index(row, 0)).center();
    }
    // A left-button drag in small steps, as a hand makes it. QTest moves
    // carry no held button, so the moves are sent as they come from a mouse.
    static void Drag(QWidget* target, QPoint from, QPoint to) {
        QTest::mousePress(target, Qt::LeftButton, {}, from);
        const int steps = 12;
        for (int i = 1; i <= steps; ++i) {
            // QPoint division rounds, so from y 400 to 60 the first step is -340 / 12, rounded to
            // -28, which lands at y 372.
            const QPointF at = from + (to - from) * i / steps;
            // The event's own button is NoButton while Left is held, as for a real drag; window
            // and global positions are mapped from the target's.
            QMouseEvent move(QEvent::MouseMove, at, target->mapTo(target->window(), at), target->mapToGlobal(at),
                             Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
            QApplication::sendEvent(target, &move);
            QTest::qWait(8);  // a hand's pace: the scroller reads speed from time
        }
        // The release comes 8 ms after the last move, at the same pace.
        QTest::mouseRelease(target, Qt::LeftButton, {}, to, 8);
        // A tap while the list still glides only stops it: wait until it rests.
        QScroller* scroller = QScroller::scroller(target);
        // A glide longer than 5 seconds fails the test.
        EXPECT_TRUE(QTest::qWaitFor([scroller] { return scroller->state() == QScroller::Inactive; }, 5000));
    }

    WindowFixture fx;
    TForm1* form = nullptr;
    std::unique_ptr<qt::MainWindowView> view;
};

TEST_F(ListsView, ATapOnATrackRowPlaysIt) {
    QListView& list = ListOf(form->MList);
    ASSERT_TRUE(list.isVisible());
    // The click goes to the viewport, which receives the list's mouse input.
    QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, RowCentre(list, 3));
    EXPECT_TRUE(form->Playback.Playing);
    EXPECT_EQ(form->Order.CurrentEntry, 3);
    EXPECT_EQ(form->MList.ItemIndex(), 3);
    EXPECT_TRUE(list.selectionModel()->isRowSelected(3)) << "the view shows the model's selection";
}

TEST_F(ListsView, ADragScrollsTheTrackListAndPlaysNothing) {
    QListView& list = ListOf(form->MList);
    QWidget* viewport = list.viewport();
    // An upward drag of 340 pixels should scroll by more than 200 and select or play nothing.
    Drag(viewport, QPoint(150, 400), QPoint(150, 60));
    EXPECT_GT(list.verticalScrollBar()->value(), 200) << "the list followed the drag";
    EXPECT_FALSE(form->Playback.Playing);
    EXPECT_EQ(form->Order.CurrentEntry, -1);
    // The view writes its scroll position back into the model after scrolling.
    EXPECT_EQ(form->MList.ScrollY, static_cast<float>(list.verticalScrollBar()->value()));

    // A sideways drag (a swipe) scrolls nothing and picks nothing either.
    const int scrolled = list.verticalScrollBar()->value();
    // The drag is mostly horizontal, 260 pixels across and 4 down.
    Drag(viewport, QPoint(40, 100), QPoint(300, 104));
    EXPECT_EQ(list.verticalScrollBar()->value(), scrolled);
    EXPECT_FALSE(form->Playback.Playing);

    // After scrolling, a tap still picks the row under the finger.
    const QModelIndex row = list.indexAt(QPoint(150, 100));
    ASSERT_TRUE(row.isValid());
    QTest::mouseClick(viewport, Qt::LeftButton, {}, QPoint(150, 100));
    EXPECT_EQ(form->Order.CurrentEntry, row.row());
}

TEST_F(ListsView, AFingerDragScrollsAndAFingerTapPlays) {
    QListView& list = ListOf(form->MList);
    QWidget* viewport = list.viewport();
    // The device is static so the process creates it only once across test runs.
    static QPointingDevice* finger = QTest::createTouchDevice();
    QTest::touchEvent(viewport, finger).press(0, QPoint(150, 420), viewport);
    // Moves at y 400, 370 and so on down to 40: thirteen moves after the press at 420.
    for (int y = 400; y >= 40; y -= 30) {
        QTest::qWait(8);  // a finger's pace
        QTest::touchEvent(viewport, finger).move(0, QPoint(150, y), viewport);
    }
    QTest::touchEvent(viewport, finger).release(0, QPoint(150, 40), viewport);
    QScroller* scroller = QScroller::scroller(viewport);
    EXPECT_TRUE(QTest::qWaitFor([scroller] { return scroller->state() == QScroller::Inactive; }, 5000));
    EXPECT_GT(list.verticalScrollBar()->value(), 200);
    EXPECT_FALSE(form->Playback.Playing);

    const QModelIndex row = list.indexAt(QPoint(150, 100));
    QTest::touchEvent(viewport, finger).press(0, QPoint(150, 100), viewport);
    // The release drifts 2 pixels from the press and must still count as a tap.
    QTest::touchEvent(viewport, finger).release(0, QPoint(152, 101), viewport);
    EXPECT_EQ(form->Order.CurrentEntry, row.row());
}

TEST_F(ListsView, ATapOnAMenuRowTogglesItsOptionAndItsCheckBoxTogglesOnce) {
    view->WidgetFor(form->btnMenu)->setFocus();
    QTest::mouseClick(view->WidgetFor(form->btnMenu), Qt::LeftButton);
    ASSERT_TRUE(form->ListBox1.Visible);
    QListView& menu = ListOf(form->ListBox1);
    ASSERT_TRUE(menu.isVisible());

    const bool autoPlay = form->Option(RowAutoPlay);
    const QRect autoPlayRow = menu.visualRect(menu.model()->index(RowAutoPlay, 0));
    // Clicks 40 pixels in from the row's right edge, on the text and away from the check indicator
    // at the row's start.
    QTest::mouseClick(menu.viewport(), Qt::LeftButton, {}, QPoint(autoPlayRow.right() - 40, autoPlayRow.center().y()));
    EXPECT_EQ(form->Option(RowAutoPlay), !autoPlay) << "a tap on the text toggles";
    EXPECT_TRUE(form->ListBox1.Visible);

    // The row's check box takes the click itself: one toggle, not two.
    QStyleOptionViewItem option;
    // Builds the same item option a check-indicating delegate would use, so the style places the
    // indicator where it is drawn.
    option.initFrom(menu.viewport());
    option.rect = autoPlayRow;
    option.features = QStyleOptionViewItem::HasCheckIndicator;
    const QRect box = menu.style()->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &option, &menu);
    // The first click toggled the option, so this one click on the box must bring it back to its
    // starting value.
    QTest::mouseClick(menu.viewport(), Qt::LeftButton, {}, box.center());
    EXPECT_EQ(form->Option(RowAutoPlay), autoPlay);

    const QRect lockRow = menu.visualRect(menu.model()->index(RowPageLock, 0));
    const bool lock = form->Option(RowPageLock);
    QTest::mouseClick(menu.viewport(), Qt::LeftButton, {}, QPoint(lockRow.right() - 40, lockRow.center().y()));
    EXPECT_EQ(form->Option(RowPageLock), !lock);
    // Unlike Auto play, toggling Page lock also hides the menu in the model and in the view.
    EXPECT_FALSE(form->ListBox1.Visible) << "Page lock closes the menu";
    EXPECT_FALSE(menu.isVisible());
}

}  // namespace
}  // namespace lirra::test
