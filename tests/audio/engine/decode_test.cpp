// Decode-only streams of the engine module: lengths, exact seeks, stream
// information and damaged input, on real files.
#include <algorithm>
#include <cmath>
#include <cstdlib>

#include <QDir>
#include <QFile>
#include <QRandomGenerator>

#include <gtest/gtest.h>

extern "C" {
#include <libavformat/avformat.h>
}

#include "tests/audio/audio_fixtures.h"
#include "tests/support/temp_folders.h"

namespace lirra::test {
namespace {

// Default length of the written WAVs and the expected length of every encoded case: 2.5 s at 44100
// Hz is 110250 frames.
constexpr double kSeconds = 2.5;
constexpr BASS_DWORD kDecode = BASS_STREAM_DECODE;
// With prescan, every packet is read at open, so the length comes from counting rather than from
// the header.
constexpr BASS_DWORD kDecodePrescan = BASS_STREAM_DECODE | BASS_STREAM_PRESCAN;

// Each test gets a fresh folder. TearDown frees every stream Open returned, even when a failed
// ASSERT ends the test early.
class DecodeTest : public ::testing::Test {
protected:
    void TearDown() override {
        // Holds only handles from Open. Streams made directly through StreamCreateFile, as in
        // FreedOrUnknownHandlesFailCleanly, are not freed a second time.
        for (HSTREAM s : opened_) audio_.BASS_StreamFree(s);
    }
    // A failed open returns 0 and records nothing.
    HSTREAM Open(const QString& path, BASS_DWORD flags = kDecode) {
        const HSTREAM s = audio_.StreamCreateFile(path, flags);
        if (s != 0) opened_.push_back(s);
        return s;
    }
    QString Wav(const QString& name, double seconds = kSeconds, int rate = 44100, int channels = 2) {
        return folder_.writeFile(name, MakeWav(seconds, rate, channels));
    }
    // Assumes 16-bit samples. For example, 441000 bytes of stereo divided by 4 gives 110250
    // frames, which is 2.5 s.
    int64_t Frames(HSTREAM s, BASS_QWORD bytes) {
        BASS_CHANNELINFO info{};
        audio_.BASS_ChannelGetInfo(s, &info);
        return static_cast<int64_t>(bytes / (info.chans * 2));
    }

    AudioLibrary& audio_ = BuiltEngine();
    TempFolder folder_;
    std::vector<HSTREAM> opened_;
};

// Every format is encoded from one source, so each must report 44100 or 48000 Hz stereo, a length
// within one codec frame of 2.5 s, and exactly as many frames from decoding as it reports.
TEST_F(DecodeTest, LengthIsTheTrueLengthAndWhatDecodes) {
    struct Case {
        const char* name;
        QStringList codec;  // empty: a WAV written directly
        BASS_DWORD flags;
        int rate;
        int64_t frameTolerance;  // one codec frame
    };
    const Case cases[] = {
        {"pcm.wav", {}, kDecode, 44100, 0},
        {"flac.flac", {QStringLiteral("-c:a"), QStringLiteral("flac")}, kDecode, 44100, 0},
        {"cbr.mp3", {QStringLiteral("-c:a"), QStringLiteral("libmp3lame"), QStringLiteral("-b:a"), QStringLiteral("128k")},
         kDecode, 44100, 1152},
        // Variable bit rate without a header: only counting packets is exact, and
        // with no record of the encoder's delay and padding both stay in the
        // stream (two frames at most).
        {"vbr.mp3", {QStringLiteral("-c:a"), QStringLiteral("libmp3lame"), QStringLiteral("-q:a"), QStringLiteral("4"),
                     QStringLiteral("-write_xing"), QStringLiteral("0")},
         kDecodePrescan, 44100, 2 * 1152},
        {"vorbis.ogg", {QStringLiteral("-c:a"), QStringLiteral("libvorbis")}, kDecode, 44100, 2048},
        {"opus.opus", {QStringLiteral("-c:a"), QStringLiteral("libopus")}, kDecode, 48000, 960},
        {"alac.m4a", {QStringLiteral("-c:a"), QStringLiteral("alac")}, kDecode, 44100, 4096},
        {"aac.m4a", {QStringLiteral("-c:a"), QStringLiteral("aac")}, kDecode, 44100, 1024},
        {"wavpack.wv", {QStringLiteral("-c:a"), QStringLiteral("wavpack")}, kDecode, 44100, 0},
        {"wma.wma", {QStringLiteral("-c:a"), QStringLiteral("wmav2")}, kDecode, 44100, 2048},
    };
    // One source for all cases, so each expected length is kSeconds.
    const QString source = Wav(QStringLiteral("source.wav"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = c.codec.isEmpty()
                                 ? source
                                 : Encode(source, folder_.file(QLatin1String(c.name)), c.codec);
        // Encode gives an empty path when encoding failed.
        ASSERT_FALSE(path.isEmpty());
        const HSTREAM s = Open(path, c.flags);
        ASSERT_NE(s, 0u);
        BASS_CHANNELINFO info{};
        ASSERT_TRUE(audio_.BASS_ChannelGetInfo(s, &info));
        EXPECT_EQ(info.freq, static_cast<BASS_DWORD>(c.rate));
        EXPECT_EQ(info.chans, 2u);

        const BASS_QWORD bytes = audio_.BASS_ChannelGetLength(s, BASS_POS_BYTE);
        ASSERT_NE(bytes, BASS_QWORD_ERROR);
        const double seconds = audio_.BASS_ChannelBytes2Seconds(s, bytes);
        // The tolerance is one codec frame in seconds: for CBR MP3, 1152 / 44100 ≈ 26 ms. The 1e-9
        // lets the exact cases with tolerance 0 pass despite floating-point rounding.
        EXPECT_NEAR(seconds, kSeconds, static_cast<double>(c.frameTolerance) / c.rate + 1e-9);
        // Converting back to bytes must give the same count, so the conversions do not drift.
        EXPECT_EQ(audio_.BASS_ChannelSeconds2Bytes(s, seconds), bytes);

        // Halving the sample count relies on the two channels checked above.
        const auto decodedFrames = static_cast<int64_t>(DecodeAll(audio_, s).size() / 2);
        EXPECT_NEAR(static_cast<double>(decodedFrames), static_cast<double>(Frames(s, bytes)),
                    static_cast<double>(c.frameTolerance));
        // Once everything is decoded, the stream reports stopped.
        EXPECT_EQ(audio_.BASS_ChannelIsActive(s), static_cast<BASS_DWORD>(BASS_ACTIVE_STOPPED));
    }
}

TEST_F(DecodeTest, PrescanCountsTheExactLengthOfAVbrMp3WithoutHeader) {
    const QString path = Encode(Wav(QStringLiteral("s.wav"), 20.0), folder_.file(QStringLiteral("v.mp3")),
                                {QStringLiteral("-c:a"), QStringLiteral("libmp3lame"), QStringLiteral("-q:a"),
                                 QStringLiteral("2"), QStringLiteral("-write_xing"), QStringLiteral("0")});
    ASSERT_FALSE(path.isEmpty());
    const HSTREAM s = Open(path, kDecodePrescan);
    ASSERT_NE(s, 0u);
    const int64_t length = Frames(s, audio_.BASS_ChannelGetLength(s, BASS_POS_BYTE));
    const auto decoded = static_cast<int64_t>(DecodeAll(audio_, s).size() / 2);
    // With prescan, the reported length and the decoded frames must agree exactly.
    EXPECT_EQ(length, decoded);
    // Against the true 20 s, the encoder's delay and padding may add up to two frames (2304
    // frames).
    EXPECT_NEAR(static_cast<double>(length), 20.0 * 44100, 2 * 1152);
}

TEST_F(DecodeTest, SeekLandsOnTheExactFrameInPcmAndFlac) {
    const QString wav = Wav(QStringLiteral("s.wav"), 3.0);
    const QString flac = Encode(wav, folder_.file(QStringLiteral("s.flac")), {QStringLiteral("-c:a"), QStringLiteral("flac")});
    ASSERT_FALSE(flac.isEmpty());
    for (const QString& path : {wav, flac}) {
        SCOPED_TRACE(path.toStdString());
        // The reference is decoded from a separate stream, so seeks on `s` cannot change it.
        const QList<qint16> whole = DecodeAll(audio_, Open(path));
        const HSTREAM s = Open(path);
        ASSERT_NE(s, 0u);
        // Frames chosen off block boundaries, forwards and backwards.
        for (const int64_t frame : {77777LL, 12345LL, 100001LL, 0LL}) {
            // A frame is 4 bytes in 16-bit stereo: frame 77777 is byte 311108.
            ASSERT_TRUE(audio_.BASS_ChannelSetPosition(s, static_cast<BASS_QWORD>(frame * 4), BASS_POS_BYTE));
            EXPECT_EQ(audio_.BASS_ChannelGetPosition(s, BASS_POS_BYTE), static_cast<BASS_QWORD>(frame * 4));
            std::vector<qint16> got(2048);
            // 2048 samples is 1024 frames, which is 4096 bytes.
            ASSERT_EQ(audio_.BASS_ChannelGetData(s, got.data(), 4096), 4096u);
            for (size_t i = 0; i < got.size(); ++i) {
                // Interleaved stereo: frame f starts at sample index 2f.
                ASSERT_EQ(got[i], whole[static_cast<qsizetype>(frame * 2) + static_cast<qsizetype>(i)]) << frame;
            }
        }
        // 3 s of stereo is 529200 bytes, so one frame past the end, at 529204, must be refused.
        EXPECT_FALSE(audio_.BASS_ChannelSetPosition(s, 3 * 44100 * 4 + 4, BASS_POS_BYTE));
    }
}

// Where a loud tone begins in decoded samples: the frame index.
qsizetype ToneOnset(const QList<qint16>& samples) {
    // Finds the first sample of magnitude 3000 or more and halves its index, since the samples are
    // interleaved. With no tone found it returns samples.size()/2.
    qsizetype i = 0;
    while (i < samples.size() && std::abs(samples[i]) < 3000) ++i;
    return i / 2;
}

// Each file is silent until 6 s and then loud. A seek to 5.5 s must find the tone where an
// undisturbed decode found it.
TEST_F(DecodeTest, SeekInLossyFilesLandsWithin20Milliseconds) {
    struct Case {
        const char* name;
        QStringList codec;
        BASS_DWORD flags;
    };
    const Case cases[] = {
        {"cbr.mp3", {QStringLiteral("-c:a"), QStringLiteral("libmp3lame"), QStringLiteral("-b:a"), QStringLiteral("192k")}, kDecode},
        {"vbr.mp3", {QStringLiteral("-c:a"), QStringLiteral("libmp3lame"), QStringLiteral("-q:a"), QStringLiteral("2"),
                     QStringLiteral("-write_xing"), QStringLiteral("0")}, kDecodePrescan},
        {"vorbis.ogg", {QStringLiteral("-c:a"), QStringLiteral("libvorbis")}, kDecode},
        {"opus.opus", {QStringLiteral("-c:a"), QStringLiteral("libopus")}, kDecode},
    };
    constexpr double kToneAt = 6.0;
    constexpr double kSeekTo = 5.5;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = MakeToneAfterSilence(folder_.file(QLatin1String(c.name)), 8.0, kToneAt, c.codec);
        ASSERT_FALSE(path.isEmpty());
        // The tone's place in the stream's own timeline, which a file without
        // a header shifts by the encoder's delay.
        const qsizetype onsetFromStart = ToneOnset(DecodeAll(audio_, Open(path, c.flags)));
        const HSTREAM s = Open(path, c.flags);
        ASSERT_NE(s, 0u);
        BASS_CHANNELINFO info{};
        ASSERT_TRUE(audio_.BASS_ChannelGetInfo(s, &info));
        // Taken from the stream, because Opus decodes at 48000 Hz.
        const double rate = info.freq;
        EXPECT_NEAR(onsetFromStart / rate, kToneAt, 0.030);
        ASSERT_TRUE(audio_.BASS_ChannelSetPosition(s, audio_.BASS_ChannelSeconds2Bytes(s, kSeekTo), BASS_POS_BYTE));
        const QList<qint16> afterSeek = DecodeAll(audio_, s);
        // If no tone is found, ToneOnset × 2 equals the size, so this fails instead of comparing a
        // bogus onset.
        ASSERT_LT(ToneOnset(afterSeek) * 2, afterSeek.size());
        // If the seek lands exactly, the tone appears 0.5 s in, and 5.5 + 0.5 matches the onset
        // from the start.
        EXPECT_NEAR(kSeekTo + ToneOnset(afterSeek) / rate, onsetFromStart / rate, 0.020);
    }
}

// A four-channel tracker module: one pattern (64 rows at speed 6 and 125 BPM,
// 7.68 s) that starts one square-wave sample on its first row.
QByteArray MakeTrackerModule() {
    // Starts with a 20-byte title field.
    QByteArray mod(20, '\0');
    mod.replace(0, 4, "test");
    // 31 sample headers of 30 bytes each. Only the first describes a sample.
    for (int i = 0; i < 31; ++i) {
        QByteArray header(30, '\0');
        if (i == 0) {
            // 0x03E8 is 1000 words, the 2000 bytes appended at the end.
            header[22] = 0x03;  // length: 1000 words, big-endian
            header[23] = static_cast<char>(0xE8);
            header[25] = 64;    // volume
            header[29] = 1;     // loop length 1 word: no loop
        }
        mod += header;
    }
    mod += char(1);  // song length
    mod += char(127);
    // An order table of 128 entries, all pointing to pattern 0.
    mod += QByteArray(128, '\0');  // pattern 0 only
    mod += "M.K.";
    // 64 rows × 4 channels × 4 bytes per note.
    QByteArray pattern(64 * 4 * 4, '\0');
    const int period = 428;
    // The first note of row 0, channel 0: the period goes in bytes 0–1 and the high nibble of byte
    // 2 holds sample number 1.
    pattern[0] = static_cast<char>(period >> 8);
    pattern[1] = static_cast<char>(period & 0xFF);
    pattern[2] = 0x10;  // sample 1
    mod += pattern;
    // A square wave: signed bytes alternate between 100 and −100 every 16 samples.
    for (int i = 0; i < 2000; ++i) mod += static_cast<char>((i / 16) % 2 == 0 ? 100 : -100);
    return mod;
}

TEST_F(DecodeTest, TrackerModulesDecode) {
    // Skips the test when FFmpeg has no libopenmpt demuxer.
    if (av_find_input_format("libopenmpt") == nullptr) GTEST_SKIP() << "FFmpeg without libopenmpt";
    const HSTREAM s = Open(folder_.writeFile(QStringLiteral("tune.MOD"), MakeTrackerModule()));
    ASSERT_NE(s, 0u);
    // 64 rows × 6 ticks × 0.02 s per tick, which is 2.5 / 125 at 125 BPM, gives 7.68 s.
    EXPECT_NEAR(audio_.BASS_ChannelBytes2Seconds(s, audio_.BASS_ChannelGetLength(s, BASS_POS_BYTE)), 7.68, 0.05);
    const QList<qint16> pcm = DecodeAll(audio_, s);
    // A sample above 1000 shows the square wave was rendered, not only silence.
    EXPECT_TRUE(std::any_of(pcm.begin(), pcm.end(), [](qint16 v) { return std::abs(v) > 1000; }));
}

TEST_F(DecodeTest, InformationAndFileSize) {
    const QString path = Wav(QStringLiteral("mono.wav"), 1.0, 22050, 1);
    const HSTREAM s = Open(path);
    ASSERT_NE(s, 0u);
    BASS_CHANNELINFO info{};
    ASSERT_TRUE(audio_.BASS_ChannelGetInfo(s, &info));
    EXPECT_EQ(info.freq, 22050u);
    EXPECT_EQ(info.chans, 1u);
    EXPECT_EQ(info.origres, 16u);
    // The end position in the file equals the file's size on disk.
    EXPECT_EQ(audio_.BASS_StreamGetFilePosition(s, BASS_FILEPOS_END), static_cast<BASS_QWORD>(QFile(path).size()));
    // 22050 frames × 1 channel × 2 bytes is 44100 bytes.
    EXPECT_EQ(audio_.BASS_ChannelGetLength(s, BASS_POS_BYTE), 22050u * 2);
    // 22050 bytes of 16-bit mono is 11025 frames, which is 0.5 s.
    EXPECT_DOUBLE_EQ(audio_.BASS_ChannelBytes2Seconds(s, 22050), 0.5);
}

TEST_F(DecodeTest, UnicodeFileNamesOpen) {
    const QString path = Wav(QStringLiteral("Müsik 曲 🎵.wav"), 0.5);
    const HSTREAM s = Open(path);
    ASSERT_NE(s, 0u);
    BASS_CHANNELINFO info{};
    ASSERT_TRUE(audio_.BASS_ChannelGetInfo(s, &info));
    // The file name in the stream information is UTF-8 and must give back the same path.
    EXPECT_EQ(QString::fromUtf8(info.filename), path);
}

TEST_F(DecodeTest, DamagedOrMissingInputFailsToOpen) {
    // 64 KiB of noise from a fixed seed, so every run writes the same bytes.
    QByteArray noise(64 * 1024, '\0');
    QRandomGenerator random(7);
    // fillRange fills size/4 32-bit words, which covers the whole buffer.
    random.fillRange(reinterpret_cast<quint32*>(noise.data()), noise.size() / 4);
    const QString cases[] = {
        folder_.writeFile(QStringLiteral("empty.mp3"), QByteArray()),
        folder_.writeFile(QStringLiteral("noise.mp3"), noise),
        folder_.writeFile(QStringLiteral("noise.flac"), noise),
        folder_.writeFile(QStringLiteral("text.wav"), QByteArray("RIFF but not really")),
        folder_.makeDir(QStringLiteral("folder.mp3")),
        folder_.file(QStringLiteral("missing.wav")),
        QString(),
    };
    for (const QString& path : cases) {
        SCOPED_TRACE(path.toStdString());
        // Each damaged or missing input must fail both with and without prescan.
        EXPECT_EQ(Open(path, kDecode), 0u);
        EXPECT_EQ(Open(path, kDecodePrescan), 0u);
    }
    // A direct call with a null file name must also fail.
    EXPECT_EQ(audio_.BASS_StreamCreateFile(0, nullptr, 0, 0, kDecode), 0u);
}

TEST_F(DecodeTest, TruncatedFlacDecodesWhatIsThereThenEnds) {
    const QString flac = MakeTruncatedFlac(folder_.path(), 4.0, 0.5);
    ASSERT_FALSE(flac.isEmpty());
    const HSTREAM s = Open(flac);
    ASSERT_NE(s, 0u);
    // Frames decoded from the truncated file, taken as stereo samples halved.
    const auto frames = DecodeAll(audio_, s).size() / 2;
    // It must yield more than one second of 44100 Hz frames, and fewer than three.
    EXPECT_GT(frames, 44100 * 1);
    EXPECT_LT(frames, 44100 * 3);
    // After the data runs out, the stream ends as stopped instead of failing mid-decode.
    EXPECT_EQ(audio_.BASS_ChannelIsActive(s), static_cast<BASS_DWORD>(BASS_ACTIVE_STOPPED));
}

TEST_F(DecodeTest, FreedOrUnknownHandlesFailCleanly) {
    // Opened directly, not through Open, so TearDown does not free it again after the frees below.
    const HSTREAM s = audio_.StreamCreateFile(Wav(QStringLiteral("a.wav"), 0.2), kDecode);
    ASSERT_NE(s, 0u);
    EXPECT_TRUE(audio_.BASS_StreamFree(s));
    // Freeing a handle a second time fails.
    EXPECT_FALSE(audio_.BASS_StreamFree(s));
    EXPECT_EQ(audio_.BASS_ChannelGetLength(s, BASS_POS_BYTE), BASS_QWORD_ERROR);
    EXPECT_EQ(audio_.BASS_ChannelGetPosition(s, BASS_POS_BYTE), BASS_QWORD_ERROR);
    // A negative result marks the error here.
    EXPECT_LT(audio_.BASS_ChannelBytes2Seconds(s, 100), 0.0);
    EXPECT_FALSE(audio_.BASS_ChannelSetPosition(s, 0, BASS_POS_BYTE));
    // A handle that is gone reports stopped.
    EXPECT_EQ(audio_.BASS_ChannelIsActive(s), static_cast<BASS_DWORD>(BASS_ACTIVE_STOPPED));
    BASS_CHANNELINFO info{};
    EXPECT_FALSE(audio_.BASS_ChannelGetInfo(s, &info));
    // Playing needs the output, and a decode-only stream never plays.
    const HSTREAM d = Open(Wav(QStringLiteral("b.wav"), 0.2));
    // Fails because `d` is decode-only.
    EXPECT_FALSE(audio_.BASS_ChannelPlay(d, 1));
    // No output is started in this fixture, so a stream meant for playback cannot be created.
    EXPECT_EQ(audio_.StreamCreateFile(Wav(QStringLiteral("c.wav"), 0.2), BASS_STREAM_PRESCAN), 0u);
}

}  // namespace
}  // namespace lirra::test
