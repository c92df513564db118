// The output device: SDL audio on the default device, 44100 Hz, 16-bit stereo
// (SDL converts to whatever the hardware takes), mixing every attached stream.
//
// For tests the same device can be opened without SDL, driven by hand: nothing
// is mixed until the test calls MixByHand, and the device's clock is the time
// the test sets. The player only ever opens it on SDL.
//
// Threads: Open, OpenDrivenByHand and Close from any thread, serialised by the
// engine; Attach, Detach, NowNs, SetTimeByHand, WaitUntilMixable and MixByHand
// from any thread. One mixing pass (the SDL callback, or MixByHand) holds
// `mixMutex_` and never decodes; WaitUntilMixable waits without it.
#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

namespace lirra::engine {

class Stream;

class OutputDevice {
public:
    OutputDevice() = default;
    ~OutputDevice();
    OutputDevice(const OutputDevice&) = delete;
    OutputDevice& operator=(const OutputDevice&) = delete;

    // `bufferMs`: the device buffer. False when no output device can be opened
    // or this one is open already.
    bool Open(int bufferMs);
    // Opens without a sound device, for tests: audio handed over by MixByHand
    // is heard `latencyFrames` later. The clock starts at 0. False when open.
    bool OpenDrivenByHand(int latencyFrames);
    void Close();
    bool IsOpen() const { return open_.load(); }

    void Attach(std::shared_ptr<Stream> stream);
    void Detach(const Stream* stream);

    // The time streams measure what was heard by, in nanoseconds: the steady
    // clock, or the time set last while the device is driven by hand.
    int64_t NowNs() const;

    // Driven by hand only (false otherwise): sets the clock.
    bool SetTimeByHand(int64_t nowNs);
    // Waits until every attached stream that plays has `frames` frames ready
    // for the next pass (see Stream::WaitUntilMixable). False on timeout.
    bool WaitUntilMixable(size_t frames, std::chrono::nanoseconds timeout) const;
    // Driven by hand only (false otherwise): one mixing pass of `frames`
    // device frames into `out` (interleaved stereo) at the current time.
    bool MixByHand(int16_t* out, size_t frames);

private:
    static void Fill(void* self, uint8_t* out, int bytes);
    void Mix(int16_t* out, size_t frames, int64_t nowNs);

    std::atomic<bool> open_{false};
    std::atomic<bool> drivenByHand_{false};
    std::atomic<int64_t> timeByHandNs_{0};
    uint32_t device_ = 0;  // Open and Close only, which the engine serialises
    bool subsystemStarted_ = false;
    std::atomic<int> latencyFrames_{0};

    mutable std::mutex mixMutex_;  // guards streams_ and mix_
    std::vector<std::shared_ptr<Stream>> streams_;
    std::vector<int32_t> mix_;  // the mixing pass's own sums
};

}  // namespace lirra::engine
