// The layout rule that runs on every change of the client size.
#include "app/main_form.h"
#include "ui/font_metrics.h"

namespace lirra {

void TForm1::SetClientSize(int width, int height) {
    const int oldWidth = Window.ClientWidth;
    const int oldHeight = Window.ClientHeight;
    Window.ClientWidth = width;
    Window.ClientHeight = height;
    ApplyAnchors(oldWidth, oldHeight);
    FormResize();
}

namespace {

// One axis of the anchor rule: anchored to both edges the control stretches,
// to the far edge only it moves, to neither it stays centred.
void FollowAxis(float& position, float& size, bool nearEdge, bool farEdge, float delta) {
    if (nearEdge && farEdge) {
        size += delta;
    } else if (farEdge) {
        position += delta;
    } else if (!nearEdge) {
        position += delta / 2;
    }
}

}  // namespace

// Keeps each control's distance to the edges it is anchored to.
void TForm1::ApplyAnchors(int oldWidth, int oldHeight) {
    const auto dw = static_cast<float>(Window.ClientWidth - oldWidth);
    const auto dh = static_cast<float>(Window.ClientHeight - oldHeight);
    for (TControl* c : controls_) {
        if (c->Parent != nullptr) continue;  // children keep their place in their panel
        FollowAxis(c->Bounds.X, c->Bounds.Width, c->Anchors & AnchorLeft, c->Anchors & AnchorRight, dw);
        FollowAxis(c->Bounds.Y, c->Bounds.Height, c->Anchors & AnchorTop, c->Anchors & AnchorBottom, dh);
    }
}

void TForm1::FormResize() {
    ReselectList();
    const auto w = static_cast<float>(Window.ClientWidth);
    const auto h = static_cast<float>(Window.ClientHeight);

    btnGestureHint.Bounds.X = (w - btnGestureHint.Bounds.Width) / 2;
    btnGestureHint.Bounds.Y = (h - btnGestureHint.Bounds.Height) / 2;

    btnPlay.Bounds.X = (w - btnPlay.Bounds.Width) / 2;
    btnPrev.Bounds.X = btnPlay.Bounds.X - btnPrev.Bounds.Width;
    btnNext.Bounds.X = btnPlay.Bounds.X + btnPlay.Bounds.Width;

    // The folder row takes the places of the three hidden playback buttons.
    cbLock.Bounds.X = btnPrev.Bounds.X;
    cbAll.Bounds.X = btnPlay.Bounds.X;
    btnScan.Bounds.X = btnNext.Bounds.X;

    // The edit row starts PHYS at the middle of the window.
    cbPhysDel.Bounds.X = w / 2;
    btnDelete.Bounds.X = cbPhysDel.Bounds.X + btnDelete.Bounds.Width;
    cbAllDel.Bounds.X = cbPhysDel.Bounds.X - cbAllDel.Bounds.Width;
    cbExclude.Bounds.X = cbAllDel.Bounds.X - cbExclude.Bounds.Width;

    btnReset.Bounds.X = (w - btnReset.Bounds.Width) / 2;

    const float rowY = MList.Bounds.Bottom();
    const std::initializer_list<TControl*> bottomRows = {
        &btnPlay, &btnPrev, &btnNext, &cbLock, &cbAll, &btnScan,
        &cbPhysDel, &btnDelete, &cbAllDel, &cbExclude, &btnReset};
    for (TControl* c : bottomRows) {
        c->Bounds.Y = rowY;
    }

    tbMinute.Bounds.Width = lbAutoStop.Bounds.Width;
}

void TForm1::ReselectList() {
    TListView* list = nullptr;
    if (ListView1.Visible && !ListView1.EditMode()) {
        list = &ListView1;
    } else if (MList.Visible && !MList.EditMode()) {
        list = &MList;
    } else {
        return;
    }
    const int row = list->ItemIndex();
    list->SetItemIndex(-1);
    list->SetItemIndex(row);
    list->ScrollToSelected();
    list->Repaint();
}

void TForm1::MeasureFonts() {
    if (!Services.MeasureText) return;
    Layout.TextHeight = RoundHalfEven(Services.MeasureText(QStringLiteral("Lirra"), 1.2).height());
    Layout.LineHeight = RoundHalfEven(Layout.TextHeight * 1.25);
    Layout.LinePad = (Layout.LineHeight - Layout.TextHeight) / 2;
    // The columns hold text the lists draw, in the lists' own font.
    const auto& rowText = Services.MeasureListText ? Services.MeasureListText : Services.MeasureText;
    Layout.TimeWidth = RoundHalfEven(rowText(QStringLiteral("200:00"), 1.0).width()) + 8;
    Layout.NumberWidth = RoundHalfEven(rowText(QStringLiteral("0002"), 1.0).width()) + 8;
}

}  // namespace lirra
