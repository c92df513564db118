// The engine's FFmpeg side, built as its own module (liblirra_decoder.so beside
// libbass.so) so that loading libbass.so maps SDL2 only: FFmpeg's libraries are
// mapped the first time a stream is created (see decoder_loader.h).
//
// Both modules come from one build with one compiler and standard library, so
// the interface is C++ (virtual calls, std::unique_ptr, std::string, exceptions);
// only the entry point that libbass.so looks up has C linkage. An exception out
// of a source or resampler never leaves the thread it was thrown on: a playing
// stream's decoder thread catches it and ends that stream (stream.h), and on a
// caller's thread the C interface turns it into that call's failure.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "audio/engine/pcm_source.h"

namespace lirra::engine {

struct DecodeOptions {
    // Count the length from every packet of the file (exact even without a
    // length header), without decoding them.
    bool prescan = false;
    // Decode the first frame now, proving the file decodes. Measuring a
    // length skips it: opening many files for their lengths stays as cheap as
    // reading their headers.
    bool decodeFirstFrame = true;
};

// Converts interleaved 16-bit PCM to another rate and channel count. Not
// thread-safe: the owning stream serialises calls.
class PcmResampler {
public:
    virtual ~PcmResampler() = default;

    // True when input and output formats are the same: nothing to convert.
    virtual bool IsIdentity() const = 0;
    // Converts `frames` frames and appends the result to `out`. False on failure.
    virtual bool Convert(const int16_t* pcm, int frames, std::vector<int16_t>& out) = 0;
    // Appends what the filter still holds to `out`, at the end of the input.
    virtual bool Flush(std::vector<int16_t>& out) = 0;
    // Drops buffered input, e.g. after a seek.
    virtual void Reset() = 0;
};

// The module's services; one instance, living as long as the module. Thread-safe.
class Decoder {
public:
    // PCM from any file FFmpeg decodes; nullptr when it cannot be opened or
    // holds no decodable audio.
    virtual std::unique_ptr<PcmSource> OpenFile(const std::string& path, const DecodeOptions& options) const = 0;
    // nullptr when the formats are not usable.
    virtual std::unique_ptr<PcmResampler> NewResampler(int inRate, int inChannels, int outRate,
                                                       int outChannels) const = 0;

protected:
    ~Decoder() = default;
};

}  // namespace lirra::engine

#define LIRRA_DECODER_MODULE_FILE "liblirra_decoder.so"
#define LIRRA_DECODER_ENTRY_POINT "lirra_decoder"

extern "C" {
typedef const lirra::engine::Decoder* (*LirraDecoderEntry)();
}
