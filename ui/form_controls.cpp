// The window's controls at the design size of 360 x 560: kind, place,
// anchors, start state and texts.
#include "app/main_form.h"

namespace lirra {

namespace {

// Sets bounds in design-size coordinates, together with anchors and visibility; ApplyAnchors later
// moves them by each change of client size.
void Place(TControl& c, float x, float y, float w, float h, TAnchors anchors, bool visible) {
    c.Bounds = {x, y, w, h};
    c.Anchors = anchors;
    c.Visible = visible;
}

constexpr TAnchors LeftTop = AnchorLeft | AnchorTop;
constexpr TAnchors LeftTopRight = AnchorLeft | AnchorTop | AnchorRight;
constexpr TAnchors LeftBottom = AnchorLeft | AnchorBottom;

}  // namespace

// Fills controls_, which ApplyAnchors walks, so this must run before any client-size change.
void TForm1::BuildControls() {
    Window.Caption = QStringLiteral("lirra");
    Window.ClientWidth = 360;
    Window.ClientHeight = 560;

    Place(lvBackground, 0, 0, 360, 560, AnchorAll, true);
    lvBackground.HitTest = false;  // presses reach the window's own handlers

    Place(lbTitle, 10, 0, 302, 48, LeftTopRight, true);
    lbTitle.Text = QStringLiteral("lirra");
    lbTitle.WordWrap = false;

    // The lyrics view covers the whole window and starts hidden.
    Place(lbLRC, 0, 0, 360, 560, AnchorAll, false);
    lbLRC.Enabled = false;  // taps pass through the lyrics view

    Place(btnTime, 0, 0, 48, 48, LeftTop, true);

    // The playlist and track lists share one place below the 48-pixel title row; only the track
    // list shows at start.
    Place(ListView1, 0, 48, 360, 464, AnchorAll, false);
    Place(MList, 0, 48, 360, 464, AnchorAll, true);

    // The folder edit and folder list together fill the lists' 464-pixel height (32 + 432).
    Place(edFolder, 0, 48, 360, 32, LeftTopRight, false);
    edFolder.StyleLookup = QStringLiteral("transparentedit");
    Place(lvFolder, 0, 80, 360, 432, AnchorAll, false);

    // The bottom rows: FormResize sets their x and y for every client size.
    const struct {
        TControl* control;
        const char16_t* text;
    } bottomRow[] = {
        {&btnPrev, u"PREV"},      {&btnPlay, u"PLAY"},     {&btnNext, u"NEXT"},
        {&cbLock, u"LOCK"},       {&cbAll, u"ALL"},        {&btnScan, u"SCAN"},
        {&cbExclude, u"EXCLUDE"}, {&btnReset, u"RESET"},   {&cbAllDel, u"ALL"},
        {&cbPhysDel, u"PHYS"},    {&btnDelete, u"DEL"},
    };
    for (const auto& b : bottomRow) {
        // All eleven buttons start hidden at y 512, the lists' bottom edge (48 + 464), and
        // FormResize then spreads them along the row.
        Place(*b.control, 0, 512, 73, 48, LeftBottom, false);
        b.control->Text = QString::fromUtf16(b.text);
    }
    cbAll.Enabled = false;

    // The track bar at y 528 lies inside the 48-pixel bottom band.
    Place(TrackBar1, 0, 528, 360, 19, AnchorLeft | AnchorRight | AnchorBottom, true);
    TrackBar1.Opacity = 0.67f;

    Place(lbAutoStop, 0, 48, 360, 512, AnchorAll, false);
    lbAutoStop.Enabled = false;
    Place(cbPlaylistEnd, 0, 16, 256, 32, LeftTop, true);
    // A control with a Parent is skipped by ApplyAnchors, so the timer page's children keep their
    // places inside the panel.
    cbPlaylistEnd.Parent = &lbAutoStop;
    cbPlaylistEnd.Text = QStringLiteral("Stop at playlist end");
    Place(cbMinute, 0, 48, 256, 32, LeftTop, true);
    cbMinute.Parent = &lbAutoStop;
    cbMinute.Text = QStringLiteral("Stop after 30 minutes");
    Place(tbMinute, 0, 80, 360, 19, LeftTop, true);
    tbMinute.Parent = &lbAutoStop;
    tbMinute.Min = 1;
    tbMinute.Max = 360;
    // The start value 30 matches the "30 minutes" text, and Tag holds the same 30.
    tbMinute.SetValue(30);
    tbMinute.Tag = 30;

    Place(ListBox1, 0, 48, 360, 512, AnchorAll, false);
    // One row per option, each added in its off state.
    for (int row = 0; row < OptionRowCount; ++row) ListBox1.AddRow(OptionRowText(row, false));

    // 312 is 360 minus the button's 48, so the button sits at the right edge.
    Place(btnMenu, 312, 0, 48, 48, AnchorTop | AnchorRight, true);
    btnMenu.StyleLookup = QStringLiteral("detailstoolbutton");

    // 156 and 256 centre a 48-pixel icon in 360 x 560; FormResize recentres it for other sizes.
    Place(btnGestureHint, 156, 256, 48, 48, AnchorNone, false);
    btnGestureHint.Enabled = false;

    // Only controls in this list follow the anchor rule, so a new control must be added here as
    // well.
    controls_ = {&lvBackground, &lbTitle,  &lbLRC,     &btnTime,       &ListView1, &MList,
                 &edFolder,     &lvFolder, &btnPrev,   &btnPlay,       &btnNext,   &cbLock,
                 &cbAll,        &btnScan,  &cbExclude, &btnReset,      &cbAllDel,  &cbPhysDel,
                 &btnDelete,    &TrackBar1, &lbAutoStop, &cbPlaylistEnd, &cbMinute, &tbMinute,
                 &ListBox1,     &btnMenu,  &btnGestureHint};
    // Runs last, once every bound is set, because it reads MList's bottom edge and the buttons'
    // widths.
    FormResize();  // the bottom rows and the hint at their places for the design size

}

}  // namespace lirra
