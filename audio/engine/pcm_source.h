// A source of decoded PCM: signed 16-bit interleaved samples at the file's own
// sample rate and channel count. Byte positions and lengths of a stream are
// those of this PCM. Not thread-safe: the owning stream serialises calls.
#pragma once

#include <cstdint>
#include <string>

namespace lirra::engine {

struct PcmFormat {
    int sampleRate = 0;
    int channels = 0;
    int originalBits = 0;  // resolution of the coded data, 0 when unknown

    int FrameBytes() const { return channels * 2; }
};

class PcmSource {
public:
    virtual ~PcmSource() = default;

    virtual const PcmFormat& Format() const = 0;
    // Length in frames; -1 when the source cannot tell.
    virtual int64_t LengthFrames() const = 0;
    // Fills up to `frames` frames. Returns frames written, 0 at the end, -1 on a
    // decoding error (after which the source stays ended). It may also throw
    // (std::bad_alloc, anything): on a playing stream's decoder thread that
    // ends the stream as a decoding error does, with what it wrote dropped.
    virtual int64_t Read(int16_t* pcm, int64_t frames) = 0;
    // Moves to `frame`, exactly where the format allows it. False on failure.
    virtual bool Seek(int64_t frame) = 0;
};

}  // namespace lirra::engine
