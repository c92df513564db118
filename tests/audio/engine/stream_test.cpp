// A playing stream of the engine on a scripted source and resampler, mixed by
// an output device driven by hand: whatever the decoding throws on the decoder
// thread (no memory, an error of the decoder module, anything) is caught on
// that thread. The stream then ends after what was decoded before, as at a
// decoding error, rather than taking the process down.
#include <algorithm>
#include <chrono>
#include <cstdint>
#include <memory>
#include <new>
#include <stdexcept>
#include <vector>

#include <gtest/gtest.h>

#include "audio/engine/output_device.h"
#include "audio/engine/stream.h"

namespace lirra::engine {
namespace {

constexpr size_t kPeriod = 441;  // 10 ms at the device rate
constexpr int64_t kPeriodNs = 10000000;
constexpr int64_t kLength = 44100;  // what the scripted file claims, in frames

// The sample value of `frame`, on both channels: never 0, so silence shows.
int16_t SampleOf(int64_t frame) { return static_cast<int16_t>(1 + frame % 1000); }

enum class Failure { None, OutOfMemory, Runtime, NotAnException };

[[noreturn]] void Throw(Failure failure) {
    switch (failure) {
        case Failure::OutOfMemory: throw std::bad_alloc();
        case Failure::Runtime: throw std::runtime_error("the decoder module gave up");
        case Failure::NotAnException: throw 42;
        case Failure::None: break;
    }
    throw std::logic_error("no failure scripted");
}

// 44100 Hz stereo, the device's own format. Gives `goodFrames` frames, then
// scribbles over the buffer of the next read and throws `failure`.
class ScriptedSource final : public PcmSource {
public:
    ScriptedSource(int64_t goodFrames, Failure failure) : goodFrames_(goodFrames), failure_(failure) {}
    const PcmFormat& Format() const override { return format_; }
    int64_t LengthFrames() const override { return kLength; }
    int64_t Read(int16_t* pcm, int64_t frames) override {
        const int64_t n = std::min(frames, std::min(goodFrames_, kLength) - position_);
        if (n <= 0) {
            if (failure_ == Failure::None || position_ >= kLength) return 0;
            for (int64_t i = 0; i < frames * 2; ++i) pcm[i] = -1;  // half-written output
            Throw(failure_);
        }
        for (int64_t i = 0; i < n; ++i) pcm[2 * i] = pcm[2 * i + 1] = SampleOf(position_ + i);
        position_ += n;
        return n;
    }
    bool Seek(int64_t frame) override {
        position_ = frame;
        return true;
    }

private:
    const PcmFormat format_{44100, 2, 16};
    const int64_t goodFrames_;
    const Failure failure_;
    int64_t position_ = 0;
};

// Passes the PCM on unchanged, as a converting resampler would (the stream
// reads into its scratch buffer for it); its `failAt`th Convert throws.
class ScriptedResampler final : public PcmResampler {
public:
    explicit ScriptedResampler(bool identity, int failAt = 0, Failure failure = Failure::None)
        : identity_(identity), failAt_(failAt), failure_(failure) {}
    bool IsIdentity() const override { return identity_; }
    bool Convert(const int16_t* pcm, int frames, std::vector<int16_t>& out) override {
        if (++calls_ == failAt_) {
            out.insert(out.end(), 64, -1);  // half-written output
            Throw(failure_);
        }
        out.insert(out.end(), pcm, pcm + static_cast<ptrdiff_t>(frames) * 2);
        return true;
    }
    bool Flush(std::vector<int16_t>&) override { return true; }
    void Reset() override {}

private:
    const bool identity_;
    const int failAt_;
    const Failure failure_;
    int calls_ = 0;
};

struct Played {
    std::vector<int16_t> output;  // every period mixed, stereo
    int64_t position = -1;        // heard at the end, in frames
    bool stopped = false;
};

// Plays `stream` from where it is, a period at a time, until it reports
// stopped (2 s of periods at most).
Played PlayToTheEnd(OutputDevice& device, Stream& stream, int64_t& periods) {
    Played played;
    std::vector<int16_t> period(kPeriod * 2);
    EXPECT_TRUE(stream.Play(false, 1000));
    for (int i = 0; i < 200 && stream.Activity() != BASS_ACTIVE_STOPPED; ++i) {
        device.SetTimeByHand(periods * kPeriodNs);
        EXPECT_TRUE(device.WaitUntilMixable(kPeriod, std::chrono::seconds(20)));
        device.MixByHand(period.data(), kPeriod);
        played.output.insert(played.output.end(), period.begin(), period.end());
        device.SetTimeByHand(++periods * kPeriodNs);
    }
    played.stopped = stream.Activity() == BASS_ACTIVE_STOPPED;
    played.position = stream.PositionFrames(device.NowNs());
    return played;
}

// `output` begins with `frames` frames of the source, from its frame `from`
// on, and holds only silence after them.
::testing::AssertionResult SourceThenSilence(const std::vector<int16_t>& output, int64_t from, int64_t frames) {
    const auto total = static_cast<int64_t>(output.size() / 2);
    for (int64_t i = 0; i < total; ++i) {
        const int16_t want = i < frames ? SampleOf(from + i) : 0;
        if (output[2 * i] != want || output[2 * i + 1] != want) {
            return ::testing::AssertionFailure() << "frame " << i << ": " << output[2 * i] << " where " << want
                                                 << " belongs (" << frames << " frames of audio expected)";
        }
    }
    if (total < frames) return ::testing::AssertionFailure() << "only " << total << " frames mixed";
    return ::testing::AssertionSuccess();
}

class StreamFailureTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(device_.OpenDrivenByHand(static_cast<int>(kPeriod))); }
    std::shared_ptr<Stream> Open(std::unique_ptr<PcmSource> source, std::unique_ptr<PcmResampler> resampler) {
        auto stream = std::make_shared<Stream>(std::move(source), std::move(resampler), StreamOrigin{}, false);
        device_.Attach(stream);
        return stream;
    }

    OutputDevice device_;
    int64_t periods_ = 0;
};

TEST_F(StreamFailureTest, ASourceThatThrowsEndsTheStreamAfterWhatItDecoded) {
    struct Case {
        const char* name;
        int64_t goodFrames;
        Failure failure;
    };
    const Case cases[] = {
        {"out of memory at once", 0, Failure::OutOfMemory},
        {"a runtime error after 3000 frames", 3000, Failure::Runtime},
        {"not an exception after 10000 frames", 10000, Failure::NotAnException},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto stream = Open(std::make_unique<ScriptedSource>(c.goodFrames, c.failure),
                                 std::make_unique<ScriptedResampler>(true));
        const Played played = PlayToTheEnd(device_, *stream, periods_);
        EXPECT_TRUE(played.stopped);
        EXPECT_EQ(played.position, c.goodFrames);
        // The buffer the failed read scribbled on never reaches the device.
        EXPECT_TRUE(SourceThenSilence(played.output, 0, c.goodFrames));
        device_.Detach(stream.get());
    }
}

TEST_F(StreamFailureTest, AResamplerThatThrowsEndsTheStreamAfterWhatItConverted) {
    // The stream decodes 4096 frames at a time: two chunks pass, the third throws.
    const auto stream = Open(std::make_unique<ScriptedSource>(kLength, Failure::None),
                             std::make_unique<ScriptedResampler>(false, 3, Failure::OutOfMemory));
    const Played played = PlayToTheEnd(device_, *stream, periods_);
    EXPECT_TRUE(played.stopped);
    EXPECT_EQ(played.position, 2 * 4096);
    EXPECT_TRUE(SourceThenSilence(played.output, 0, 2 * 4096));
}

TEST_F(StreamFailureTest, AStreamEndedByAFailurePlaysAgainFromWhereItIsMoved) {
    const auto stream = Open(std::make_unique<ScriptedSource>(3000, Failure::Runtime),
                             std::make_unique<ScriptedResampler>(true));
    ASSERT_TRUE(PlayToTheEnd(device_, *stream, periods_).stopped);
    // As after a decoding error: a seek starts decoding again.
    ASSERT_TRUE(stream->SetPositionFrames(1000));
    const Played again = PlayToTheEnd(device_, *stream, periods_);
    EXPECT_TRUE(again.stopped);
    EXPECT_EQ(again.position, 3000);
    EXPECT_TRUE(SourceThenSilence(again.output, 1000, 2000));
}

TEST_F(StreamFailureTest, WithoutAFailureTheWholeSourcePlays) {
    const auto stream = Open(std::make_unique<ScriptedSource>(kLength, Failure::None),
                             std::make_unique<ScriptedResampler>(false));
    const Played played = PlayToTheEnd(device_, *stream, periods_);
    EXPECT_TRUE(played.stopped);
    EXPECT_EQ(played.position, kLength);
    EXPECT_TRUE(SourceThenSilence(played.output, 0, kLength));
}

}  // namespace
}  // namespace lirra::engine
