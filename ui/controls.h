// The window's controls as plain objects: what the routines read and write
// (visibility, place, texts, tags, marks, values, rows, selection) with the
// semantics of a retained-mode toolkit. The Qt view renders them and feeds
// user input back; nothing here knows about widgets.
//
// Every member is touched on the user-interface thread only.
#pragma once

#include <cstdint>
#include <functional>

#include <QList>
#include <QPointF>
#include <QString>

#include "library/list_item.h"

namespace lirra {

// Edges of the parent a control keeps its distance to when the parent resizes.
enum Anchor : unsigned {
    AnchorNone = 0,
    AnchorLeft = 1,
    AnchorTop = 2,
    AnchorRight = 4,
    AnchorBottom = 8,
    AnchorAll = AnchorLeft | AnchorTop | AnchorRight | AnchorBottom,
};
using TAnchors = unsigned;

// Position and size in fractional pixels, relative to the parent.
struct TBounds {
    float X = 0;
    float Y = 0;
    float Width = 0;
    float Height = 0;

    float Right() const { return X + Width; }
    float Bottom() const { return Y + Height; }
    bool operator==(const TBounds&) const = default;
};

enum class TMouseButton { Left, Right, Middle };

// Pointer handler: position in the control's own coordinates.
using TMouseHandler = std::function<void(TMouseButton button, QPointF pos)>;
// Pointer move: `buttonsHeld` is true while the left or right button is down.
using TMouseMoveHandler = std::function<void(bool buttonsHeld, QPointF pos)>;
using TNotifyHandler = std::function<void()>;

class TControl {
public:
    explicit TControl(QString name) : Name(std::move(name)) {}
    virtual ~TControl() = default;
    TControl(const TControl&) = delete;
    TControl& operator=(const TControl&) = delete;

    const QString Name;  // the control's name in the window: "btnPlay", "MList", ...

    // Plain properties: the view reads them at every sync.
    bool Visible = true;
    bool Enabled = true;
    TBounds Bounds;
    TAnchors Anchors = AnchorLeft | AnchorTop;
    QString Text;
    int Tag = 0;
    QString TagString;
    float Opacity = 1.0f;
    QString StyleLookup;  // icon style name of speed buttons, edit style of edits
    bool HitTest = true;  // false: presses pass through to what lies below
    bool ShowHint = false;
    TControl* Parent = nullptr;  // null: the window's client area

    // Visible on screen: this control and every parent visible.
    bool IsShown() const;

    // Asks the view to paint the control again. Invalidate schedules it, Repaint
    // asks for it at once; in the model both just raise the paint serial.
    void Repaint() { ++paintSerial_; }
    void Invalidate() { ++paintSerial_; }
    std::uint64_t PaintSerial() const { return paintSerial_; }

    // Input handlers; absent ones are skipped.
    TMouseHandler OnMouseDown;
    TMouseMoveHandler OnMouseMove;
    TMouseHandler OnMouseUp;
    TNotifyHandler OnClick;

    // Input from the view, in the control's coordinates.
    void MouseDown(TMouseButton b, QPointF p) { if (OnMouseDown) OnMouseDown(b, p); }
    void MouseMove(bool held, QPointF p) { if (OnMouseMove) OnMouseMove(held, p); }
    void MouseUp(TMouseButton b, QPointF p) { if (OnMouseUp) OnMouseUp(b, p); }
    void Click() { if (OnClick) OnClick(); }

private:
    std::uint64_t paintSerial_ = 0;
};

class TLabel : public TControl {
public:
    using TControl::TControl;
    bool WordWrap = false;
};

class TSpeedButton : public TControl {
public:
    using TControl::TControl;
};

class TEdit : public TControl {
public:
    using TControl::TControl;
    // Typing in the view: the new text, then the change handler.
    TNotifyHandler OnChange;
    void TypeText(const QString& text);
    // The Enter key in the box.
    TNotifyHandler OnEnter;
    void PressEnter() {
        if (OnEnter) OnEnter();
    }
};

// A check box. Setting the mark, from code or by the user, runs OnChange when
// the mark changes; handlers guard themselves with the tag where needed.
class TCheckBox : public TControl {
public:
    using TControl::TControl;
    bool IsChecked() const { return checked_; }
    void SetChecked(bool checked);
    TNotifyHandler OnChange;

private:
    bool checked_ = false;
};

// A horizontal track bar; the value is kept inside [Min, Max]. Setting it to a
// new value runs OnChange.
class TTrackBar : public TControl {
public:
    using TControl::TControl;
    float Min = 0;
    float Max = 10;
    float Value() const { return value_; }
    void SetValue(float value);
    TNotifyHandler OnChange;

private:
    float value_ = 0;
};

// A list view: rows of TListItem, one selected row, an edit mode that shows a
// check box per row, and an update bracket for batches of row changes.
//
// A selection set by the program does not run OnChange; only SelectByUser does.
class TListView : public TControl {
public:
    using TControl::TControl;

    const TListItems& Items() const { return items_; }
    // Write access to the rows; marks them changed so the view reloads them.
    TListItems& EditItems();
    // Write access to the check marks alone (no row added, removed or
    // retexted): the view repaints the rows without reloading them.
    TListItems& EditChecks();
    std::uint64_t ChecksSerial() const { return checksSerial_; }
    int Count() const { return static_cast<int>(items_.size()); }

    int ItemIndex() const { return itemIndex_; }
    // From code: no change handler. Values outside the rows select nothing.
    void SetItemIndex(int index);
    // A user's selection: sets the row, then runs OnChange when it changed.
    void SelectByUser(int index);
    // A tap on a row: selects it and reports the change even on the row that
    // is already selected; in edit mode it also inverts the row's check mark.
    void TapRow(int index);

    bool EditMode() const { return editMode_; }
    // Switching edit mode clears the selection, as the toolkit does.
    void SetEditMode(bool on);

    void BeginUpdate() { ++updateDepth_; }
    void EndUpdate();
    bool Updating() const { return updateDepth_ > 0; }

    // Raised by every change of the rows; the view reloads its rows when it moves.
    std::uint64_t ItemsSerial() const { return itemsSerial_; }

    // Asks the view to scroll the selected row into view.
    void ScrollToSelected() { ++scrollSerial_; }
    std::uint64_t ScrollSerial() const { return scrollSerial_; }
    // Asks the view to show the first rows.
    void ScrollToTop() {
        ScrollY = 0;
        ++scrollTopSerial_;
    }
    std::uint64_t ScrollTopSerial() const { return scrollTopSerial_; }

    float ItemHeight = 44;  // row height in pixels
    float ScrollY = 0;      // first visible pixel row, kept by the view
    TNotifyHandler OnChange;

private:
    TListItems items_;
    int itemIndex_ = -1;
    bool editMode_ = false;
    int updateDepth_ = 0;
    std::uint64_t itemsSerial_ = 0;
    std::uint64_t scrollSerial_ = 0;
    std::uint64_t scrollTopSerial_ = 0;
    std::uint64_t checksSerial_ = 0;
};

// One row of a list box with a check box on every row.
struct TListBoxItem {
    QString Text;
    bool IsChecked = false;
};

// The options menu: rows with a text and a check mark. Setting a mark runs
// OnChangeCheck(row) when it changes; a program-set selection runs nothing.
class TListBox : public TControl {
public:
    using TControl::TControl;

    int Count() const { return static_cast<int>(rows_.size()); }
    const TListBoxItem& Row(int index) const { return rows_.at(index); }
    void AddRow(const QString& text, bool checked = false);
    void SetRowText(int index, const QString& text);
    bool IsRowChecked(int index) const;
    void SetRowChecked(int index, bool checked);

    int ItemIndex() const { return itemIndex_; }
    void SetItemIndex(int index);
    void SelectByUser(int index);

    std::uint64_t RowsSerial() const { return rowsSerial_; }
    // The row under `pos` (the control's coordinates), -1 over no row. Rows
    // are laid out in whole pixels of ItemHeight.
    int RowAt(QPointF pos) const;

    float ItemHeight = 44;
    float ScrollY = 0;  // first visible pixel row, kept by the view
    TNotifyHandler OnChange;
    std::function<void(int row)> OnChangeCheck;

private:
    QList<TListBoxItem> rows_;
    int itemIndex_ = -1;
    std::uint64_t rowsSerial_ = 0;
};

// A panel that holds other controls (the timer page).
class TPanel : public TControl {
public:
    using TControl::TControl;
};

}  // namespace lirra
