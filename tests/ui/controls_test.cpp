// The toolkit semantics the routines rely on.
#include <gtest/gtest.h>

#include "ui/controls.h"
#include "ui/font_metrics.h"

namespace lirra {
namespace {

// Setting an unchanged value reports nothing. The bar clamps values to Min..Max: 30, 30, 1000 and
// -4 give 30, 360 and 1, so three changes are counted.
TEST(Controls, CheckBoxAndTrackBarRunTheirHandlerOnlyOnAChange) {
    int changes = 0;
    TCheckBox box(QStringLiteral("cb"));
    box.OnChange = [&] { ++changes; };
    box.SetChecked(true);
    box.SetChecked(true);
    box.SetChecked(false);
    EXPECT_EQ(changes, 2);

    changes = 0;
    TTrackBar bar(QStringLiteral("tb"));
    bar.Min = 1;
    bar.Max = 360;
    bar.OnChange = [&] { ++changes; };
    bar.SetValue(30);
    bar.SetValue(30);
    EXPECT_EQ(changes, 1);
    bar.SetValue(1000);
    EXPECT_FLOAT_EQ(bar.Value(), 360);
    bar.SetValue(-4);
    EXPECT_FLOAT_EQ(bar.Value(), 1);
    EXPECT_EQ(changes, 3);
}

// SetItemIndex selects without reporting. A second SelectByUser on the same row reports nothing.
// An index past the rows clears the selection to -1.
TEST(Controls, OnlyAUsersSelectionRunsTheListsChangeHandler) {
    int changes = 0;
    TListView list(QStringLiteral("MList"));
    list.OnChange = [&] { ++changes; };
    list.EditItems() = TListItems(3);
    list.SetItemIndex(2);
    EXPECT_EQ(list.ItemIndex(), 2);
    EXPECT_EQ(changes, 0);
    list.SelectByUser(1);
    list.SelectByUser(1);
    EXPECT_EQ(changes, 1);
    list.SetItemIndex(7);  // no such row
    EXPECT_EQ(list.ItemIndex(), -1);
}

// Entering edit mode drops the selection and bumps the items serial. Each tap then toggles a row's
// mark and moves the index to it, and every tap is reported.
TEST(Controls, EditModeClearsTheSelectionAndTapsToggleMarks) {
    int changes = 0;
    TListView list(QStringLiteral("MList"));
    list.OnChange = [&] { ++changes; };
    list.EditItems() = TListItems(3);
    list.SetItemIndex(1);
    const auto serial = list.ItemsSerial();
    list.SetEditMode(true);
    EXPECT_EQ(list.ItemIndex(), -1);
    EXPECT_NE(list.ItemsSerial(), serial) << "the view shows the check boxes";
    list.TapRow(2);
    list.TapRow(2);
    EXPECT_FALSE(list.Items()[2].Checked);
    EXPECT_EQ(list.ItemIndex(), 2);
    EXPECT_EQ(changes, 2) << "every tap in edit mode is reported, even on the same row";
    list.TapRow(0);
    EXPECT_TRUE(list.Items()[0].Checked);
}

// BeginUpdate calls nest, so only the outermost EndUpdate ends the bracket and advances the
// serial. Two begins need two ends.
TEST(Controls, UpdateBracketHoldsBackTheRowsUntilItCloses) {
    TListView list(QStringLiteral("MList"));
    list.BeginUpdate();
    list.BeginUpdate();
    list.EditItems().append(TListItem{});
    list.EndUpdate();
    EXPECT_TRUE(list.Updating());
    const auto serial = list.ItemsSerial();
    list.EndUpdate();
    EXPECT_FALSE(list.Updating());
    EXPECT_GT(list.ItemsSerial(), serial);
    list.EndUpdate();  // unbalanced: harmless
    EXPECT_FALSE(list.Updating());
}

// Only real changes on existing rows reach OnChangeCheck. Repeating a mark and marking a missing
// row are both silent.
TEST(Controls, MenuMarksRunTheCheckHandlerWithTheRow) {
    TListBox menu(QStringLiteral("ListBox1"));
    for (int i = 0; i < 3; ++i) menu.AddRow(QString::number(i));
    QList<int> changed;
    menu.OnChangeCheck = [&](int row) { changed.append(row); };
    menu.SetRowChecked(1, true);
    menu.SetRowChecked(1, true);
    menu.SetRowChecked(5, true);  // no such row
    EXPECT_EQ(changed, QList<int>{1});
    EXPECT_TRUE(menu.IsRowChecked(1));
    EXPECT_FALSE(menu.IsRowChecked(5));
}

// IsShown walks the Parent chain, so a hidden panel hides the box even though the box's own
// Visible is untouched.
TEST(Controls, ShownOnlyWhenEveryParentIsVisible) {
    TControl panel(QStringLiteral("lbAutoStop"));
    TCheckBox box(QStringLiteral("cbMinute"));
    box.Parent = &panel;
    panel.Visible = false;
    EXPECT_FALSE(box.IsShown());
    panel.Visible = true;
    EXPECT_TRUE(box.IsShown());
}

// Ties go to the even integer: 2.5 gives 2, 3.5 gives 4, -0.5 gives 0 and -1.5 gives -2. Other
// values round normally.
TEST(FontMetrics, RoundHalfEven) {
    const struct {
        double value;
        int expected;
    } cases[] = {{2.5, 2}, {3.5, 4}, {19.2, 19}, {23.75, 24}, {-0.5, 0}, {-1.5, -2}, {7.0, 7}};
    for (const auto& c : cases) EXPECT_EQ(RoundHalfEven(c.value), c.expected) << c.value;
}

}  // namespace
}  // namespace lirra
