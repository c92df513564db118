// What reaches the device: SDL's disk driver records the mixed output to a
// file, so the test can check pitch, length and channels of what was played.
#include <chrono>
#include <cmath>
#include <thread>

#include <QFile>

#include <gtest/gtest.h>

#include "tests/audio/audio_fixtures.h"
#include "tests/support/temp_folders.h"

namespace lirra::test {
namespace {

using namespace std::chrono_literals;

class RecordedOutputTest : public ::testing::Test {
protected:
    void SetUp() override {
        driver_ = qgetenv("SDL_AUDIODRIVER");
        recording_ = folder_.file(QStringLiteral("output.raw"));
        qputenv("SDL_AUDIODRIVER", "disk");
        qputenv("SDL_DISKAUDIOFILE", QFile::encodeName(recording_));
        ASSERT_TRUE(audio_.StartOutput(nullptr));
    }
    void TearDown() override {
        audio_.BASS_Free();
        qputenv("SDL_AUDIODRIVER", driver_);
        qunsetenv("SDL_DISKAUDIOFILE");
    }

    AudioLibrary& audio_ = BuiltEngine();
    TempFolder folder_;
    QByteArray driver_;
    QString recording_;
};

TEST_F(RecordedOutputTest, AMonoFileAtAnotherRatePlaysAtItsPitchOnBothChannels) {
    const HSTREAM s = audio_.StreamCreateFile(
        folder_.writeFile(QStringLiteral("tone.wav"), MakeWav(1.0, 22050, 1, 440.0)), BASS_STREAM_PRESCAN);
    ASSERT_NE(s, 0u);
    ASSERT_TRUE(audio_.BASS_ChannelPlay(s, 1));
    for (int i = 0; i < 400 && audio_.BASS_ChannelIsActive(s) != BASS_ACTIVE_STOPPED; ++i) {
        std::this_thread::sleep_for(10ms);
    }
    EXPECT_EQ(audio_.BASS_ChannelIsActive(s), static_cast<BASS_DWORD>(BASS_ACTIVE_STOPPED));
    audio_.BASS_Free();  // closes the recording

    QFile file(recording_);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray raw = file.readAll();
    const auto* pcm = reinterpret_cast<const qint16*>(raw.constData());
    const qsizetype frames = raw.size() / 4;  // 44100 Hz, 16-bit stereo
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

}  // namespace
}  // namespace lirra::test
