// The folder page in the real Qt window, offscreen: typing, tapping rows,
// lock mode's check boxes, and a scan of the checked folders.
#include <QCheckBox>
#include <QLineEdit>
#include <QListView>
#include <QScrollBar>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

#include "tests/support/window_fixture.h"
#include "ui/qt/main_window_view.h"

namespace lirra {
namespace {

using namespace Qt::StringLiterals;

class FolderPageView : public ::testing::Test {
protected:
    void SetUp() override {
        music = window.folder.makeDir(u"music"_s);
        // Forty subfolders, each holding one mp3, make the list taller than the view, so scrolling
        // can be checked.
        for (int i = 0; i < 40; ++i) window.folder.writeFile(u"music/Album %1/song.mp3"_s.arg(i), "x");
        form = &window.StartAndActivate();
        form->App.MediaFilter = u"*.mp3;"_s;
        form->ListBox1.SetRowChecked(RowAutoPlay, false);
        view = std::make_unique<qt::MainWindowView>(*form);
        view->Start();
        // The offscreen window must be exposed before any click. After each form change that the
        // widgets must show, Sync is called, as after OpenFolderPage here.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(view.get()));
        form->OpenFolderPage();
        view->Sync();
    }
    void TearDown() override {
        // Any scan a test started is waited for before the view is destroyed.
        form->WaitForScans();
        view.reset();
    }

    template <class W>
    W* Widget(const TControl& control) const {
        return qobject_cast<W*>(view->WidgetFor(control));
    }
    void TapRow(int row) {
        auto* list = Widget<QListView>(form->lvFolder);
        // The click goes to the centre of the row's rectangle, in viewport coordinates.
        const QRect rect = list->visualRect(list->model()->index(row, 0));
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, rect.center());
    }
    // Returns -1 when no row has that text.
    int RowOf(const QString& text) const {
        for (int i = 0; i < form->lvFolder.Count(); ++i)
            if (form->lvFolder.Items()[i].Text == text) return i;
        return -1;
    }

    test::WindowFixture window;
    TForm1* form = nullptr;
    std::unique_ptr<qt::MainWindowView> view;
    QString music;
};

TEST_F(FolderPageView, TypingAndTappingBrowse) {
    auto* path = Widget<QLineEdit>(form->edFolder);
    ASSERT_NE(path, nullptr);
    EXPECT_EQ(view->focusWidget(), path);  // its text cursor shows without a tap
    path->clear();
    QTest::keyClicks(path, music + u"nowhere"_s);
    EXPECT_FALSE(Widget<QToolButton>(form->btnScan)->isEnabled());
    path->clear();
    // The path is typed without its trailing separator and still counts as the folder.
    QTest::keyClicks(path, music.chopped(1));
    EXPECT_TRUE(Widget<QToolButton>(form->btnScan)->isEnabled());

    form->FillFolderList(music);
    view->Sync();
    TapRow(RowOf(u"Album 7"_s));
    EXPECT_EQ(form->Scan.OpenDir, music + u"Album 7/"_s);
    // The path box shows the opened folder without the trailing separator that OpenDir keeps.
    EXPECT_EQ(path->text(), music + u"Album 7"_s);
    TapRow(0);
    EXPECT_EQ(form->Scan.OpenDir, music);
}

TEST_F(FolderPageView, AFolderOpensAtItsTopAndEnterListsTheTypedFolder) {
    form->FillFolderList(music);
    view->Sync();
    auto* list = Widget<QListView>(form->lvFolder);
    QScrollBar* scroll = list->verticalScrollBar();
    // Waits until layout gives the scroll bar a range; before that, setting it to its maximum
    // would do nothing.
    ASSERT_TRUE(QTest::qWaitFor([&] { return scroll->maximum() > 0; }));  // laid out
    scroll->setValue(scroll->maximum());
    TapRow(RowOf(u"Album 39"_s));
    ASSERT_EQ(form->Scan.OpenDir, music + u"Album 39/"_s);
    TapRow(0);
    ASSERT_EQ(form->Scan.OpenDir, music);
    ASSERT_TRUE(QTest::qWaitFor([&] { return scroll->maximum() > 0; }));
    // Going back up opens the parent at its top, not at the position it was scrolled to.
    EXPECT_EQ(scroll->value(), 0);

    scroll->setValue(scroll->maximum());
    ASSERT_GT(scroll->value(), 0);
    auto* path = Widget<QLineEdit>(form->edFolder);
    path->setFocus();
    path->clear();
    QTest::keyClicks(path, music.chopped(1));
    // Return lists the typed folder and scrolls to the top, even though that folder is already
    // open.
    QTest::keyClick(path, Qt::Key_Return);
    EXPECT_EQ(form->Scan.OpenDir, music);
    EXPECT_EQ(scroll->value(), 0);
    EXPECT_EQ(path->text(), music.chopped(1));

    // A name that is no folder lists nothing.
    QTest::keyClicks(path, u"/nowhere"_s);
    QTest::keyClick(path, Qt::Key_Return);
    EXPECT_EQ(form->Scan.OpenDir, music);
    EXPECT_EQ(form->lvFolder.Count(), 41);
}

TEST_F(FolderPageView, LockedRowsScanAndTheIndicatorGoesAtTheEnd) {
    form->FillFolderList(music);
    view->Sync();
    QTest::mouseClick(Widget<QCheckBox>(form->cbLock), Qt::LeftButton);
    EXPECT_TRUE(form->lvFolder.EditMode());
    auto* list = Widget<QListView>(form->lvFolder);
    // Lock mode starts with every row unchecked in the Qt model.
    EXPECT_EQ(list->model()->index(1, 0).data(Qt::CheckStateRole).toInt(), Qt::Unchecked);
    // In lock mode a tap checks a row instead of opening it.
    TapRow(RowOf(u"Album 1"_s));
    TapRow(RowOf(u"Album 2"_s));
    EXPECT_EQ(list->model()->index(RowOf(u"Album 2"_s), 0).data(Qt::CheckStateRole).toInt(), Qt::Checked);

    QTest::mouseClick(Widget<QToolButton>(form->btnScan), Qt::LeftButton);
    EXPECT_FALSE(Widget<QListView>(form->lvFolder)->isVisible());
    // Two checked albums with one mp3 each give two rows. If the wait times out, the message
    // prints the state.
    EXPECT_TRUE(QTest::qWaitFor([&] { return form->MList.Count() == 2 && !form->Scanning(); }))
        << form->MList.Count() << " " << form->Scanning() << " " << form->Scan.Workers->Running();
    view->Sync();
    auto* hint = Widget<QToolButton>(form->btnGestureHint);
    // The gesture hint goes away once the scan has finished.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !hint->isVisible(); }));
}

}  // namespace
}  // namespace lirra
