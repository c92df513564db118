// Entry points of libbass.so for the engine's own tests, beside the BASS
// interface: an output without a sound device that the test mixes by hand, a
// period at a time, at times it chooses, so that positions, pauses, seeks and
// ends are checked without waiting for a clock. The player never calls them:
// its output is SDL's, mixed by SDL's callback. Looked up with dlsym by name.
#pragma once

#include <cstdint>

#include "audio/audio_api.h"

extern "C" {
// Opens the output as BASS_Init does, without a sound device: what a mix hands
// over is heard `latencyFrames` device frames (44100 Hz) later. The clock
// starts at 0. 0 when the output is open already. BASS_Free closes it.
typedef BASS_BOOL (*LirraTestOutputInit)(BASS_DWORD latencyFrames);
// Sets the output's clock (nanoseconds); 0 unless the output is driven by hand.
typedef BASS_BOOL (*LirraTestOutputSetTime)(int64_t nowNs);
// One mixing pass of `frames` device frames into `out` (16-bit stereo) at the
// clock's time, as SDL's callback would. With `waitMs`, first waits that long
// at most for every playing stream to have the frames decoded (at most half
// its playback buffer is waited for) or its end queued; 0 when it timed out
// (nothing is mixed then), or when the output is not driven by hand.
typedef BASS_BOOL (*LirraTestOutputMix)(int16_t* out, BASS_DWORD frames, BASS_DWORD waitMs);
// Whether the output runs: it stops once no stream has played or been heard
// for its latency, and starts again when a stream plays.
typedef BASS_BOOL (*LirraTestOutputRunning)();
// The callback period of the sound device open now, in frames; 0 when none is
// (always 0 while the output is driven by hand).
typedef BASS_DWORD (*LirraTestOutputPeriod)();
}

#define LIRRA_TEST_OUTPUT_INIT "lirra_test_output_init"
#define LIRRA_TEST_OUTPUT_SET_TIME "lirra_test_output_set_time"
#define LIRRA_TEST_OUTPUT_MIX "lirra_test_output_mix"
#define LIRRA_TEST_OUTPUT_RUNNING "lirra_test_output_running"
#define LIRRA_TEST_OUTPUT_PERIOD "lirra_test_output_period"
