// The stop timer's texts and arithmetic. The countdown itself (StopTimer and
// the handlers of the timer page) are methods of the window.
#pragma once

#include <cstdint>

#include <QString>

namespace lirra {

// Caption of the minutes box: "Stop after 30 minutes", or its Chinese text.
QString StopAfterCaption(int minutes, bool chinese);

// Whole minutes left of a countdown of `minutes` that started at `startMs`,
// at `nowMs` (milliseconds of one monotonic clock).
int MinutesLeft(int minutes, std::int64_t startMs, std::int64_t nowMs);

// Whether a countdown of `minutes` that started at `startMs` has run out.
bool CountdownDone(int minutes, std::int64_t startMs, std::int64_t nowMs);

}  // namespace lirra
