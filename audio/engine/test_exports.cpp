// The test entry points of test_exports.h. As the BASS interface, nothing is
// thrown across them.
#include "audio/engine/test_exports.h"

#include <chrono>

#include "audio/engine/engine.h"

#define LIRRA_EXPORT extern "C" __attribute__((visibility("default")))

using lirra::engine::Engine;

LIRRA_EXPORT BASS_BOOL lirra_test_output_init(BASS_DWORD latencyFrames) {
    // Latencies above a million frames are refused before the narrowing cast to int.
    if (latencyFrames > 1000000) return 0;
    try {
        return Engine::Instance().InitDrivenByHand(static_cast<int>(latencyFrames)) ? 1 : 0;
    } catch (...) {
        return 0;
    }
}

LIRRA_EXPORT BASS_BOOL lirra_test_output_set_time(int64_t nowNs) {
    return Engine::Instance().SetTimeByHand(nowNs) ? 1 : 0;
}

// `out` must hold `frames` stereo frames; the count is passed on unchecked.
LIRRA_EXPORT BASS_BOOL lirra_test_output_mix(int16_t* out, BASS_DWORD frames, BASS_DWORD waitMs) {
    if (out == nullptr) return 0;
    try {
        Engine& engine = Engine::Instance();
        // A wait that times out returns 0 before any mix, so `out` is not written.
        if (waitMs > 0 && !engine.WaitUntilMixable(frames, std::chrono::milliseconds(waitMs))) return 0;
        return engine.MixByHand(out, frames) ? 1 : 0;
    } catch (...) {
        return 0;
    }
}

LIRRA_EXPORT BASS_BOOL lirra_test_output_running() {
    return Engine::Instance().OutputRunning() ? 1 : 0;
}

LIRRA_EXPORT BASS_DWORD lirra_test_output_period() {
    try {
        // A throw reads as 0, the same answer as no open sound device.
        return static_cast<BASS_DWORD>(Engine::Instance().OutputPeriod());
    } catch (...) {
        return 0;
    }
}
