/*
 * Drives the engine's test output by hand. The constructor looks up the test entry points in the
 * engine module that is already loaded, and Start opens the output. Each Period sets the device
 * clock to the period's start, mixes kPeriod frames, waiting up to kDecoderWaitMs for the
 * decoders, appends them to the recording when it is on, and then moves the clock to the period's
 * end. Run, RunUntilStopped and Now all count time in whole periods through periodsDone_, so Start
 * must succeed before any of them is used.
 */
#include "tests/audio/engine/driven_output.h"

#include <dlfcn.h>

#include <algorithm>

#include <QFile>

#include "tests/support/temp_folders.h"

namespace lirra::test {
namespace {

// Generous, for a loaded machine under a sanitizer: a decoder that has not
// queued a period's audio in this time is stuck, not slow.
constexpr BASS_DWORD kDecoderWaitMs = 20000;

}  // namespace

// period_ holds one period of interleaved stereo samples: 441 frames × 2 = 882 int16 values.
DrivenOutput::DrivenOutput(const AudioLibrary& audio) : audio_(audio), period_(kPeriod * 2) {
    // The module AudioLibrary loaded: the same path finds the same copy.
    const QByteArray path = QFile::encodeName(BuildBinDir() + QStringLiteral("libbass.so"));
    // With RTLD_NOLOAD this returns a handle only when the module is already loaded. If it is not,
    // every entry point stays null and Start returns false.
    void* module = dlopen(path.constData(), RTLD_NOW | RTLD_NOLOAD);
    if (module == nullptr) return;
    init_ = reinterpret_cast<LirraTestOutputInit>(dlsym(module, LIRRA_TEST_OUTPUT_INIT));
    setTime = reinterpret_cast<LirraTestOutputSetTime>(dlsym(module, LIRRA_TEST_OUTPUT_SET_TIME));
    mix = reinterpret_cast<LirraTestOutputMix>(dlsym(module, LIRRA_TEST_OUTPUT_MIX));
    running_ = reinterpret_cast<LirraTestOutputRunning>(dlsym(module, LIRRA_TEST_OUTPUT_RUNNING));
    period = reinterpret_cast<LirraTestOutputPeriod>(dlsym(module, LIRRA_TEST_OUTPUT_PERIOD));
    dlclose(module);  // only drops the reference this lookup took
}

bool DrivenOutput::Start(BASS_DWORD latencyFrames) {
    // `period` is not required here because Period() never calls it.
    if (init_ == nullptr || setTime == nullptr || mix == nullptr || running_ == nullptr) return false;
    audio_.BASS_SetConfig(BASS_CONFIG_BUFFER, 1000);
    if (init_(latencyFrames) == 0) return false;
    // The clock restarts at 0 and earlier recordings are dropped, so Now() and Recorded() count
    // from this start.
    periodsDone_ = 0;
    recorded_.clear();
    return true;
}

::testing::AssertionResult DrivenOutput::Period() {
    if (setTime(DeviceFramesToNs(periodsDone_ * kPeriod)) == 0) {
        return ::testing::AssertionFailure() << "the output is not driven by hand";
    }
    if (mix(period_.data(), kPeriod, kDecoderWaitMs) == 0) {
        return ::testing::AssertionFailure() << "no audio ready for the period at " << Now() << " s";
    }
    if (recording_) recorded_.insert(recorded_.end(), period_.begin(), period_.end());
    ++periodsDone_;
    // Moves the clock to the end of the period. After the first period, 441 frames gives
    // 10,000,000 ns.
    setTime(DeviceFramesToNs(periodsDone_ * kPeriod));
    return ::testing::AssertionSuccess();
}

::testing::AssertionResult DrivenOutput::Run(double seconds) {
    // Rounds to the nearest whole period: 0.05 s gives 0.05 × 44100 / 441 + 0.5 = 5.5, so 5
    // periods, and 0.013 s gives 1.8, so 1 period.
    const auto periods = static_cast<int64_t>(seconds * kRate / kPeriod + 0.5);
    for (int64_t i = 0; i < periods; ++i) {
        // Stops at the first failed period and passes on its message.
        if (auto done = Period(); !done) return done;
    }
    return ::testing::AssertionSuccess();
}

// The stop check comes before each period, so a stream that has already stopped gives 0. The
// result is always a whole number of 10 ms periods.
double DrivenOutput::RunUntilStopped(HSTREAM stream, double limitSeconds) {
    const double start = Now();
    while (audio_.BASS_ChannelIsActive(stream) != BASS_ACTIVE_STOPPED) {
        if (Now() - start >= limitSeconds || !Period()) return -1.0;
    }
    return Now() - start;
}

double DrivenOutput::Now() const { return static_cast<double>(periodsDone_ * kPeriod) / kRate; }

bool DrivenOutput::PeekInto(double seconds) {
    // Before any period has run, the last start is clamped to 0. After three periods the last
    // start is 2 × 441 frames, which is 20 ms, so PeekInto(0.005) sets the clock to 25 ms.
    const int64_t lastStart = DeviceFramesToNs(std::max<int64_t>(periodsDone_ - 1, 0) * kPeriod);
    return setTime(lastStart + static_cast<int64_t>(seconds * 1e9)) != 0;
}

}  // namespace lirra::test
