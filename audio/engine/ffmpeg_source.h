// PCM from any file FFmpeg decodes (tracker modules included when FFmpeg has
// libopenmpt). Only local files are opened: no network or other protocols.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "audio/engine/decoder_module.h"
#include "audio/engine/pcm_source.h"
#include "audio/engine/sample_converter.h"

extern "C" {
#include <libavutil/rational.h>
}

struct AVCodecContext;
struct AVFormatContext;
struct AVFrame;
struct AVPacket;

namespace lirra::engine {

class FfmpegSource final : public PcmSource {
public:
    // nullptr when the file cannot be opened or holds no decodable audio.
    static std::unique_ptr<FfmpegSource> Open(const std::string& path, const DecodeOptions& options);
    ~FfmpegSource() override;

    const PcmFormat& Format() const override { return format_; }
    int64_t LengthFrames() const override { return length_; }
    int64_t Read(int16_t* pcm, int64_t frames) override;
    bool Seek(int64_t frame) override;

private:
    FfmpegSource() = default;
    bool OpenFile(const std::string& path, const DecodeOptions& options);
    int64_t HeaderLength() const;
    int64_t CountPacketFrames();
    bool Rewind();
    // Decodes the next frame into pending_; false at the end or on failure.
    bool DecodeNext();
    bool TakeFrame();
    int64_t PtsToFrames(int64_t pts) const;

    AVFormatContext* container_ = nullptr;
    AVCodecContext* codec_ = nullptr;
    AVPacket* packet_ = nullptr;
    AVFrame* frame_ = nullptr;
    SampleConverter converter_;
    int streamIndex_ = -1;
    AVRational timeBase_{1, 1};
    int64_t originPts_ = 0;  // pts of the first sample handed out
    PcmFormat format_;
    int64_t length_ = -1;

    std::vector<int16_t> pending_;  // decoded, converted, not yet handed out
    size_t pendingFrame_ = 0;       // first frame of pending_ not yet handed out
    int64_t decodedEnd_ = 0;        // position just after the last decoded frame
    int64_t discardBefore_ = -1;    // after a seek: frames before this are dropped
    bool positionFromPts_ = false;  // take the next frame's position from its pts
    bool originKnown_ = false;
    bool inputDone_ = false;
    bool ended_ = false;
    bool failed_ = false;
};

}  // namespace lirra::engine
