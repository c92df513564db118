// Streams playing through the output device (SDL's dummy driver in tests):
// positions follow real time, the end is reported once it has been heard, and
// concurrent control from several threads is safe.
#include <atomic>
#include <chrono>
#include <thread>

#include <QFile>

#include <gtest/gtest.h>

#include "tests/audio/audio_fixtures.h"
#include "tests/support/temp_folders.h"

namespace lirra::test {
namespace {

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

// How far the position may be from the time played.
constexpr double kOnTime = 0.150;
// After a resume, a seek or a restart the new audio starts with the device's
// next period (up to 93 ms at the player's settings): that much more.
constexpr double kAfterRestart = kOnTime + 0.093;

class PlaybackTest : public ::testing::Test {
protected:
    // Files that need the ffmpeg tool are made before any output thread runs:
    // forking a multi-threaded process is best avoided (and unsupported under
    // ThreadSanitizer).
    static void SetUpTestSuite() {
        encoded_ = new TempFolder;
        const QString wav48k = encoded_->writeFile(QStringLiteral("48k.wav"), MakeWav(1.6, 48000, 2));
        flac48k_ = Encode(wav48k, encoded_->file(QStringLiteral("48k.flac")), {QStringLiteral("-c:a"), QStringLiteral("flac")});
        cutFlac_ = MakeTruncatedFlac(encoded_->path(), 4.0, 0.25);
    }
    static void TearDownTestSuite() {
        delete encoded_;
        encoded_ = nullptr;
    }
    void SetUp() override { ASSERT_TRUE(audio_.StartOutput(nullptr)); }
    void TearDown() override { audio_.BASS_Free(); }

    double Seconds(HSTREAM s) {
        return audio_.BASS_ChannelBytes2Seconds(s, audio_.BASS_ChannelGetPosition(s, BASS_POS_BYTE));
    }
    // Time until the stream reports stopped, or `limit`.
    Clock::duration WaitUntilStopped(HSTREAM s, Clock::duration limit) {
        const auto start = Clock::now();
        while (audio_.BASS_ChannelIsActive(s) != BASS_ACTIVE_STOPPED && Clock::now() - start < limit) {
            std::this_thread::sleep_for(5ms);
        }
        return Clock::now() - start;
    }
    QString Wav(const QString& name, double seconds, int rate = 44100, int channels = 2) {
        return folder_.writeFile(name, MakeWav(seconds, rate, channels));
    }

    static inline TempFolder* encoded_ = nullptr;
    static inline QString flac48k_;
    static inline QString cutFlac_;
    AudioLibrary& audio_ = BuiltEngine();
    TempFolder folder_;
};

TEST_F(PlaybackTest, PositionFollowsRealTimeAndTheEndIsReportedOnceHeard) {
    ASSERT_FALSE(flac48k_.isEmpty());
    const QString cases[] = {Wav(QStringLiteral("cd.wav"), 1.6), Wav(QStringLiteral("mono.wav"), 1.6, 22050, 1), flac48k_};
    for (const QString& path : cases) {
        SCOPED_TRACE(path.toStdString());
        const HSTREAM s = audio_.StreamCreateFile(path, BASS_STREAM_PRESCAN);
        ASSERT_NE(s, 0u);
        const auto start = Clock::now();
        ASSERT_TRUE(audio_.BASS_ChannelPlay(s, 1));
        std::this_thread::sleep_until(start + 1s);
        EXPECT_NEAR(Seconds(s), 1.0, kOnTime);
        EXPECT_EQ(audio_.BASS_ChannelIsActive(s), static_cast<BASS_DWORD>(BASS_ACTIVE_PLAYING));

        WaitUntilStopped(s, 5s);
        const double played = std::chrono::duration<double>(Clock::now() - start).count();
        EXPECT_GE(played, 1.6 - 0.02);
        EXPECT_LT(played, 1.6 + 0.6);
        EXPECT_EQ(audio_.BASS_ChannelGetPosition(s, BASS_POS_BYTE), audio_.BASS_ChannelGetLength(s, BASS_POS_BYTE));
        EXPECT_TRUE(audio_.BASS_StreamFree(s));
    }
}

TEST_F(PlaybackTest, PauseHoldsThePositionAndPlayResumes) {
    const HSTREAM s = audio_.StreamCreateFile(Wav(QStringLiteral("a.wav"), 3.0), BASS_STREAM_PRESCAN);
    ASSERT_NE(s, 0u);
    ASSERT_TRUE(audio_.BASS_ChannelPlay(s, 1));
    std::this_thread::sleep_for(600ms);
    ASSERT_TRUE(audio_.BASS_ChannelPause(s));
    EXPECT_EQ(audio_.BASS_ChannelIsActive(s), static_cast<BASS_DWORD>(BASS_ACTIVE_PAUSED));
    std::this_thread::sleep_for(300ms);  // what the device held has played out
    const double paused = Seconds(s);
    std::this_thread::sleep_for(400ms);
    EXPECT_DOUBLE_EQ(Seconds(s), paused);
    EXPECT_NEAR(paused, 0.6, 0.25);

    ASSERT_TRUE(audio_.BASS_ChannelPlay(s, 0));
    std::this_thread::sleep_for(500ms);
    EXPECT_NEAR(Seconds(s), paused + 0.5, kAfterRestart);
    audio_.BASS_StreamFree(s);
}

TEST_F(PlaybackTest, SeekStopAndRestartMoveThePlayingPosition) {
    const HSTREAM s = audio_.StreamCreateFile(Wav(QStringLiteral("a.wav"), 4.0), BASS_STREAM_PRESCAN);
    ASSERT_NE(s, 0u);
    ASSERT_TRUE(audio_.BASS_ChannelPlay(s, 1));
    std::this_thread::sleep_for(200ms);
    const BASS_QWORD twoSeconds = audio_.BASS_ChannelSeconds2Bytes(s, 2.0);
    ASSERT_TRUE(audio_.BASS_ChannelSetPosition(s, twoSeconds, BASS_POS_BYTE));
    EXPECT_EQ(audio_.BASS_ChannelGetPosition(s, BASS_POS_BYTE), twoSeconds);
    std::this_thread::sleep_for(500ms);
    EXPECT_NEAR(Seconds(s), 2.5, kAfterRestart);

    // A stop keeps what was heard; play continues from there.
    ASSERT_TRUE(audio_.BASS_ChannelStop(s));
    EXPECT_EQ(audio_.BASS_ChannelIsActive(s), static_cast<BASS_DWORD>(BASS_ACTIVE_STOPPED));
    const double stopped = Seconds(s);
    EXPECT_NEAR(stopped, 2.5, kAfterRestart);
    ASSERT_TRUE(audio_.BASS_ChannelPlay(s, 0));
    std::this_thread::sleep_for(300ms);
    EXPECT_NEAR(Seconds(s), stopped + 0.3, kAfterRestart);

    ASSERT_TRUE(audio_.BASS_ChannelPlay(s, 1));
    std::this_thread::sleep_for(300ms);
    EXPECT_NEAR(Seconds(s), 0.3, kAfterRestart);
    audio_.BASS_StreamFree(s);
}

TEST_F(PlaybackTest, DamagedOrVanishingFilesStopWithoutHarm) {
    ASSERT_FALSE(cutFlac_.isEmpty());
    const QString doomed = Wav(QStringLiteral("doomed.wav"), 1.0);

    const HSTREAM truncated = audio_.StreamCreateFile(cutFlac_, BASS_STREAM_PRESCAN);
    const HSTREAM deleted = audio_.StreamCreateFile(doomed, BASS_STREAM_PRESCAN);
    ASSERT_NE(truncated, 0u);
    ASSERT_NE(deleted, 0u);
    ASSERT_TRUE(audio_.BASS_ChannelPlay(truncated, 1));
    ASSERT_TRUE(audio_.BASS_ChannelPlay(deleted, 1));
    std::this_thread::sleep_for(100ms);
    ASSERT_TRUE(QFile::remove(doomed));

    EXPECT_LT(WaitUntilStopped(truncated, 5s), 3s);
    EXPECT_LT(WaitUntilStopped(deleted, 5s), 3s);
    EXPECT_GT(Seconds(truncated), 0.5);
    EXPECT_TRUE(audio_.BASS_StreamFree(truncated));
    EXPECT_TRUE(audio_.BASS_StreamFree(deleted));
}

TEST_F(PlaybackTest, ControlFromOneThreadWhileAnotherReadsIsSafe) {
    const QString path = Wav(QStringLiteral("a.wav"), 3.0);
    std::atomic<HSTREAM> current{0};
    std::atomic<bool> done{false};
    std::thread reader([&] {
        while (!done.load()) {
            const HSTREAM s = current.load();
            audio_.BASS_ChannelGetPosition(s, BASS_POS_BYTE);
            audio_.BASS_ChannelIsActive(s);
            audio_.BASS_ChannelBytes2Seconds(s, 4410);
        }
    });
    for (int round = 0; round < 20; ++round) {
        const HSTREAM s = audio_.StreamCreateFile(path, BASS_STREAM_PRESCAN);
        ASSERT_NE(s, 0u);
        current = s;
        ASSERT_TRUE(audio_.BASS_ChannelPlay(s, 1));
        for (int i = 0; i < 5; ++i) {
            audio_.BASS_ChannelSetPosition(s, static_cast<BASS_QWORD>(i) * 44100 * 4 / 2, BASS_POS_BYTE);
            audio_.BASS_ChannelPause(s);
            audio_.BASS_ChannelPlay(s, 0);
            std::this_thread::sleep_for(2ms);
        }
        EXPECT_TRUE(audio_.BASS_StreamFree(s));
        EXPECT_EQ(audio_.BASS_ChannelGetPosition(s, BASS_POS_BYTE), BASS_QWORD_ERROR);
    }
    done = true;
    reader.join();
}

TEST_F(PlaybackTest, SecondInitFailsAndFreeEndsEveryStream) {
    EXPECT_FALSE(audio_.BASS_Init(-1, 44100, BASS_DEVICE_16BITS, nullptr, nullptr));
    const HSTREAM s = audio_.StreamCreateFile(Wav(QStringLiteral("a.wav"), 2.0), 0);
    ASSERT_NE(s, 0u);
    ASSERT_TRUE(audio_.BASS_ChannelPlay(s, 1));
    EXPECT_TRUE(audio_.BASS_Free());
    EXPECT_EQ(audio_.BASS_ChannelIsActive(s), static_cast<BASS_DWORD>(BASS_ACTIVE_STOPPED));
    EXPECT_FALSE(audio_.BASS_StreamFree(s));
    ASSERT_TRUE(audio_.StartOutput(nullptr));
}

}  // namespace
}  // namespace lirra::test
