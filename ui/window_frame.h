// The window itself as the model sees it: caption, placement, client size and
// mode. The view applies these to the real window and reports user changes
// (moves, resizes, state changes) back.
#pragma once

#include <QRect>
#include <QString>

namespace lirra {

enum class TWindowState { Normal = 1, Maximized = 2, Minimized = 3 };

struct TWindowFrame {
    QString Caption;
    int Left = 0;
    int Top = 0;
    int ClientWidth = 360;   // design size
    int ClientHeight = 560;
    bool FullScreen = false;
    bool Frameless = false;  // no caption and no sizing frame
    TWindowState State = TWindowState::Normal;

    QRect ClientRect() const { return {Left, Top, ClientWidth, ClientHeight}; }
};

// Left, top, right, bottom of the window outside full screen and surface mode.
struct TBoundsRect {
    int Left = 0;
    int Top = 0;
    int Right = 0;
    int Bottom = 0;
    int Width() const { return Right - Left; }
    int Height() const { return Bottom - Top; }
    bool operator==(const TBoundsRect&) const = default;
};

}  // namespace lirra
