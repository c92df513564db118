// Font measurements taken at start-up, shared by the lists and the lyrics page.
#pragma once

namespace lirra {

struct LayoutState {
    int TextHeight = 0;
    int LineHeight = 0;
    int LinePad = 0;
    int TimeWidth = 0;
    int NumberWidth = 0;
};

}  // namespace lirra
