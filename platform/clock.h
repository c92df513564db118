// Monotonic time, and waiting on it, injectable for tests.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <set>

namespace lirra {

class Clock {
public:
    virtual ~Clock() = default;
    // Monotonic milliseconds since an arbitrary start. Safe from any thread.
    virtual std::int64_t NowMs() const = 0;
    // Blocks the calling thread until NowMs() reaches `deadlineMs` or `stop`
    // reads true; false when it was the stop. A thread that sets a stop flag
    // calls WakeSleepers() afterwards so that the sleeper sees it at once.
    virtual bool SleepUntil(std::int64_t deadlineMs, const std::atomic<bool>& stop) const = 0;
    // Wakes every sleeper to read its stop flag again.
    virtual void WakeSleepers() const = 0;

    bool SleepFor(std::int64_t ms, const std::atomic<bool>& stop) const { return SleepUntil(NowMs() + ms, stop); }
};

// std::chrono::steady_clock.
class SteadyClock final : public Clock {
public:
    std::int64_t NowMs() const override;
    bool SleepUntil(std::int64_t deadlineMs, const std::atomic<bool>& stop) const override;
    void WakeSleepers() const override;
    static SteadyClock& Instance();

private:
    mutable std::mutex mutex_;
    mutable std::condition_variable wake_;
};

// A clock that moves only when told: sleepers wake when a test advances it
// past their deadline. For tests, which can also see how many threads sleep.
class ManualClock final : public Clock {
public:
    std::int64_t NowMs() const override;
    bool SleepUntil(std::int64_t deadlineMs, const std::atomic<bool>& stop) const override;
    void WakeSleepers() const override;

    void Set(std::int64_t ms);
    void Advance(std::int64_t ms);
    // Threads asleep until a time still ahead: they wait for the clock, not
    // for the processor.
    int SleepersAhead() const;
    // The earliest deadline still ahead; -1 when nobody sleeps.
    std::int64_t NextDeadline() const;

private:
    mutable std::mutex mutex_;
    mutable std::condition_variable wake_;
    std::int64_t now_ = 0;                            // guarded by mutex_
    mutable std::multiset<std::int64_t> deadlines_;  // of the sleepers; guarded by mutex_
};

}  // namespace lirra
