// The stop timer's countdown.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>

#include "platform/worker_set.h"

namespace lirra {

// What a countdown worker reads, shared with it. Written on the
// user-interface thread only.
struct StopTimerShared {
    std::atomic<bool> AutoStopArmed{false};
    std::atomic<int> StopTimerGeneration{0};  // 0..199
    // Monotonic milliseconds when the countdown started; -1 when none.
    std::atomic<std::int64_t> StopTimerStart{-1};
    std::atomic<int> StopTimerMinutes{30};  // tbMinute's tag
};

struct StopTimerState {
    StopTimerState() = default;
    StopTimerState(const StopTimerState&) = delete;
    StopTimerState& operator=(const StopTimerState&) = delete;

    std::shared_ptr<StopTimerShared> Shared = std::make_shared<StopTimerShared>();
    std::atomic<bool>& AutoStopArmed = Shared->AutoStopArmed;
    std::atomic<int>& StopTimerGeneration = Shared->StopTimerGeneration;
    std::atomic<std::int64_t>& StopTimerStart = Shared->StopTimerStart;
    std::atomic<int>& StopTimerMinutes = Shared->StopTimerMinutes;
    std::unique_ptr<WorkerSet> Countdowns;
};

}  // namespace lirra
