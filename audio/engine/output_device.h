// The output device: SDL audio on the default device, 44100 Hz, 16-bit stereo
// (SDL converts to whatever the hardware takes), mixing every attached stream.
//
// The device runs only while a stream plays: once no stream plays and what the
// device held has been heard, it stops, so the sound server has no stream of
// ours to serve (and the sound card may sleep). Wake starts it again. On SDL a
// keeper thread closes the SDL device when it stops and reopens it when it
// starts: a paused SDL device would still play silence through an open stream.
//
// The callback period is a trade: the longer, the less often the sound server
// and the callback wake, but the later a pause or a new track is heard (SDL
// cannot drop what a callback device holds; closing it plays it out first).
// SetPeriod asks for another one; the device is replaced by one with that
// period only while it holds nothing but silence, so no sound is cut.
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
    // `fromStart`: a track starts (rather than resumes).
    void Wake(bool fromStart = false);
    // The callback period for a device buffer of `bufferMs`: taken when the
    // device holds only silence (between tracks, at a pause) or next opens.
    void SetPeriod(int bufferMs);
    // The period of the SDL device open now, in frames; 0 when none is.
    int OpenPeriod() const;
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
    // What one SDL device's callback mixes for. `live` is guarded by the
    // owner's mixMutex_: once it is cleared, the device plays silence until
    // it is closed.
    struct Feed {
        OutputDevice* owner = nullptr;
        bool live = true;
    };

    static void Fill(void* data, uint8_t* out, int bytes);
    // One pass: for the SDL device of `feed`, or by hand (`feed` null).
    void Mix(int16_t* out, size_t frames, int64_t nowNs, const Feed* feed);
    void Quiet(size_t frames);  // mixMutex_ held: a pass that mixed nothing
    bool SwitchDue() const;     // mixMutex_ held
    // Opens an SDL device, paused, mixing for `feed`; 0 on failure.
    static uint32_t OpenSdlDevice(uint16_t period, Feed* feed, int& latency);
    void KeepDevice();  // the keeper thread's body
    // Keeper, mixMutex_ held through `lock`: a new device with the wanted
    // period replaces the one open, if any. False when none could be opened.
    bool ReplaceDevice(std::unique_lock<std::mutex>& lock);

    std::atomic<bool> open_{false};
    std::atomic<bool> drivenByHand_{false};
    std::atomic<int64_t> timeByHandNs_{0};
    bool subsystemStarted_ = false;  // Open and Close only, which the engine serialises
    std::atomic<int> latencyFrames_{0};
    std::thread keeper_;           // on SDL, from Open to Close

    mutable std::mutex mixMutex_;  // guards the members below
    std::condition_variable keeperWake_;
    std::vector<std::shared_ptr<Stream>> streams_;
    std::vector<int32_t> mix_;  // the mixing pass's own sums
    bool running_ = false;      // the device should run
    int64_t quietFrames_ = 0;   // mixed since a stream last played or was heard
    int64_t sinceAudio_ = 0;    // mixed since a stream last added audio
    uint32_t device_ = 0;       // the SDL device mixed for, while one is open
    std::unique_ptr<Feed> feed_;  // device_'s
    uint16_t openPeriod_ = 0;   // device_'s period
    uint16_t wantedPeriod_ = 0;
    bool switchRefused_ = false;  // no second device could be opened beside device_
    bool holdForSwitch_ = false;  // a track waits to start on the device with the wanted period
    bool endKeeper_ = false;
};

}  // namespace lirra::engine
