// The output device: SDL audio on the default device, 44100 Hz, 16-bit stereo
// (SDL converts to whatever the hardware takes), mixing every attached stream.
//
// The device runs only while a stream plays: once no stream plays and what the
// device held has been heard, it stops, so the sound server has no stream of
// ours to serve (and the sound card may sleep). Wake starts it again. On SDL a
// keeper thread closes the SDL device when it stops and reopens it, with the
// format obtained at Open, when it starts: a paused SDL device would still
// play silence through an open stream.
//
// For tests the same device can be opened without SDL, driven by hand: nothing
// is mixed until the test calls MixByHand, and the device's clock is the time
// the test sets. The player only ever opens it on SDL.
//
// Threads: Open, OpenDrivenByHand and Close from any thread, serialised by the
// engine; Attach, Detach, Wake, IsRunning, NowNs, SetTimeByHand,
// WaitUntilMixable and MixByHand from any thread. One mixing pass (the SDL
// callback, or MixByHand) holds `mixMutex_` and never decodes;
// WaitUntilMixable waits without it. The keeper opens and closes the SDL
// device without `mixMutex_`, which the callback needs to finish.
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <thread>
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

    // A stream plays: the device runs again (on SDL, within the time it takes
    // to reopen it). Streams that play start it by themselves too at the next
    // mixing pass of a device driven by hand.
    void Wake();
    // Whether the device runs: from Open or Wake until no stream has played
    // or been heard for the device's latency.
    bool IsRunning() const;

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
    void Quiet(size_t frames);  // mixMutex_ held: a pass that mixed nothing
    uint32_t OpenSdlDevice();
    void KeepDevice();  // the keeper thread's body

    std::atomic<bool> open_{false};
    std::atomic<bool> drivenByHand_{false};
    std::atomic<int64_t> timeByHandNs_{0};
    bool subsystemStarted_ = false;  // Open and Close only, which the engine serialises
    std::atomic<int> latencyFrames_{0};
    uint16_t periodFrames_ = 0;    // obtained at Open, asked for again at each reopen
    std::thread keeper_;           // on SDL, from Open to Close

    mutable std::mutex mixMutex_;  // guards the members below
    std::condition_variable keeperWake_;
    std::vector<std::shared_ptr<Stream>> streams_;
    std::vector<int32_t> mix_;  // the mixing pass's own sums
    bool running_ = false;      // the device should run
    int64_t quietFrames_ = 0;   // mixed since a stream last played or was heard
    uint32_t device_ = 0;       // the SDL device while it is open
    bool closing_ = false;      // the keeper is closing device_: mix nothing
    bool endKeeper_ = false;
};

}  // namespace lirra::engine
