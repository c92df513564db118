// Damaged files of every format the player opens, through the engine module
// as the player loads it: each is opened, decoded or played a moment, sought
// in and freed. None may crash, hang (decoding is bounded per file, and each
// period of playback waits a bounded time for its audio) or claim a length
// over a day. The corpus is made for the test by scripts/make-damaged-audio.py.
#include <spawn.h>
#include <sys/wait.h>

#include <vector>

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include "tests/audio/audio_fixtures.h"
#include "tests/audio/engine/driven_output.h"
#include "tests/support/temp_folders.h"

extern char** environ;

namespace lirra::test {
namespace {

constexpr double kDay = 24 * 3600.0;
// The clean files last half a second; decoding more than this much PCM from one
// (about 10 minutes of 44.1 kHz stereo) means the decoder does not end.
constexpr int kMaxDecodeCalls = 1600;
constexpr BASS_DWORD kChunk = 64 * 1024;

// Runs the corpus script into `folder`; the files it wrote.
QStringList MakeCorpus(const QString& folder) {
    QList<QByteArray> storage{"python3", QFile::encodeName(QStringLiteral(LIRRA_SOURCE_DIR "/scripts/make-damaged-audio.py")),
                              QFile::encodeName(folder)};
    std::vector<char*> argv;
    for (QByteArray& arg : storage) argv.push_back(arg.data());
    argv.push_back(nullptr);
    // posix_spawn: the engine's threads are not yet running, and the child only execs.
    pid_t pid = 0;
    if (posix_spawnp(&pid, "python3", nullptr, nullptr, argv.data(), environ) != 0) return {};
    int status = 0;
    if (waitpid(pid, &status, 0) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0) return {};
    QStringList files;
    for (const QString& name : QDir(folder).entryList(QDir::Files, QDir::Name)) files.append(folder + u'/' + name);
    return files;
}

class DamagedAudioTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        folder_ = new TempFolder;
        files_ = MakeCorpus(folder_->path());
    }
    static void TearDownTestSuite() {
        delete folder_;
        folder_ = nullptr;
        files_.clear();
    }
    void SetUp() override { ASSERT_GE(files_.size(), 200) << "the damaged corpus was not made"; }

    // The stream's length in seconds, or a negative value when it has none.
    double LengthSeconds(HSTREAM s) const {
        const BASS_QWORD bytes = audio_.BASS_ChannelGetLength(s, BASS_POS_BYTE);
        return bytes == BASS_QWORD_ERROR ? -1.0 : audio_.BASS_ChannelBytes2Seconds(s, bytes);
    }
    // Moves to the middle of a stream with a length; whether it can is the file's business.
    void SeekToMiddle(HSTREAM s) const {
        const BASS_QWORD bytes = audio_.BASS_ChannelGetLength(s, BASS_POS_BYTE);
        if (bytes != BASS_QWORD_ERROR && bytes > 0)
            audio_.BASS_ChannelSetPosition(s, audio_.BASS_ChannelSeconds2Bytes(s, LengthSeconds(s) / 2), BASS_POS_BYTE);
    }
    // Decodes until the end, kMaxDecodeCalls reads at most; whether it ended.
    bool DecodesToTheEnd(HSTREAM s) const {
        std::vector<char> chunk(kChunk);
        for (int call = 0; call < kMaxDecodeCalls; ++call) {
            const BASS_DWORD got = audio_.BASS_ChannelGetData(s, chunk.data(), kChunk);
            if (got == static_cast<BASS_DWORD>(-1) || got == 0) return true;
            if (got > kChunk) return false;
        }
        return false;
    }

    static inline TempFolder* folder_ = nullptr;
    static inline QStringList files_;
    AudioLibrary& audio_ = BuiltEngine();
};

TEST_F(DamagedAudioTest, DecodingEachFileEndsAndNoLengthExceedsADay) {
    int opened = 0;
    for (const QString& path : std::as_const(files_)) {
        SCOPED_TRACE(path.toStdString());
        // The length from the header alone, then from every packet.
        const HSTREAM quick = audio_.StreamCreateFile(path, BASS_STREAM_DECODE);
        if (quick != 0) {
            EXPECT_LT(LengthSeconds(quick), kDay);
            EXPECT_TRUE(audio_.BASS_StreamFree(quick));
        }
        const HSTREAM s = audio_.StreamCreateFile(path, BASS_STREAM_DECODE | BASS_STREAM_PRESCAN);
        if (s == 0) continue;
        ++opened;
        EXPECT_LT(LengthSeconds(s), kDay);
        EXPECT_TRUE(DecodesToTheEnd(s));
        SeekToMiddle(s);
        EXPECT_TRUE(DecodesToTheEnd(s));
        EXPECT_TRUE(audio_.BASS_StreamFree(s));
    }
    // Much damage leaves a playable file: the test must have decoded many.
    EXPECT_GT(opened, static_cast<int>(files_.size()) / 3);
}

TEST_F(DamagedAudioTest, PlayingEachFileAMomentAndSeekingInItNeverStallsTheOutput) {
    DrivenOutput output(audio_);
    ASSERT_TRUE(output.Start());
    int played = 0;
    for (const QString& path : std::as_const(files_)) {
        SCOPED_TRACE(path.toStdString());
        const HSTREAM s = audio_.StreamCreateFile(path, BASS_STREAM_PRESCAN);
        if (s == 0) continue;
        EXPECT_LT(LengthSeconds(s), kDay);
        if (!audio_.BASS_ChannelPlay(s, 1)) {
            EXPECT_TRUE(audio_.BASS_StreamFree(s));
            continue;
        }
        ++played;
        // Each period waits, boundedly, for every playing stream's audio or its end.
        ASSERT_TRUE(output.Run(0.05));
        SeekToMiddle(s);
        ASSERT_TRUE(output.Run(0.05));
        EXPECT_TRUE(audio_.BASS_StreamFree(s));
    }
    audio_.BASS_Free();
    EXPECT_GT(played, static_cast<int>(files_.size()) / 3);
}

}  // namespace
}  // namespace lirra::test
