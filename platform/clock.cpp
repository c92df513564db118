/*
 * Implements both clocks as condition-variable waits re-checked against the stop flag and the
 * time. SteadyClock waits with a real deadline, while ManualClock waits untimed until Set or
 * Advance moves now_ past the deadline. ManualClock also records each sleeper's deadline for tests
 * to inspect.
 */
#include "platform/clock.h"

#include <chrono>

namespace lirra {

std::int64_t SteadyClock::NowMs() const {
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

bool SteadyClock::SleepUntil(std::int64_t deadlineMs, const std::atomic<bool>& stop) const {
    // Built on the same steady_clock epoch as NowMs, so the wait's deadline and the predicate's
    // check agree.
    const auto deadline = std::chrono::steady_clock::time_point(std::chrono::milliseconds(deadlineMs));
    std::unique_lock lock(mutex_);
    wake_.wait_until(lock, deadline, [&] { return stop.load() || NowMs() >= deadlineMs; });
    return !stop.load();
}

void SteadyClock::WakeSleepers() const {
    // Taking the lock orders the caller's stop store before a sleeper's check.
    std::lock_guard lock(mutex_);
    wake_.notify_all();
}

SteadyClock& SteadyClock::Instance() {
    static SteadyClock clock;
    return clock;
}

std::int64_t ManualClock::NowMs() const {
    std::lock_guard lock(mutex_);
    return now_;
}

bool ManualClock::SleepUntil(std::int64_t deadlineMs, const std::atomic<bool>& stop) const {
    std::unique_lock lock(mutex_);
    // Registered under the lock before waiting, so SleepersAhead counts this thread; erasing by
    // iterator removes only this entry among duplicates.
    const auto entry = deadlines_.insert(deadlineMs);
    // Reads now_ directly because the lock is held; calling NowMs here would lock mutex_ again.
    wake_.wait(lock, [&] { return stop.load() || now_ >= deadlineMs; });
    deadlines_.erase(entry);
    return !stop.load();
}

void ManualClock::WakeSleepers() const {
    std::lock_guard lock(mutex_);
    wake_.notify_all();
}

void ManualClock::Set(std::int64_t ms) {
    std::lock_guard lock(mutex_);
    now_ = ms;
    wake_.notify_all();
}

void ManualClock::Advance(std::int64_t ms) {
    std::lock_guard lock(mutex_);
    now_ += ms;
    wake_.notify_all();
}

int ManualClock::SleepersAhead() const {
    std::lock_guard lock(mutex_);
    // upper_bound skips deadlines equal to now_, which are already due: with deadlines {5, 10, 10}
    // and now 5, this gives 2.
    return static_cast<int>(std::distance(deadlines_.upper_bound(now_), deadlines_.end()));
}

std::int64_t ManualClock::NextDeadline() const {
    std::lock_guard lock(mutex_);
    const auto next = deadlines_.upper_bound(now_);
    return next == deadlines_.end() ? -1 : *next;
}

}  // namespace lirra
