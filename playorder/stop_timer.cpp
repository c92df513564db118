// The stop timer's texts, arithmetic and countdown. The countdown runs on the
// injected monotonic clock, so it holds across any wrap of a tick counter.
#include "playorder/stop_timer.h"

#include "platform/clock.h"

namespace lirra {

namespace {

constexpr std::int64_t kPollMs = 200;
constexpr std::int64_t kMinuteMs = 60'000;

}  // namespace

QString StopAfterCaption(int minutes, bool chinese) {
    if (chinese) return QString::number(minutes) + QStringLiteral(" 分钟后关闭");
    return QStringLiteral("Stop after ") + QString::number(minutes) + QStringLiteral(" minutes");
}

int MinutesLeft(int minutes, std::int64_t startMs, std::int64_t nowMs) {
    if (startMs < 0 || nowMs < startMs) return minutes;
    return minutes - static_cast<int>((nowMs - startMs) / kMinuteMs);
}

bool CountdownDone(int minutes, std::int64_t startMs, std::int64_t nowMs) {
    return startMs >= 0 && nowMs - startMs >= static_cast<std::int64_t>(minutes) * kMinuteMs;
}

bool RunStopTimerCountdown(int generation, const StopTimerShared& shared, const Clock& clock,
                           const std::atomic<bool>& stop) {
    const auto current = [&] { return !stop && shared.StopTimerGeneration == generation && shared.AutoStopArmed; };
    while (current()) {
        if (!clock.SleepFor(kPollMs, stop) || !current()) return false;
        if (CountdownDone(shared.StopTimerMinutes, shared.StopTimerStart, clock.NowMs())) return true;
    }
    return false;
}

}  // namespace lirra
