// Converts audio between sample formats, rates and channel counts into signed
// 16-bit interleaved PCM, through libswresample. Not thread-safe.
#pragma once

#include <cstdint>
#include <vector>

extern "C" {
#include <libavutil/channel_layout.h>
#include <libavutil/samplefmt.h>
}

struct SwrContext;

namespace lirra::engine {

struct SampleLayout {
    AVSampleFormat format = AV_SAMPLE_FMT_S16;
    int rate = 0;
    int channels = 0;
    const AVChannelLayout* layout = nullptr;  // nullptr: the default layout of `channels`
};

class SampleConverter {
public:
    SampleConverter() = default;
    ~SampleConverter();
    SampleConverter(const SampleConverter&) = delete;
    SampleConverter& operator=(const SampleConverter&) = delete;

    // (Re)configures for input `in` and output S16 at `outRate` with `outChannels`.
    // False when libswresample refuses the combination.
    bool Configure(const SampleLayout& in, int outRate, int outChannels);
    bool IsConfigured() const { return context_ != nullptr; }
    // True when the input already is the output (nothing to do).
    bool IsIdentity() const { return identity_; }

    // Converts `frames` input frames (one plane per channel for planar formats)
    // and appends the result to `out`. False on a conversion error.
    bool Convert(const uint8_t* const* planes, int frames, std::vector<int16_t>& out);
    // Appends what the resampler still holds (its filter delay) to `out`.
    bool Flush(std::vector<int16_t>& out);
    // Drops buffered input, e.g. after a seek.
    void Reset();

private:
    bool Drain(const uint8_t* const* planes, int frames, std::vector<int16_t>& out);

    SwrContext* context_ = nullptr;
    SampleLayout in_;
    AVChannelLayout inLayout_{};
    AVChannelLayout outLayout_{};
    int outRate_ = 0;
    int outChannels_ = 0;
    bool identity_ = false;
};

}  // namespace lirra::engine
