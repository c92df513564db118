/*
 * Wraps one libswresample context that turns input audio into interleaved signed 16-bit PCM at a
 * chosen rate and channel count. Configure must succeed before Convert, Flush or Reset do
 * anything. Each Configure first frees the previous context and layouts, so a refused combination
 * leaves the converter unconfigured. Convert and Flush both end in Drain, which grows the output
 * vector by the most the resampler can yield, then trims it to what was made.
 */
#include "audio/engine/sample_converter.h"

extern "C" {
#include <libswresample/swresample.h>
}

namespace lirra::engine {

SampleConverter::~SampleConverter() {
    swr_free(&context_);
    av_channel_layout_uninit(&inLayout_);
    av_channel_layout_uninit(&outLayout_);
}

bool SampleConverter::Configure(const SampleLayout& in, int outRate, int outChannels) {
    swr_free(&context_);
    av_channel_layout_uninit(&inLayout_);
    av_channel_layout_uninit(&outLayout_);
    if (in.rate <= 0 || in.channels <= 0 || outRate <= 0 || outChannels <= 0) return false;
    // The caller's layout is copied only when its order is known and its channel count matches
    // `channels`. Otherwise the default layout for that count is used.
    if (in.layout != nullptr && in.layout->order != AV_CHANNEL_ORDER_UNSPEC &&
        in.layout->nb_channels == in.channels) {
        if (av_channel_layout_copy(&inLayout_, in.layout) < 0) return false;
    } else {
        av_channel_layout_default(&inLayout_, in.channels);
    }
    av_channel_layout_default(&outLayout_, outChannels);
    if (swr_alloc_set_opts2(&context_, &outLayout_, AV_SAMPLE_FMT_S16, outRate, &inLayout_,
                            in.format, in.rate, 0, nullptr) < 0 ||
        swr_init(context_) < 0) {
        swr_free(&context_);
        return false;
    }
    in_ = in;
    // in_ keeps no pointer into the caller's layout; the owned copy is inLayout_.
    in_.layout = nullptr;
    outRate_ = outRate;
    outChannels_ = outChannels;
    // Only S16 input at the output rate and channel count counts as identity; a different channel
    // layout with the same count still counts.
    identity_ = in.format == AV_SAMPLE_FMT_S16 && in.rate == outRate && in.channels == outChannels;
    return true;
}

bool SampleConverter::Convert(const uint8_t* const* planes, int frames,
                              std::vector<int16_t>& out) {
    if (context_ == nullptr || frames < 0) return false;
    // Zero frames succeed with nothing appended. Only Flush passes the null input that makes
    // libswresample hand out what it holds.
    if (frames == 0) return true;
    return Drain(planes, frames, out);
}

bool SampleConverter::Flush(std::vector<int16_t>& out) {
    if (context_ == nullptr) return false;
    return Drain(nullptr, 0, out);
}

bool SampleConverter::Drain(const uint8_t* const* planes, int frames, std::vector<int16_t>& out) {
    // An upper bound covering `frames` plus the buffered delay. With stereo output and a bound of
    // 1100, out grows by 2200 samples; if 1024 frames are made, it is cut back to 2048.
    const int capacity = swr_get_out_samples(context_, frames);
    if (capacity < 0) return false;
    if (capacity == 0) return true;
    const size_t start = out.size();
    out.resize(start + static_cast<size_t>(capacity) * static_cast<size_t>(outChannels_));
    auto* target = reinterpret_cast<uint8_t*>(out.data() + start);
    const int made = swr_convert(context_, &target, capacity,
                                 const_cast<const uint8_t**>(planes), frames);
    if (made < 0) {
        out.resize(start);
        return false;
    }
    out.resize(start + static_cast<size_t>(made) * static_cast<size_t>(outChannels_));
    return true;
}

void SampleConverter::Reset() {
    if (context_ == nullptr) return;
    // Re-initialising drops the samples held in the filter.
    swr_close(context_);
    // If re-initialising fails, the context is freed: IsConfigured turns false and Convert and
    // Flush return false until the next Configure.
    if (swr_init(context_) < 0) swr_free(&context_);
}

}  // namespace lirra::engine
