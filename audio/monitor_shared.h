// What a playback monitor reads of the player, shared with it so that it
// never reaches into the window.
#pragma once

#include <atomic>
#include <cstdint>

namespace lirra {

// Written on the user-interface thread, except ShownPosition and MonitorTick,
// which the current monitor writes too.
struct MonitorShared {
    std::atomic<bool> Playing{false};
    std::atomic<std::uint32_t> Channel{0};
    std::atomic<int> StartOffset{0};     // tenths of a second
    std::atomic<int> ShownPosition{0};   // tenths of a second
    std::atomic<int> MonitorTick{0};
    std::atomic<int> MonitorGeneration{0};
    std::atomic<bool> PlaybackPaused{false};  // btnPlay.Tag == 1
    std::atomic<int> SeekRange{0};            // TrackBar1.Max
};

}  // namespace lirra
