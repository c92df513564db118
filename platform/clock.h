// Monotonic time, injectable for tests.
#pragma once

#include <atomic>
#include <cstdint>

namespace lirra {

class Clock {
public:
    virtual ~Clock() = default;
    // Monotonic milliseconds since an arbitrary start. Safe from any thread.
    virtual std::int64_t NowMs() const = 0;
};

// std::chrono::steady_clock.
class SteadyClock final : public Clock {
public:
    std::int64_t NowMs() const override;
    static SteadyClock& Instance();
};

// A clock that moves only when told; for tests.
class ManualClock final : public Clock {
public:
    std::int64_t NowMs() const override { return now_.load(); }
    void Set(std::int64_t ms) { now_.store(ms); }
    void Advance(std::int64_t ms) { now_.fetch_add(ms); }

private:
    std::atomic<std::int64_t> now_{0};
};

}  // namespace lirra
