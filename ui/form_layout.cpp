// The layout rule that runs on every change of the client size.
#include "app/main_form.h"

namespace lirra {

void TForm1::SetClientSize(int width, int height) {
    const int oldWidth = Window.ClientWidth;
    const int oldHeight = Window.ClientHeight;
    Window.ClientWidth = width;
    Window.ClientHeight = height;
    ApplyAnchors(oldWidth, oldHeight);
    FormResize();
}

// Keeps each control's distance to the edges it is anchored to; a control
// anchored to neither edge of an axis stays centred on that axis.
void TForm1::ApplyAnchors(int oldWidth, int oldHeight) {
    const float dw = static_cast<float>(Window.ClientWidth - oldWidth);
    const float dh = static_cast<float>(Window.ClientHeight - oldHeight);
    for (TControl* c : controls_) {
        if (c->Parent != nullptr) continue;  // children keep their place in their panel
        const bool left = c->Anchors & AnchorLeft;
        const bool right = c->Anchors & AnchorRight;
        const bool top = c->Anchors & AnchorTop;
        const bool bottom = c->Anchors & AnchorBottom;
        if (left && right) {
            c->Bounds.Width += dw;
        } else if (right) {
            c->Bounds.X += dw;
        } else if (!left) {
            c->Bounds.X += dw / 2;
        }
        if (top && bottom) {
            c->Bounds.Height += dh;
        } else if (bottom) {
            c->Bounds.Y += dh;
        } else if (!top) {
            c->Bounds.Y += dh / 2;
        }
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

}  // namespace lirra
