// The entry point of liblirra_decoder.so: FFmpeg sources and resamplers.
#include "audio/engine/decoder_module.h"

extern "C" {
#include <libavutil/log.h>
}

#include "audio/engine/ffmpeg_source.h"
#include "audio/engine/sample_converter.h"

namespace lirra::engine {
namespace {

// Wraps SampleConverter with the input fixed to interleaved signed 16-bit samples at the given
// rate and channel count. Convert hands the pcm pointer over as the single plane.
class FfmpegResampler final : public PcmResampler {
public:
    bool Configure(int inRate, int inChannels, int outRate, int outChannels) {
        return converter_.Configure(SampleLayout{AV_SAMPLE_FMT_S16, inRate, inChannels}, outRate, outChannels);
    }
    bool IsIdentity() const override { return converter_.IsIdentity(); }
    bool Convert(const int16_t* pcm, int frames, std::vector<int16_t>& out) override {
        const auto* plane = reinterpret_cast<const uint8_t*>(pcm);
        return converter_.Convert(&plane, frames, out);
    }
    bool Flush(std::vector<int16_t>& out) override { return converter_.Flush(out); }
    void Reset() override { converter_.Reset(); }

private:
    SampleConverter converter_;
};

class FfmpegDecoder final : public Decoder {
public:
    // The FFmpeg log level is process-wide; it is set when the static decoder in lirra_decoder is
    // first constructed.
    FfmpegDecoder() {
        // Failures are reported as results; FFmpeg's console chatter is not wanted.
        av_log_set_level(AV_LOG_QUIET);
    }
    std::unique_ptr<PcmSource> OpenFile(const std::string& path, const DecodeOptions& options) const override {
        return FfmpegSource::Open(path, options);
    }
    std::unique_ptr<PcmResampler> NewResampler(int inRate, int inChannels, int outRate,
                                               int outChannels) const override {
        auto resampler = std::make_unique<FfmpegResampler>();
        // A format pair the converter rejects gives nullptr instead of an unconfigured resampler.
        if (!resampler->Configure(inRate, inChannels, outRate, outChannels)) return nullptr;
        return resampler;
    }
};

}  // namespace
}  // namespace lirra::engine

// The function-local static is constructed once, on the first call, with thread-safe
// initialisation. Every call returns that same instance.
extern "C" __attribute__((visibility("default"))) const lirra::engine::Decoder* lirra_decoder() {
    static const lirra::engine::FfmpegDecoder decoder;
    return &decoder;
}
