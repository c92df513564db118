// The real Qt window over the window model, offscreen.
#include <atomic>
#include <thread>

#include <QCheckBox>
#include <QElapsedTimer>
#include <QLabel>
#include <QListView>
#include <QScreen>
#include <QScrollBar>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

#include "tests/support/window_fixture.h"
#include "ui/qt/main_window_view.h"

namespace lirra::test {
namespace {

// Starts the form with the fixture's defaults and shows the view before each test.
class ViewTest : public ::testing::Test {
protected:
    void SetUp() override {
        TForm1& form = fixture.Start();
        view = std::make_unique<qt::MainWindowView>(form);
        view->Start();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(view.get()));
    }
    void TearDown() override {
        // Drops the view while the fixture, and the form it reads, still exist.
        view.reset();
    }
    TForm1& form() { return fixture.form(); }
    // Null when the view made no widget for the control.
    QWidget* widget(const TControl& c) const { return view->WidgetFor(c); }

    WindowFixture fixture;
    std::unique_ptr<qt::MainWindowView> view;
};

TEST_F(ViewTest, ShowsTheModelAtTheDesignSize) {
    EXPECT_EQ(view->windowTitle(), QStringLiteral("lirra"));
    EXPECT_EQ(view->size(), QSize(360, 560));
    ASSERT_NE(widget(form().btnMenu), nullptr);
    // The button sits at 360 minus its 48-pixel width, flush with the right edge.
    EXPECT_EQ(widget(form().btnMenu)->geometry(), QRect(312, 0, 48, 48));
    EXPECT_FALSE(qobject_cast<QToolButton*>(widget(form().btnMenu))->icon().isNull());
    EXPECT_TRUE(widget(form().lbTitle)->isVisible());
    EXPECT_FALSE(widget(form().ListBox1)->isVisible());
    // Every control has its widget, stacked in the model's order.
    for (const TControl* c : form().Controls()) EXPECT_NE(widget(*c), nullptr) << c->Name.toStdString();
}

// Icons are made for the screen's pixels: at twice the density a 40-pixel
// icon has 80 pixels of its own, not 40 enlarged.
TEST_F(ViewTest, IconsHaveThePixelsOfADenseScreen) {
    // Gives the hint button an icon so both buttons can be checked.
    form().ShowHintIcon(QStringLiteral("pausetoolbutton"));
    view->Sync();
    for (const TSpeedButton* c : {&form().btnGestureHint, &form().btnMenu}) {
        auto* button = qobject_cast<QToolButton*>(widget(*c));
        ASSERT_NE(button, nullptr);
        // Asks for the icon at device pixel ratio 2, as a dense screen would.
        const QPixmap pixmap = button->icon().pixmap(button->iconSize(), 2.0);
        EXPECT_EQ(pixmap.deviceIndependentSize().toSize(), button->iconSize()) << c->Name.toStdString();
        // Twice the pixel count in each direction shows the icon was drawn at that density rather
        // than scaled up.
        EXPECT_EQ(pixmap.size(), button->iconSize() * 2) << c->Name.toStdString();
    }
}

TEST_F(ViewTest, MenuButtonOpensAndClosesTheOptionsMenu) {
    auto* menuButton = qobject_cast<QToolButton*>(widget(form().btnMenu));
    QTest::mouseClick(menuButton, Qt::LeftButton);
    EXPECT_TRUE(form().ListBox1.Visible);
    auto* menu = qobject_cast<QListView*>(widget(form().ListBox1));
    ASSERT_NE(menu, nullptr);
    EXPECT_TRUE(menu->isVisible());
    EXPECT_EQ(menu->model()->rowCount(), OptionRowCount);
    EXPECT_EQ(menu->model()->index(RowSort, 0).data(Qt::CheckStateRole).toInt(), Qt::Checked);
    EXPECT_EQ(menu->model()->index(RowRandom, 0).data(Qt::DisplayRole).toString(), QStringLiteral("Random"));

    // A click on a row's check box sets the option in the model.
    menu->model()->setData(menu->model()->index(RowRandom, 0), Qt::Checked, Qt::CheckStateRole);
    EXPECT_TRUE(form().Option(RowRandom));

    QTest::mouseClick(menuButton, Qt::LeftButton);
    EXPECT_FALSE(form().ListBox1.Visible);
    EXPECT_FALSE(menu->isVisible());
}

TEST_F(ViewTest, ResizeMovesTheBottomRows) {
    // Processing events lets the resize reach the model and the layout back to the widgets.
    view->resize(1280, 800);
    QCoreApplication::processEvents();
    EXPECT_EQ(form().Window.ClientWidth, 1280);
    EXPECT_FLOAT_EQ(form().cbPhysDel.Bounds.X, 640);
    // 640 is half of 1280; y 752 is 800 minus the 48-pixel bottom row.
    EXPECT_EQ(widget(form().cbPhysDel)->geometry(), QRect(640, 752, 73, 48));
    EXPECT_EQ(widget(form().btnMenu)->geometry(), QRect(1232, 0, 48, 48));
    // The list fills between the 48-pixel top bar and the bottom row: 800 - 48 - 48 = 704.
    EXPECT_EQ(widget(form().MList)->geometry(), QRect(0, 48, 1280, 704));
}

TEST_F(ViewTest, FullScreenFillsTheScreenAndTheLayoutFollows) {
    form().Window.FullScreen = true;
    view->Sync();
    QCoreApplication::processEvents();
    const QRect screen = view->screen()->geometry();
    EXPECT_EQ(view->size(), screen.size());
    EXPECT_EQ(form().Window.ClientWidth, screen.width());
    EXPECT_EQ(widget(form().btnMenu)->geometry(), QRect(screen.width() - 48, 0, 48, 48));

    form().Window.FullScreen = false;
    // Turning FullScreen off alone is not enough; ApplyWindowMode puts back the start-up size.
    form().ApplyWindowMode();  // back to the start-up rectangle
    view->Sync();
    QCoreApplication::processEvents();
    EXPECT_EQ(view->size(), QSize(360, 560));
    EXPECT_FLOAT_EQ(form().btnPlay.Bounds.X, 143.5f);
}

TEST_F(ViewTest, ACheckBoxClickRunsItsChangeHandler) {
    // Taps, swipes and keys through the real wiring: gestures_view_test.
    form().OpenFolderPage();
    view->Sync();
    auto* lock = qobject_cast<QCheckBox*>(widget(form().cbLock));
    ASSERT_TRUE(lock->isVisible());
    // Clicks at x 10, on the indicator at the box's left side.
    QTest::mouseClick(lock, Qt::LeftButton, {}, QPoint(10, lock->height() / 2));
    EXPECT_TRUE(form().cbLock.IsChecked());
    EXPECT_FALSE(form().edFolder.Enabled) << "the lock's handler ran";
    EXPECT_FALSE(widget(form().edFolder)->isEnabled());
}

TEST_F(ViewTest, AHundredThousandRowsLoadAtOnce) {
    TListItems rows(100000);
    for (int i = 0; i < rows.size(); ++i) rows[i].Text = QString::number(i);
    form().MList.EditItems() = std::move(rows);
    form().MList.Visible = true;  // as a playlist load leaves the track page
    form().MList.SetItemIndex(99999);
    form().ReselectList();
    view->Sync();
    auto* list = qobject_cast<QListView*>(widget(form().MList));
    EXPECT_EQ(list->model()->rowCount(), 100000);
    // Uniform sizes spare the view from measuring each of the 100000 rows.
    EXPECT_TRUE(list->uniformItemSizes());
    QCoreApplication::processEvents();
    // The stream after the check prints the scroll state only when it fails.
    EXPECT_TRUE(list->viewport()->rect().intersects(list->visualRect(list->model()->index(99999, 0))))
        << list->verticalScrollBar()->value() << " " << list->verticalScrollBar()->maximum() << " "
        << list->visualRect(list->model()->index(99999, 0)).y() << " " << list->isVisible();
}

TEST_F(ViewTest, StepsHandedOverByWorkersReachTheScreen) {
    std::atomic<bool> done{false};
    // Queue returns at once; Synchronize waits until the UI thread has run its step.
    std::thread worker([this, &done] {
        fixture.dispatcher().Queue([this] { form().lbTitle.Text = QStringLiteral("queued"); });
        fixture.dispatcher().Synchronize([this] { form().btnMenu.Visible = false; });
        done = true;
    });
    QElapsedTimer waited;
    waited.start();
    while (!done && waited.elapsed() < 5000) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    // The worker is joined only after done is set or time runs out.
    worker.join();
    QCoreApplication::processEvents();  // the view's sync after the steps
    EXPECT_EQ(qobject_cast<QLabel*>(widget(form().lbTitle))->text(), QStringLiteral("queued"));
    EXPECT_FALSE(widget(form().btnMenu)->isVisible());
}

TEST_F(ViewTest, ClosingTheWindowRunsTheClosePath) {
    // Closing runs the form's close path, which must leave the settings file on disk.
    view->close();
    EXPECT_TRUE(form().Closed());
    EXPECT_TRUE(QFile::exists(fixture.folder.iniPath()));
}

}  // namespace
}  // namespace lirra::test
