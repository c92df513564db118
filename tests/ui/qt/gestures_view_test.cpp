// The real Qt window, offscreen, with its real wiring: swipes by mouse and by
// finger, taps, keys, the empty window's hint line, the seek bar and the
// bottom rows' captions.
#include <gtest/gtest.h>
#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QListView>
#include <QMouseEvent>
#include <QScroller>
#include <QScrollBar>
#include <QSlider>
#include <QTest>
#include <QToolButton>

#include "tests/support/window_fixture.h"
#include "ui/qt/main_window_view.h"

namespace lirra::test {
namespace {

class GesturesView : public ::testing::Test {
protected:
    void Open(int tracks) {
        scripted::Reset();
        // With no tracks, no settings or playlist are written, which gives the empty window.
        if (tracks > 0) {
            fx.WriteSettings({QStringLiteral("auto_play=0"), QStringLiteral("sort=0"), QStringLiteral("page=1")});
            QStringList lines = {QStringLiteral("#EXTM3U")};
            for (int i = 0; i < tracks; ++i) lines.append(fx.AddTrack(QStringLiteral("t%1.mp3").arg(i), 60));
            fx.WritePlaylist(QStringLiteral("list.m3u8"), lines);
        }
        form = &fx.Restart();
        view = std::make_unique<qt::MainWindowView>(*form);
        view->Start();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(view.get()));
        // Keys go to the active window, so the test waits until the view is active.
        QApplication::setActiveWindow(view.get());
        ASSERT_TRUE(QTest::qWaitForWindowActive(view.get()));
        // The pointer moves over the active window (a move to where the last
        // test left it would send nothing).
        QTest::mouseMove(view.get(), QPoint(100, 200));
        // Two moves to different points make sure at least one move event is sent.
        QTest::mouseMove(view.get(), QPoint(200, 300));
    }
    // The view holds a reference to *form, so it is destroyed here, before the fixture that owns
    // the form.
    ~GesturesView() override { view.reset(); }

    // A tap on a track row, even the one already selected.
    void Play(int row) {
        // UserPick marks the tap as the user's, so TapRow plays the row even when it is already
        // selected; Sync copies the new state to the widgets.
        form->Gesture.UserPick = true;
        form->MList.TapRow(row);
        view->Sync();
    }
    QWidget* W(const TControl& c) const { return view->WidgetFor(c); }
    // Mouse input for a list goes to its viewport, which receives the scroll area's events.
    QWidget* Viewport(const TControl& list) const { return qobject_cast<QListView*>(W(list))->viewport(); }
    // A left-button drag in steps, as a hand makes it.
    static void Drag(QWidget* target, QPoint from, QPoint to) {
        QTest::mousePress(target, Qt::LeftButton, {}, from);
        // Ten moves of one tenth each, 8 ms apart, with the button held. The move events are built
        // by hand so each carries the held left button.
        const int steps = 10;
        for (int i = 1; i <= steps; ++i) {
            const QPointF at = from + (to - from) * i / steps;
            QMouseEvent move(QEvent::MouseMove, at, target->mapTo(target->window(), at), target->mapToGlobal(at),
                             Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
            QApplication::sendEvent(target, &move);
            QTest::qWait(8);  // a hand's pace: the lists' scroller reads speed from time
        }
        // The release also waits 8 ms, so it does not arrive at the same moment as the last move.
        QTest::mouseRelease(target, Qt::LeftButton, {}, to, 8);
    }
    static void FingerSwipe(QWidget* target, QPoint from, QPoint to) {
        // One touch device is created on first use and reused by every swipe.
        static QPointingDevice* finger = QTest::createTouchDevice();
        QTest::touchEvent(target, finger).press(0, from, target);
        // Eight moves 8 ms apart, then the release at the end point.
        for (int i = 1; i <= 8; ++i) {
            QTest::qWait(8);  // a finger's pace
            QTest::touchEvent(target, finger).move(0, from + (to - from) * i / 8, target);
        }
        QTest::touchEvent(target, finger).release(0, to, target);
    }
    void Key(Qt::Key key) {
        // Keys go to the view as a whole, press then release.
        QTest::keyPress(view.get(), key);
        QTest::keyRelease(view.get(), key);
    }

    WindowFixture fx;
    TForm1* form = nullptr;
    std::unique_ptr<qt::MainWindowView> view;
};

TEST_F(GesturesView, SwipesInTheLowerHalfChangeTracksByMouseAndByFinger) {
    Open(6);
    // fx.Tap plays row 2, so a swipe to either side has a neighbouring track.
    fx.Tap(form->MList, 2);
    QWidget* list = Viewport(form->MList);
    const int scrolled = qobject_cast<QListView*>(W(form->MList))->verticalScrollBar()->value();
    // A 240-pixel drag to the left with 6 pixels of vertical drift; viewport y 350 lies in the
    // window's lower half.
    Drag(list, QPoint(300, 350), QPoint(60, 356));  // window y about 400: the lower half
    EXPECT_EQ(form->Order.CurrentEntry, 1) << "left: the previous track";
    EXPECT_EQ(form->btnGestureHint.StyleLookup, QStringLiteral("rewindtoolbutton"));
    EXPECT_TRUE(W(form->btnGestureHint)->isVisible());
    // A 48-pixel button at (156, 256) has its centre at (180, 280).
    EXPECT_EQ(W(form->btnGestureHint)->geometry(), QRect(156, 256, 48, 48)) << "centred";
    // The swipe changes the track without scrolling the list.
    EXPECT_EQ(qobject_cast<QListView*>(W(form->MList))->verticalScrollBar()->value(), scrolled);
    // Half a second of fixture time lets the hint fade out.
    fx.Advance(500);
    EXPECT_FALSE(form->btnGestureHint.Visible) << "faded";
    // The test served the fade's step itself; the event loop would bring the
    // view up to date after it.
    view->Sync();
    EXPECT_FALSE(W(form->btnGestureHint)->isVisible());

    // A finger swipe to the right in the lower half moves on to the next track.
    FingerSwipe(list, QPoint(60, 380), QPoint(320, 384));
    EXPECT_EQ(form->Order.CurrentEntry, 2) << "right: the next track";
    EXPECT_EQ(form->MList.ItemIndex(), 2) << "the swipe picked no row";
}

TEST_F(GesturesView, UpperHalfSwipesSwitchPages) {
    Open(3);
    // Drags in the upper half switch pages instead of tracks: to the right from the tracks, the
    // playlists show.
    Drag(Viewport(form->MList), QPoint(40, 80), QPoint(320, 84));
    EXPECT_TRUE(form->ListView1.Visible) << "right: the playlist page";
    EXPECT_TRUE(W(form->ListView1)->isVisible());
    Drag(Viewport(form->ListView1), QPoint(320, 80), QPoint(40, 80));
    EXPECT_TRUE(form->MList.Visible) << "left on the playlists: the track page";
    // Swipes on the title label take the finger path; to the left they open the lyrics page, seen
    // in lbLRC's tag.
    FingerSwipe(W(form->lbTitle), QPoint(280, 24), QPoint(20, 24));
    EXPECT_EQ(form->lbLRC.Tag, 1) << "left on the title: the lyrics page";
}

TEST_F(GesturesView, TheEmptyWindowTellsWhatATapDoesAndATapOpensTheFolderPage) {
    Open(0);
    auto* hint = view->findChild<QLabel*>(QStringLiteral("emptyHint"));
    ASSERT_NE(hint, nullptr);
    EXPECT_TRUE(hint->isVisible());
    // The hint is shown only while there are no tracks.
    EXPECT_EQ(hint->text(), QStringLiteral("Tap to choose a music folder"));
    // A click anywhere on the empty window opens the folder page and hides the hint.
    QTest::mouseClick(view.get(), Qt::LeftButton, {}, QPoint(200, 300));
    EXPECT_TRUE(form->lvFolder.Visible);
    EXPECT_FALSE(hint->isVisible());

    // At the top of the folders, Escape and the back key leave the page.
    form->FillFolderList(QStringLiteral("\\"));
    Key(Qt::Key_Escape);
    EXPECT_FALSE(form->lvFolder.Visible);
    // The page is opened and filled again, and the view synced, before the back key is tried.
    form->OpenFolderPage();
    form->FillFolderList(QStringLiteral("\\"));
    view->Sync();
    Key(Qt::Key_Back);
    EXPECT_FALSE(form->lvFolder.Visible);
}

TEST_F(GesturesView, TitleTapsSpaceAndAltDriveThePlayer) {
    Open(3);
    Play(0);
    QTest::mouseMove(W(form->lbTitle), QPoint(40, 20));
    QTest::mouseClick(W(form->lbTitle), Qt::LeftButton, {}, QPoint(40, 20));
    // btnPlay's tag records the pause state, 1 paused and 0 playing, and each title click flips
    // it.
    EXPECT_EQ(form->btnPlay.Tag, 1) << "paused";
    QTest::mouseClick(W(form->lbTitle), Qt::LeftButton, {}, QPoint(40, 20));
    EXPECT_EQ(form->btnPlay.Tag, 0) << "resumed";
    Key(Qt::Key_Space);
    EXPECT_EQ(form->btnPlay.Tag, 1);
    // Alt opens the menu and Back closes it.
    Key(Qt::Key_Alt);
    EXPECT_TRUE(form->ListBox1.Visible);
    EXPECT_TRUE(W(form->ListBox1)->isVisible());
    Key(Qt::Key_Back);
    EXPECT_FALSE(form->ListBox1.Visible);

    // Typing a space into the folder path box is the box's own.
    form->OpenFolderPage();
    view->Sync();
    // With focus in the path box, Space goes into the box and does not toggle playback, so the tag
    // stays 1.
    W(form->edFolder)->setFocus();
    QTest::keyClick(W(form->edFolder), Qt::Key_Space);
    EXPECT_EQ(form->btnPlay.Tag, 1);
}

TEST_F(GesturesView, TheWholeMenuRowRunsItsCommand) {
    Open(3);
    form->btnMenuClick();
    view->Sync();
    auto* menu = qobject_cast<QListView*>(W(form->ListBox1));
    const QRect edit = menu->visualRect(menu->model()->index(RowEdit, 0));
    const QPoint strip(edit.left() + 2, edit.center().y());  // the left strip, beside the check box
    // A click on the strip, away from the row's text, still enters edit mode.
    QTest::mouseClick(menu->viewport(), Qt::LeftButton, {}, strip);
    EXPECT_TRUE(form->MList.EditMode());

    // Edit mode at the design width: every caption fits its box.
    for (const TCheckBox* box : {&form->cbExclude, &form->cbAllDel, &form->cbPhysDel}) {
        QWidget* w = W(*box);
        ASSERT_TRUE(w->isVisible());
        EXPECT_LE(w->sizeHint().width(), w->width()) << box->Text.toStdString();
    }
}

TEST_F(GesturesView, AClickOnTheSeekBarPutsTheKnobThere) {
    Open(3);
    Play(0);
    auto* bar = qobject_cast<QSlider*>(W(form->TrackBar1));
    // A click at three quarters of the bar's width jumps the knob there rather than moving a page
    // step; the 5 percent tolerance absorbs the slider's margins.
    QTest::mouseClick(bar, Qt::LeftButton, {}, QPoint(bar->width() * 3 / 4, bar->height() / 2));
    EXPECT_NEAR(form->TrackBar1.Value(), form->TrackBar1.Max * 0.75, form->TrackBar1.Max * 0.05);
    // The playback position follows the knob's value.
    EXPECT_EQ(form->Playback.ShownPosition, static_cast<int>(form->TrackBar1.Value())) << "the track moved there";
}

TEST_F(GesturesView, ListRowsAreDrawnInTheFontTheirColumnsAreMeasuredIn) {
    Open(3);
    const QFont drawn = W(form->MList)->font();
    // Compares the pixel size with the font used to measure the columns, so drawn text matches the
    // widths computed for it.
    EXPECT_EQ(drawn.pixelSize(), qt::MainWindowView::ListFont().pixelSize());
}

TEST_F(GesturesView, FullScreenOnAndOffThenSurfaceModeKeepsTheModesRowsAndActivationInStep) {
    Open(3);
    // Flips a row through its check box, then syncs and lets the view handle the events that
    // follow.
    auto toggle = [&](int row) {
        if (!form->ListBox1.Visible) form->btnMenuClick();
        form->ListBox1.SetRowChecked(row, !form->Option(row));  // the row's check box
        view->Sync();
        QCoreApplication::processEvents();
    };
    toggle(RowFullScreen);
    EXPECT_TRUE(view->isFullScreen());
    toggle(RowFullScreen);
    EXPECT_FALSE(view->isFullScreen());
    // Surface mode turns full screen off, clears its mark, makes the window frameless and sizes it
    // to the fixture's work area.
    toggle(RowSurfaceMode);
    // The platform's state reports for the change are posted events: deliver them.
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
    EXPECT_FALSE(view->isFullScreen());
    EXPECT_FALSE(form->Option(RowFullScreen));
    EXPECT_TRUE(form->Option(RowSurfaceMode));
    EXPECT_TRUE(form->Window.Frameless);
    EXPECT_TRUE(view->windowFlags().testFlag(Qt::FramelessWindowHint));
    EXPECT_EQ(view->size(), fx.workArea.size());
    EXPECT_TRUE(form->App.FormActive) << "the window stayed active, so the seek bar keeps following the sound";
}

TEST_F(GesturesView, EveryHintStyleHasAnIcon) {
    Open(0);
    auto* hint = qobject_cast<QToolButton*>(W(form->btnGestureHint));
    // Each style the hint can take must have an icon.
    for (const char16_t* style : {u"rewindtoolbutton", u"forwardtoolbutton", u"arrowlefttoolbutton",
                                  u"arrowrighttoolbutton", u"playtoolbutton", u"pausetoolbutton",
                                  u"searchtoolbutton"}) {
        // The hint is hidden first, so each ShowHintIcon call is seen making it visible again.
        form->btnGestureHint.Visible = false;
        form->ShowHintIcon(QString::fromUtf16(style));
        view->Sync();
        EXPECT_TRUE(hint->isVisible());
        EXPECT_TRUE(hint->isEnabled()) << "drawn in full colour";
        EXPECT_TRUE(hint->testAttribute(Qt::WA_TransparentForMouseEvents)) << "but it takes no input";
        EXPECT_FALSE(hint->icon().isNull()) << QString::fromUtf16(style).toStdString();
    }
}

}  // namespace
}  // namespace lirra::test
