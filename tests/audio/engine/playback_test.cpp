// Streams playing through the engine's output, driven by hand (see
// driven_output.h): positions follow the time played to the frame, the end is
// reported once it has been heard, and concurrent control from several
// threads while the device mixes is safe. Nothing here depends on how fast
// the machine is: each period waits for its audio, and the clock is the test's.
#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <chrono>
#include <thread>

#include <QFile>

#include <gtest/gtest.h>

#include "tests/audio/audio_fixtures.h"
#include "tests/audio/engine/driven_output.h"
#include "tests/support/temp_folders.h"

namespace lirra::test {
namespace {

// Positions are exact but for the rounding of a time to whole frames.
constexpr double kFrame = 2.0 / 22050;
constexpr double kPeriod = static_cast<double>(DrivenOutput::kPeriod) / DrivenOutput::kRate;

class PlaybackTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { encoded_ = new TempFolder; }
    static void TearDownTestSuite() {
        delete encoded_;
        encoded_ = nullptr;
        flac48k_.clear();
        cutFlac_.clear();
    }
    // Files that need the ffmpeg tool, made once, by the tests that use them,
    // before they play anything: forking while the engine's threads run is
    // best avoided (and unsupported under ThreadSanitizer).
    static QString Flac48k() {
        if (flac48k_.isEmpty()) {
            const QString wav48k = encoded_->writeFile(QStringLiteral("48k.wav"), MakeWav(1.6, 48000, 2));
            flac48k_ = Encode(wav48k, encoded_->file(QStringLiteral("48k.flac")), {QStringLiteral("-c:a"), QStringLiteral("flac")});
        }
        return flac48k_;
    }
    static QString CutFlac() {
        if (cutFlac_.isEmpty()) cutFlac_ = MakeTruncatedFlac(encoded_->path(), 4.0, 0.25);
        return cutFlac_;
    }
    void SetUp() override { ASSERT_TRUE(output_.Start()); }
    void TearDown() override { audio_.BASS_Free(); }

    double Seconds(HSTREAM s) {
        return audio_.BASS_ChannelBytes2Seconds(s, audio_.BASS_ChannelGetPosition(s, BASS_POS_BYTE));
    }
    BASS_DWORD Activity(HSTREAM s) { return audio_.BASS_ChannelIsActive(s); }
    QString Wav(const QString& name, double seconds, int rate = 44100, int channels = 2) {
        return folder_.writeFile(name, MakeWav(seconds, rate, channels));
    }

    static inline TempFolder* encoded_ = nullptr;
    static inline QString flac48k_;
    static inline QString cutFlac_;
    AudioLibrary& audio_ = BuiltEngine();
    DrivenOutput output_{audio_};
    TempFolder folder_;
};

constexpr BASS_DWORD kPlaying = BASS_ACTIVE_PLAYING;
constexpr BASS_DWORD kPaused = BASS_ACTIVE_PAUSED;
constexpr BASS_DWORD kStopped = BASS_ACTIVE_STOPPED;

TEST_F(PlaybackTest, PositionFollowsTheTimePlayedAndTheEndIsReportedOnceHeard) {
    const QString flac48k = Flac48k();
    ASSERT_FALSE(flac48k.isEmpty());
    const QString cases[] = {Wav(QStringLiteral("cd.wav"), 1.6), Wav(QStringLiteral("mono.wav"), 1.6, 22050, 1), flac48k};
    for (const QString& path : cases) {
        SCOPED_TRACE(path.toStdString());
        const HSTREAM s = audio_.StreamCreateFile(path, BASS_STREAM_PRESCAN);
        ASSERT_NE(s, 0u);
        ASSERT_TRUE(audio_.BASS_ChannelPlay(s, 1));
        EXPECT_EQ(Seconds(s), 0.0);
        ASSERT_TRUE(output_.Run(1.0));
        EXPECT_NEAR(Seconds(s), 1.0, kFrame);
        EXPECT_EQ(Activity(s), kPlaying);
        // Between two periods the position moves on with the clock.
        ASSERT_TRUE(output_.PeekInto(kPeriod / 2));
        EXPECT_NEAR(Seconds(s), 1.0 - kPeriod / 2, kFrame);

        // Playing up to the last sample; stopped once the device has played
        // it, at the first period after (the device's latency is one period).
        const double rest = output_.RunUntilStopped(s, 5.0);
        ASSERT_GE(rest, 0.0) << "never stopped";
        EXPECT_GE(1.0 + rest, 1.6 + kPeriod - kFrame);
        EXPECT_LE(1.0 + rest, 1.6 + 2 * kPeriod + kFrame);
        EXPECT_EQ(audio_.BASS_ChannelGetPosition(s, BASS_POS_BYTE), audio_.BASS_ChannelGetLength(s, BASS_POS_BYTE));
        EXPECT_TRUE(audio_.BASS_StreamFree(s));
    }
}

TEST_F(PlaybackTest, PauseHoldsThePositionAndPlayResumes) {
    // A device that holds four periods: what it holds is still heard after
    // the pause, and after a resume new audio is heard only once it has passed.
    audio_.BASS_Free();
    ASSERT_TRUE(output_.Start(4 * DrivenOutput::kPeriod));
    constexpr double kHeld = 3 * kPeriod;  // the latency less the period playing

    const HSTREAM s = audio_.StreamCreateFile(Wav(QStringLiteral("a.wav"), 3.0), BASS_STREAM_PRESCAN);
    ASSERT_NE(s, 0u);
    ASSERT_TRUE(audio_.BASS_ChannelPlay(s, 1));
    ASSERT_TRUE(output_.Run(0.6));
    EXPECT_NEAR(Seconds(s), 0.6 - kHeld, kFrame);
    ASSERT_TRUE(audio_.BASS_ChannelPause(s));
    EXPECT_EQ(Activity(s), kPaused);
    EXPECT_FALSE(audio_.BASS_ChannelPause(s));

    ASSERT_TRUE(output_.Run(kPeriod));
    EXPECT_NEAR(Seconds(s), 0.6 - kHeld + kPeriod, kFrame);
    ASSERT_TRUE(output_.Run(kHeld - kPeriod));  // what the device held has played out
    const double paused = Seconds(s);
    EXPECT_NEAR(paused, 0.6, kFrame);
    ASSERT_TRUE(output_.Run(0.4));
    EXPECT_DOUBLE_EQ(Seconds(s), paused);
    EXPECT_EQ(Activity(s), kPaused);

    ASSERT_TRUE(audio_.BASS_ChannelPlay(s, 0));
    EXPECT_EQ(Activity(s), kPlaying);
    ASSERT_TRUE(output_.Run(0.5));
    EXPECT_NEAR(Seconds(s), paused + 0.5 - kHeld, kFrame);
    audio_.BASS_StreamFree(s);
}

TEST_F(PlaybackTest, TheOutputRunsOnlyWhileAStreamPlaysOrIsStillHeard) {
    // Opened at the start; nothing plays, so it stops once its latency passed.
    EXPECT_TRUE(output_.Running());
    ASSERT_TRUE(output_.Run(kPeriod));
    EXPECT_FALSE(output_.Running());

    const HSTREAM s = audio_.StreamCreateFile(Wav(QStringLiteral("a.wav"), 1.0), BASS_STREAM_PRESCAN);
    ASSERT_NE(s, 0u);
    EXPECT_FALSE(output_.Running());  // a stream that does not play yet
    ASSERT_TRUE(audio_.BASS_ChannelPlay(s, 1));
    EXPECT_TRUE(output_.Running());
    ASSERT_TRUE(output_.Run(0.3));
    EXPECT_NEAR(Seconds(s), 0.3, kFrame);

    // A pause: the fade is mixed in the next period, which the device still
    // plays; the period after it finds nothing to play and stops the output.
    ASSERT_TRUE(audio_.BASS_ChannelPause(s));
    ASSERT_TRUE(output_.Run(kPeriod));
    EXPECT_TRUE(output_.Running());
    ASSERT_TRUE(output_.Run(kPeriod));
    EXPECT_FALSE(output_.Running());
    ASSERT_TRUE(output_.Run(0.5));
    EXPECT_NEAR(Seconds(s), 0.3, kFrame) << "the fade is not counted as heard";

    // The resume starts it at once, from where the pause left.
    ASSERT_TRUE(audio_.BASS_ChannelPlay(s, 0));
    EXPECT_TRUE(output_.Running());
    ASSERT_TRUE(output_.Run(0.2));
    EXPECT_NEAR(Seconds(s), 0.5, kFrame);

    // Played to its end: the stream stops once its last sample was heard,
    // and the output with it.
    ASSERT_GE(output_.RunUntilStopped(s, 2.0), 0.0);
    EXPECT_FALSE(output_.Running());
    // Stopped streams and freed streams leave it stopped.
    ASSERT_TRUE(audio_.BASS_ChannelPlay(s, 1));
    ASSERT_TRUE(output_.Run(0.1));
    ASSERT_TRUE(audio_.BASS_ChannelStop(s));
    ASSERT_TRUE(output_.Run(2 * kPeriod));
    EXPECT_FALSE(output_.Running());
    EXPECT_TRUE(audio_.BASS_StreamFree(s));
    EXPECT_FALSE(output_.Running());
}

// The largest step between two neighbouring samples of the left channel.
int LargestStep(const std::vector<int16_t>& pcm) {
    int largest = 0;
    for (size_t i = 2; i < pcm.size(); i += 2) largest = std::max(largest, std::abs(pcm[i] - pcm[i - 2]));
    return largest;
}

TEST_F(PlaybackTest, PauseAndResumeFadeRatherThanCutTheWave) {
    // A 440 Hz sine of amplitude 12000 steps by at most 2 pi 440 / 44100 of
    // it between samples (about 750); a cut to silence steps by up to 12000.
    constexpr int kSineStep = 800;
    const HSTREAM s = audio_.StreamCreateFile(Wav(QStringLiteral("a.wav"), 2.0), BASS_STREAM_PRESCAN);
    ASSERT_NE(s, 0u);
    ASSERT_TRUE(audio_.BASS_ChannelPlay(s, 1));
    ASSERT_TRUE(output_.Run(0.2));
    output_.Record(true);
    // Pauses at several phases of the wave (a period is 4.41 of its cycles),
    // each followed by a resume.
    for (const int periods : {1, 2, 3}) {
        ASSERT_TRUE(output_.Run(periods * kPeriod));
        ASSERT_TRUE(audio_.BASS_ChannelPause(s));
        ASSERT_TRUE(output_.Run(0.05));
        ASSERT_TRUE(audio_.BASS_ChannelPlay(s, 0));
        ASSERT_TRUE(output_.Run(0.05));
    }
    const std::vector<int16_t>& pcm = output_.Recorded();
    ASSERT_FALSE(pcm.empty());
    EXPECT_GT(*std::max_element(pcm.begin(), pcm.end()), 11000);
    EXPECT_LT(LargestStep(pcm), kSineStep);
    audio_.BASS_StreamFree(s);
}

TEST_F(PlaybackTest, SeekStopAndRestartMoveThePlayingPosition) {
    const HSTREAM s = audio_.StreamCreateFile(Wav(QStringLiteral("a.wav"), 4.0), BASS_STREAM_PRESCAN);
    ASSERT_NE(s, 0u);
    ASSERT_TRUE(audio_.BASS_ChannelPlay(s, 1));
    ASSERT_TRUE(output_.Run(0.2));
    EXPECT_NEAR(Seconds(s), 0.2, kFrame);
    const BASS_QWORD twoSeconds = audio_.BASS_ChannelSeconds2Bytes(s, 2.0);
    ASSERT_TRUE(audio_.BASS_ChannelSetPosition(s, twoSeconds, BASS_POS_BYTE));
    EXPECT_EQ(audio_.BASS_ChannelGetPosition(s, BASS_POS_BYTE), twoSeconds);
    ASSERT_TRUE(output_.Run(0.5));
    EXPECT_NEAR(Seconds(s), 2.5, kFrame);

    // A stop keeps what was heard; play continues from there.
    ASSERT_TRUE(audio_.BASS_ChannelStop(s));
    EXPECT_EQ(Activity(s), kStopped);
    const double stopped = Seconds(s);
    EXPECT_NEAR(stopped, 2.5, kFrame);
    ASSERT_TRUE(output_.Run(0.2));
    EXPECT_EQ(Seconds(s), stopped);
    ASSERT_TRUE(audio_.BASS_ChannelPlay(s, 0));
    ASSERT_TRUE(output_.Run(0.3));
    EXPECT_NEAR(Seconds(s), stopped + 0.3, kFrame);

    ASSERT_TRUE(audio_.BASS_ChannelPlay(s, 1));
    EXPECT_EQ(Seconds(s), 0.0);
    ASSERT_TRUE(output_.Run(0.3));
    EXPECT_NEAR(Seconds(s), 0.3, kFrame);
    audio_.BASS_StreamFree(s);
}

TEST_F(PlaybackTest, DamagedOrVanishingFilesStopWithoutHarm) {
    const QString cutFlac = CutFlac();
    ASSERT_FALSE(cutFlac.isEmpty());
    const QString doomed = Wav(QStringLiteral("doomed.wav"), 1.0);

    const HSTREAM truncated = audio_.StreamCreateFile(cutFlac, BASS_STREAM_PRESCAN);
    const HSTREAM deleted = audio_.StreamCreateFile(doomed, BASS_STREAM_PRESCAN);
    ASSERT_NE(truncated, 0u);
    ASSERT_NE(deleted, 0u);
    ASSERT_TRUE(audio_.BASS_ChannelPlay(truncated, 1));
    ASSERT_TRUE(audio_.BASS_ChannelPlay(deleted, 1));
    ASSERT_TRUE(output_.Run(0.1));
    ASSERT_TRUE(QFile::remove(doomed));

    // Both end within 3 s of playing (the truncated file holds about 1 s).
    while ((Activity(truncated) != kStopped || Activity(deleted) != kStopped) && output_.Now() < 3.0) {
        ASSERT_TRUE(output_.Period());
    }
    EXPECT_EQ(Activity(truncated), kStopped);
    EXPECT_EQ(Activity(deleted), kStopped);
    EXPECT_GT(Seconds(truncated), 0.5);
    EXPECT_TRUE(audio_.BASS_StreamFree(truncated));
    EXPECT_TRUE(audio_.BASS_StreamFree(deleted));
}

// Waits until `count` has gone `by` past where it was, 20 s at most.
bool WaitForMore(const std::atomic<int64_t>& count, int64_t by) {
    const int64_t target = count.load() + by;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (count.load() < target) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        std::this_thread::yield();
    }
    return true;
}

TEST_F(PlaybackTest, ControlFromOneThreadWhileAnotherReadsAndTheDeviceMixesIsSafe) {
    const QString path = Wav(QStringLiteral("a.wav"), 3.0);
    std::atomic<HSTREAM> current{0};
    std::atomic<bool> done{false};
    std::atomic<int64_t> passes{0};
    // The device: a period after another, never waiting for a decoder.
    std::thread mixer([&, setTime = output_.setTime, mix = output_.mix] {
        std::vector<int16_t> out(DrivenOutput::kPeriod * 2);
        for (int64_t period = 0; !done.load(); ++period) {
            setTime(DeviceFramesToNs(period * DrivenOutput::kPeriod));
            mix(out.data(), DrivenOutput::kPeriod, 0);
            passes.fetch_add(1);
            std::this_thread::yield();  // leaves the other threads their share
        }
    });
    std::thread reader([&] {
        while (!done.load()) {
            const HSTREAM s = current.load();
            audio_.BASS_ChannelGetPosition(s, BASS_POS_BYTE);
            audio_.BASS_ChannelIsActive(s);
            audio_.BASS_ChannelBytes2Seconds(s, 4410);
        }
    });
    const auto control = [&] {
        for (int round = 0; round < 20; ++round) {
            const HSTREAM s = audio_.StreamCreateFile(path, BASS_STREAM_PRESCAN);
            ASSERT_NE(s, 0u);
            current = s;
            ASSERT_TRUE(audio_.BASS_ChannelPlay(s, 1));
            for (int i = 0; i < 5; ++i) {
                audio_.BASS_ChannelSetPosition(s, static_cast<BASS_QWORD>(i) * 44100 * 4 / 2, BASS_POS_BYTE);
                audio_.BASS_ChannelPause(s);
                audio_.BASS_ChannelPlay(s, 0);
                // The device mixes between one change and the next.
                ASSERT_TRUE(WaitForMore(passes, 2));
            }
            EXPECT_TRUE(audio_.BASS_StreamFree(s));
            EXPECT_EQ(audio_.BASS_ChannelGetPosition(s, BASS_POS_BYTE), BASS_QWORD_ERROR);
        }
    };
    control();  // a failed assertion ends the rounds, not the threads' joining
    done = true;
    reader.join();
    mixer.join();
}

TEST_F(PlaybackTest, SecondInitFailsAndFreeEndsEveryStream) {
    EXPECT_FALSE(audio_.BASS_Init(-1, 44100, BASS_DEVICE_16BITS, nullptr, nullptr));
    EXPECT_FALSE(output_.Start());
    const HSTREAM s = audio_.StreamCreateFile(Wav(QStringLiteral("a.wav"), 2.0), 0);
    ASSERT_NE(s, 0u);
    ASSERT_TRUE(audio_.BASS_ChannelPlay(s, 1));
    ASSERT_TRUE(output_.Run(0.1));
    EXPECT_TRUE(audio_.BASS_Free());
    EXPECT_EQ(Activity(s), kStopped);
    EXPECT_FALSE(audio_.BASS_StreamFree(s));
    EXPECT_FALSE(output_.Period());  // no output any more
    ASSERT_TRUE(output_.Start());
}

}  // namespace
}  // namespace lirra::test
