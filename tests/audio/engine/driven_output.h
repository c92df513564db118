// The engine module's output driven by hand (audio/engine/test_exports.h):
// a test mixes one period at a time and sets the device's clock itself, so
// positions, pauses, seeks and ends are exact, however loaded the machine.
// Each period first waits (bounded) until the decoders have its audio ready,
// as a real device would find it with a buffer that never runs dry.
#pragma once

#include <cstdint>
#include <vector>

#include <gtest/gtest.h>

#include "audio/audio_library.h"
#include "audio/engine/test_exports.h"

namespace lirra::test {

class DrivenOutput {
public:
    static constexpr int kRate = 44100;
    // One period: 10 ms, so that times in whole hundredths are exact.
    static constexpr BASS_DWORD kPeriod = 441;

    // Looks the entry points up in the module `audio` loaded from the build.
    explicit DrivenOutput(const AudioLibrary& audio);

    // Sets the playback buffer as AudioLibrary::StartOutput does (1000 ms) and
    // opens the output by hand: what a period hands over is heard
    // `latencyFrames` later (one period: at the end of that period, as SDL's
    // dummy driver plays it). The clock starts at 0.
    bool Start(BASS_DWORD latencyFrames = kPeriod);

    // One period at the clock's time; the clock then stands at its end. Fails
    // when a playing stream did not have the audio ready in time.
    ::testing::AssertionResult Period();
    // Whole periods until `seconds` more have passed.
    ::testing::AssertionResult Run(double seconds);
    // Periods until `stream` reports stopped, `limitSeconds` at most: the
    // seconds it took, or a negative value when it had not stopped by then.
    double RunUntilStopped(HSTREAM stream, double limitSeconds);

    // The clock, in seconds since the start.
    double Now() const;
    // Moves the clock to `seconds` after the last period began (up to a
    // period: the next Period() starts at the end of the last one).
    bool PeekInto(double seconds);

    // Everything mixed so far, 16-bit stereo, when recording.
    void Record(bool on) { recording_ = on; }
    const std::vector<int16_t>& Recorded() const { return recorded_; }

    // Whether the output runs (it stops once nothing plays and what it held
    // has been heard).
    bool Running() const { return running_ != nullptr && running_() != 0; }

    // The entry points, for a test that mixes from a thread of its own.
    LirraTestOutputSetTime setTime = nullptr;
    LirraTestOutputMix mix = nullptr;
    // The period of the sound device open now (an output opened on SDL).
    LirraTestOutputPeriod period = nullptr;

private:
    const AudioLibrary& audio_;
    LirraTestOutputInit init_ = nullptr;
    LirraTestOutputRunning running_ = nullptr;
    int64_t periodsDone_ = 0;
    bool recording_ = false;
    std::vector<int16_t> period_;
    std::vector<int16_t> recorded_;
};

// Nanoseconds of `frames` device frames.
constexpr int64_t DeviceFramesToNs(int64_t frames) { return frames * 1000000000 / DrivenOutput::kRate; }

}  // namespace lirra::test
