// Window modes: normal, full screen (the toolkit's state) and surface mode (a
// frameless window over the screen's work area). Full screen wins.
#include "app/main_form.h"

namespace lirra {

void TForm1::FillWorkArea() {
    const QRect area = Services.WorkArea ? Services.WorkArea() : QRect(0, 0, 360, 560);
    Window.Frameless = true;
    Window.Left = area.left();
    Window.Top = area.top();
    SetClientSize(area.width(), area.height());
}

void TForm1::WindowStateChanged(bool fullScreen, TWindowState state) {
    Window.State = state;
    Window.FullScreen = fullScreen;
    if (Option(RowFullScreen) == fullScreen) return;
    // The window manager changed the mode: "Full screen" follows the real
    // window (and is saved so), without acting as if the user had tapped it.
    auto handler = std::move(ListBox1.OnChangeCheck);
    ListBox1.OnChangeCheck = nullptr;
    ListBox1.SetRowChecked(RowFullScreen, fullScreen);
    ListBox1.OnChangeCheck = std::move(handler);
    if (ListBox1.Visible) ReadMenuChecks();
}

void TForm1::ApplyWindowMode() {
    if (Window.FullScreen) return;
    if (Option(RowSurfaceMode)) {
        FillWorkArea();
        return;
    }
    // Back to the rectangle of start-up, not one the user moved to later.
    Window.Frameless = false;
    Window.Left = App.NormalBounds.Left;
    Window.Top = App.NormalBounds.Top;
    SetClientSize(App.NormalBounds.Width(), App.NormalBounds.Height());
}

}  // namespace lirra
