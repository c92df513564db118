// What reaches the device: the output is driven by hand and records what was
// mixed, so the test can check pitch, length and channels of what was played.
// And the one test on SDL's own callback (its dummy driver), loose on time.
#include <chrono>
#include <cmath>
#include <thread>

#include <gtest/gtest.h>

#include "tests/audio/audio_fixtures.h"
#include "tests/audio/engine/driven_output.h"
#include "tests/support/temp_folders.h"

namespace lirra::test {
namespace {

class OutputTest : public ::testing::Test {
protected:
    void TearDown() override { audio_.BASS_Free(); }

    AudioLibrary& audio_ = BuiltEngine();
    TempFolder folder_;
};

using RecordedOutputTest = OutputTest;
using RealDeviceTest = OutputTest;

TEST_F(RecordedOutputTest, AMonoFileAtAnotherRatePlaysAtItsPitchOnBothChannels) {
    DrivenOutput output(audio_);
    ASSERT_TRUE(output.Start());
    const HSTREAM s = audio_.StreamCreateFile(
        folder_.writeFile(QStringLiteral("tone.wav"), MakeWav(1.0, 22050, 1, 440.0)), BASS_STREAM_PRESCAN);
    ASSERT_NE(s, 0u);
    output.Record(true);
    ASSERT_TRUE(audio_.BASS_ChannelPlay(s, 1));
    EXPECT_GE(output.RunUntilStopped(s, 4.0), 0.0);
    EXPECT_EQ(audio_.BASS_ChannelIsActive(s), static_cast<BASS_DWORD>(BASS_ACTIVE_STOPPED));

    const std::vector<int16_t>& pcm = output.Recorded();
    const auto frames = static_cast<qsizetype>(pcm.size() / 2);  // 44100 Hz, 16-bit stereo
    qsizetype first = -1;
    qsizetype last = -1;
    int crossings = 0;
    for (qsizetype i = 0; i < frames; ++i) {
        const qint16 left = pcm[2 * i];
        ASSERT_EQ(left, pcm[2 * i + 1]) << "frame " << i;
        if (std::abs(left) > 200) {
            if (first < 0) first = i;
            last = i;
        }
        if (i > 0 && (pcm[2 * i - 2] < 0) != (left < 0)) ++crossings;
    }
    ASSERT_GE(first, 0);
    const double seconds = static_cast<double>(last - first) / 44100;
    EXPECT_NEAR(seconds, 1.0, 0.01);
    EXPECT_NEAR(crossings / 2.0 / seconds, 440.0, 5.0);
}

// The only test on a real device callback: SDL's dummy driver calls it from
// its own thread, paced by the wall clock, so only the end and generous
// bounds are checked. Everything else drives the output by hand.
TEST_F(RealDeviceTest, AShortFilePlaysThroughSdlsCallbackToItsEnd) {
    using Clock = std::chrono::steady_clock;
    const QString path = folder_.writeFile(QStringLiteral("a.wav"), MakeWav(0.5, 44100, 2));
    ASSERT_TRUE(audio_.StartOutput(nullptr));
    EXPECT_FALSE(audio_.BASS_Init(-1, 44100, BASS_DEVICE_16BITS, nullptr, nullptr));  // open already
    const HSTREAM s = audio_.StreamCreateFile(path, BASS_STREAM_PRESCAN);
    ASSERT_NE(s, 0u);
    const auto start = Clock::now();
    ASSERT_TRUE(audio_.BASS_ChannelPlay(s, 1));
    // A bounded wait for the end, however slow the machine.
    while (audio_.BASS_ChannelIsActive(s) != BASS_ACTIVE_STOPPED && Clock::now() - start < std::chrono::seconds(60)) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    const double took = std::chrono::duration<double>(Clock::now() - start).count();
    EXPECT_EQ(audio_.BASS_ChannelIsActive(s), static_cast<BASS_DWORD>(BASS_ACTIVE_STOPPED));
    EXPECT_EQ(audio_.BASS_ChannelGetPosition(s, BASS_POS_BYTE), audio_.BASS_ChannelGetLength(s, BASS_POS_BYTE));
    // The driver plays in real time: half a second of audio takes about that.
    EXPECT_GE(took, 0.25);
    EXPECT_TRUE(audio_.BASS_StreamFree(s));
}

// Waits (60 s at most) until `done` holds.
template <typename Done>
bool WaitFor(Done&& done) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}

// The sound device closes once nothing plays, opens again with a stream, and
// takes a new period only while it holds nothing but silence.
TEST_F(RealDeviceTest, TheDeviceClosesWhenIdleAndChangesItsPeriodOnlyBetweenSounds) {
    const DrivenOutput lookups(audio_);
    ASSERT_NE(lookups.period, nullptr);
    const QString path = folder_.writeFile(QStringLiteral("a.wav"), MakeWav(0.6, 44100, 2));
    ASSERT_TRUE(audio_.StartOutput(nullptr));  // a 200 ms buffer: 8192 frames a period
    EXPECT_TRUE(WaitFor([&] { return lookups.period() == 0; })) << "idle, the device closes";

    const HSTREAM s = audio_.StreamCreateFile(path, BASS_STREAM_PRESCAN);
    ASSERT_NE(s, 0u);
    ASSERT_TRUE(audio_.BASS_ChannelPlay(s, 1));
    EXPECT_TRUE(WaitFor([&] { return lookups.period() == 8192; }));
    audio_.BASS_SetConfig(BASS_CONFIG_DEV_BUFFER, 100);  // 4096 frames
    // It keeps its period while the stream plays...
    BASS_DWORD whilePlaying = 8192;
    EXPECT_TRUE(WaitFor([&] {
        if (audio_.BASS_ChannelIsActive(s) == BASS_ACTIVE_STOPPED) return true;
        whilePlaying = lookups.period();
        return whilePlaying != 8192;
    }));
    EXPECT_EQ(whilePlaying, 8192u);
    // ...until it holds only silence: then another device replaces it (or,
    // with a driver that opens one device at a time, such as the dummy one,
    // it closes), and the next sound plays with the new period.
    EXPECT_TRUE(WaitFor([&] { return lookups.period() != 8192; }));
    ASSERT_TRUE(audio_.BASS_ChannelPlay(s, 1));
    EXPECT_TRUE(WaitFor([&] { return lookups.period() == 4096; }));
    EXPECT_TRUE(WaitFor([&] { return audio_.BASS_ChannelIsActive(s) == BASS_ACTIVE_STOPPED; }));
    EXPECT_EQ(audio_.BASS_ChannelGetPosition(s, BASS_POS_BYTE), audio_.BASS_ChannelGetLength(s, BASS_POS_BYTE));
    EXPECT_TRUE(audio_.BASS_StreamFree(s));
}

}  // namespace
}  // namespace lirra::test
