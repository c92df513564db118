// Edit mode on the real Qt window, offscreen: entered from the menu, a tap
// checks a row, DEL removes it, the menu button leaves.
#include <gtest/gtest.h>

#include <QListView>
#include <QScrollBar>
#include <QTest>

#include "app/options.h"
#include "tests/support/list_rows.h"
#include "tests/support/window_fixture.h"
#include "ui/qt/main_window_view.h"

namespace lirra::test {
namespace {

using namespace Qt::StringLiterals;

TEST(EditModeView, EditFromTheMenuTapChecksDeleteRemovesMenuLeaves) {
    scripted::Reset();
    WindowFixture fx;
    // Sorting is off, so the row indexes follow the playlist's own order.
    fx.WriteSettings({u"auto_play=0"_s, u"sort=0"_s, u"page=1"_s});
    QStringList lines{u"#EXTM3U"_s};
    // Names are zero-padded to two digits, t00 to t59.
    for (int i = 0; i < 60; ++i) lines.append(fx.AddTrack(u"t%1.mp3"_s.arg(i, 2, 10, QChar(u'0')), 60));
    fx.WritePlaylist(u"list.m3u8"_s, lines);
    TForm1& form = fx.Restart();
    qt::MainWindowView view(form);
    // Sync runs before show, so the widgets reflect the form's state when they are first exposed.
    view.Sync();
    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    auto* list = qobject_cast<QListView*>(view.WidgetFor(form.MList));
    ASSERT_NE(list, nullptr);
    // Outside edit mode the rows expose no check state at all, not even unchecked.
    EXPECT_FALSE(list->model()->index(3, 0).data(Qt::CheckStateRole).isValid()) << "no check boxes outside edit mode";

    QTest::mouseClick(view.WidgetFor(form.btnMenu), Qt::LeftButton);
    auto* menu = qobject_cast<QListView*>(view.WidgetFor(form.ListBox1));
    ASSERT_NE(menu, nullptr);
    const QRect editRow = menu->visualRect(menu->model()->index(RowEdit, 0));
    // The click lands 40 pixels in from the Edit row's right edge, well inside the row.
    QTest::mouseClick(menu->viewport(), Qt::LeftButton, {}, QPoint(editRow.right() - 40, editRow.center().y()));
    ASSERT_TRUE(form.MList.EditMode());
    EXPECT_TRUE(view.WidgetFor(form.btnDelete)->isVisible());
    EXPECT_EQ(list->model()->index(3, 0).data(Qt::CheckStateRole).toInt(), Qt::Unchecked);

    // A tap on a row further down checks it, and the list stays where it was.
    list->verticalScrollBar()->setValue(10 * static_cast<int>(form.MList.ItemHeight));
    const int scrolled = list->verticalScrollBar()->value();
    ASSERT_GT(scrolled, 0);
    const int row = list->indexAt(QPoint(20, 70)).row();
    ASSERT_GE(row, 10);
    // The row's Detail identifies it after deletion shifts the indexes.
    const QString gone = form.MList.Items().at(row).Detail;
    int reloads = 0;
    // Counts model resets, to show that a check repaints without reloading the rows.
    QObject::connect(list->model(), &QAbstractItemModel::modelReset, [&reloads] { ++reloads; });
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(list->model()->index(row, 0)).center());
    EXPECT_TRUE(form.MList.Items().at(row).Checked);
    EXPECT_EQ(reloads, 0) << "a check mark repaints its row; the rows are not loaded again";
    EXPECT_EQ(list->model()->index(row, 0).data(Qt::CheckStateRole).toInt(), Qt::Checked);
    EXPECT_EQ(list->verticalScrollBar()->value(), scrolled);
    EXPECT_FALSE(form.Playback.Playing) << "a tap in edit mode plays nothing";

    QTest::mouseClick(view.WidgetFor(form.btnDelete), Qt::LeftButton);
    // Delete removes the one checked row, which leaves 59 in both the form and the model, still in
    // edit mode.
    EXPECT_EQ(form.MList.Count(), 59);
    EXPECT_FALSE(RowDetails(form.MList).contains(gone));
    EXPECT_EQ(list->model()->rowCount(), 59);
    EXPECT_TRUE(form.MList.EditMode());

    // The menu button leaves edit mode and hides the delete button and the check boxes.
    QTest::mouseClick(view.WidgetFor(form.btnMenu), Qt::LeftButton);
    EXPECT_FALSE(form.MList.EditMode());
    EXPECT_FALSE(view.WidgetFor(form.btnDelete)->isVisible());
    EXPECT_FALSE(list->model()->index(3, 0).data(Qt::CheckStateRole).isValid());
}

}  // namespace
}  // namespace lirra::test
