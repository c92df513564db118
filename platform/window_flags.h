// The window's flags that workers read, shared with them so that none reaches
// into the window. Written on the user-interface thread only.
#pragma once

#include <atomic>

namespace lirra {

struct WindowFlags {
    std::atomic<bool> AppRunning{false};
    std::atomic<bool> Started{false};
    std::atomic<bool> FormActive{false};
};

}  // namespace lirra
