/*
 * Implements the behaviour behind the plain control objects. The user-facing setters for edit
 * text, check marks, track bar values, list box text and list box marks return early when nothing
 * changes, and only then run the change handler. The list views and the list box do not notify the
 * view directly. Instead they raise serial counters, and the view compares these on its next sync
 * to decide whether to reload rows, repaint marks or stop. Program-set selections go through
 * SetItemIndex, which runs no handler; SelectByUser and TapRow add the OnChange call.
 */
#include "ui/controls.h"

#include <algorithm>
#include <cmath>

namespace lirra {

// Walks from this control up through each Parent; the walk ends at a null Parent, the client area.
// A single hidden ancestor hides the whole chain.
bool TControl::IsShown() const {
    for (const TControl* c = this; c != nullptr; c = c->Parent) {
        if (!c->Visible) return false;
    }
    return true;
}

// Unchanged text returns before the assignment, so retyping the same text never runs OnChange.
void TEdit::TypeText(const QString& text) {
    if (text == Text) return;
    Text = text;
    if (OnChange) OnChange();
}

void TCheckBox::SetChecked(bool checked) {
    if (checked == checked_) return;
    checked_ = checked;
    if (OnChange) OnChange();
}

void TTrackBar::SetValue(float value) {
    // The upper bound is max(Min, Max), so std::clamp always gets hi >= lo; when Max < Min every
    // value becomes Min. Example: Min 0, Max 10, value 12 gives 10; a second call with 12 then
    // finds 10 already stored and runs no handler.
    const float clamped = std::clamp(value, Min, std::max(Min, Max));
    if (clamped == value_) return;
    value_ = clamped;
    if (OnChange) OnChange();
}

// The serial rises on every call, even if the caller then changes nothing, so the view reloads all
// rows anyway.
TListItems& TListView::EditItems() {
    ++itemsSerial_;
    return items_;
}

// This hands out the same rows as EditItems but raises only the checks serial; callers must change
// nothing but Checked, or the view would not reload.
TListItems& TListView::EditChecks() {
    ++checksSerial_;
    return items_;
}

// Any index outside [0, Count) clears the selection: with 5 rows, 5 or -2 both give -1.
void TListView::SetItemIndex(int index) {
    itemIndex_ = (index >= 0 && index < Count()) ? index : -1;
}

void TListView::SelectByUser(int index) {
    const int before = itemIndex_;
    SetItemIndex(index);
    if (itemIndex_ != before && OnChange) OnChange();
}

// Unlike SelectByUser, this runs OnChange even when the row was already selected. In edit mode the
// mark flips through EditChecks, so the view repaints marks without a reload. The index was
// checked above, so it is stored directly.
void TListView::TapRow(int index) {
    if (index < 0 || index >= Count()) return;
    if (editMode_) {
        TListItem& item = EditChecks()[index];
        item.Checked = !item.Checked;
    }
    itemIndex_ = index;
    if (OnChange) OnChange();
}

void TListView::SetEditMode(bool on) {
    if (on == editMode_) return;
    editMode_ = on;
    // Raising the rows serial makes the view reload, so the per-row check boxes appear or vanish
    // with the mode.
    itemIndex_ = -1;
    ++itemsSerial_;
}

void TListView::EndUpdate() {
    // Only the outermost EndUpdate of nested brackets raises the serial; an EndUpdate without a
    // matching BeginUpdate leaves depth at zero and does nothing.
    if (updateDepth_ > 0 && --updateDepth_ == 0) ++itemsSerial_;
}

void TListBox::AddRow(const QString& text, bool checked) {
    rows_.append({text, checked});
    ++rowsSerial_;
}

void TListBox::SetRowText(int index, const QString& text) {
    // Out-of-range rows and unchanged text leave the serial alone, so the view does no needless
    // reload.
    if (index < 0 || index >= Count() || rows_[index].Text == text) return;
    rows_[index].Text = text;
    ++rowsSerial_;
}

bool TListBox::IsRowChecked(int index) const {
    return index >= 0 && index < Count() && rows_[index].IsChecked;
}

void TListBox::SetRowChecked(int index, bool checked) {
    if (index < 0 || index >= Count() || rows_[index].IsChecked == checked) return;
    rows_[index].IsChecked = checked;
    ++rowsSerial_;
    // The handler runs after the mark and serial are set, so it already reads the new state.
    if (OnChangeCheck) OnChangeCheck(index);
}

int TListBox::RowAt(QPointF pos) const {
    // The pitch is floored to whole pixels as the view lays out rows. With ItemHeight 44.6 the
    // pitch is 44; at y 100 with ScrollY 30, 130 / 44 is 2.95, giving row 2. A point left or right
    // of the bounds, or past the last row, gives -1.
    const float pitch = std::floor(ItemHeight);
    if (pitch <= 0 || pos.x() < 0 || pos.x() >= Bounds.Width) return -1;
    const double row = std::floor((pos.y() + ScrollY) / pitch);
    return row >= 0 && row < Count() ? static_cast<int>(row) : -1;
}

void TListBox::SetItemIndex(int index) {
    itemIndex_ = (index >= 0 && index < Count()) ? index : -1;
}

void TListBox::SelectByUser(int index) {
    const int before = itemIndex_;
    SetItemIndex(index);
    if (itemIndex_ != before && OnChange) OnChange();
}

}  // namespace lirra
