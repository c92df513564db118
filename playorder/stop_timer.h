// The stop timer's texts, arithmetic and countdown worker. Starting it and the
// handlers of the timer page are methods of the window.
#pragma once

#include <atomic>
#include <cstdint>

#include <QString>

#include "playorder/stop_timer_state.h"

namespace lirra {

class Clock;

// Caption of the minutes box: "Stop after 30 minutes", or its Chinese text.
QString StopAfterCaption(int minutes, bool chinese);

// Whole minutes left of a countdown of `minutes` that started at `startMs`,
// at `nowMs` (milliseconds of one monotonic clock).
int MinutesLeft(int minutes, std::int64_t startMs, std::int64_t nowMs);

// Whether a countdown of `minutes` that started at `startMs` has run out.
bool CountdownDone(int minutes, std::int64_t startMs, std::int64_t nowMs);

// Countdowns supersede each other through a generation counter modulo this.
inline constexpr int kStopTimerGenerations = 200;

// A countdown worker's body: polls the clock every 200 ms while its
// generation is current and the timer armed. True when the countdown ran
// out (the window is to close); false when superseded, disarmed or stopped.
bool RunStopTimerCountdown(int generation, const StopTimerShared& shared, const Clock& clock,
                           const std::atomic<bool>& stop);

}  // namespace lirra
