// One open file: its PCM source and, for a playing stream, the decoder thread
// that keeps a ring buffer of device-format PCM filled for the mixer.
//
// Threads: control calls (Play, Pause, Stop, SetPositionFrames, PositionFrames,
// WaitUntilMixable, ...) come from any thread; MixInto runs on the audio
// callback thread (or the thread of a test that mixes by hand) and only takes
// `mutex_` for copies; the decoder thread decodes under `decoderMutex_` and
// takes `mutex_` only to hand over a chunk. Lock order: decoderMutex_, then
// mutex_. Whatever the source or the resampler throws on the decoder thread is
// caught there: the stream ends as at a decoding error.
//
// Times (`nowNs`) are those of the output device's clock (OutputDevice::NowNs),
// passed in by the caller, so a test that drives the output by hand decides them.
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "audio/audio_api.h"
#include "audio/engine/decoder_module.h"
#include "audio/engine/pcm_source.h"
#include "audio/engine/ring_buffer.h"

namespace lirra::engine {

struct StreamOrigin {
    std::string path;              // UTF-8
    int64_t fileSize = 0;          // bytes
    HPLUGIN plugin = 0;            // add-on that decodes it, 0 = the engine
    std::shared_ptr<void> keeper;  // keeps that add-on loaded while the stream lives
};

class Stream {
public:
    // A playing stream converts to the device format through `toDevice`; without
    // one (decode-only streams, or a format the resampler refused) it cannot play.
    Stream(std::unique_ptr<PcmSource> source, std::unique_ptr<PcmResampler> toDevice, StreamOrigin origin,
           bool decodeOnly);
    ~Stream();
    Stream(const Stream&) = delete;
    Stream& operator=(const Stream&) = delete;

    // Fixed for the stream's life: safe from any thread without a lock.
    bool IsDecodeOnly() const { return decodeOnly_; }
    const PcmFormat& Format() const { return format_; }
    int64_t LengthFrames() const { return length_; }
    const StreamOrigin& Origin() const { return origin_; }

    // Starts or resumes output; `restart` plays from the start. The ring buffer
    // holds `bufferMs` of audio (fixed at the first play). False for decode-only
    // or closed streams.
    bool Play(bool restart, int bufferMs);
    bool Pause();
    // Stops output; a later Play continues from the position heard at `nowNs`.
    bool Stop(int64_t nowNs);
    // Ends the decoder thread. Called once, when the handle is freed.
    void Close();

    int Activity() const;  // a BASS_ACTIVE_* value
    // What has been heard by `nowNs`: audio handed to the device minus the
    // device's latency, plus the time since the last mix (up to that latency).
    int64_t PositionFrames(int64_t nowNs) const;
    // Exact to the frame where the format allows it.
    bool SetPositionFrames(int64_t frame);
    // Decode-only streams: the next decoded frames; 0 at the end, -1 on failure.
    int64_t ReadDecoded(int16_t* pcm, int64_t frames);

    // What one mixing pass found: whether the stream added audio, and whether
    // it still wants the device (playing and not yet heard to its end).
    struct Mixed {
        bool added = false;
        bool playing = false;
    };
    // Audio callback thread: adds up to `frames` device frames to `mix`.
    // Right after a pause it adds a short fade of what would have come next,
    // and after a resume it fades in, so neither clicks; the fade-out is not
    // counted as heard: the position stays where the pause took it.
    Mixed MixInto(int32_t* mix, size_t frames, int latencyFrames, int64_t nowNs);

    // Frames a pause fades out in and a resume fades in (10 ms).
    static constexpr size_t kFadeFrames = 441;

    // For an output driven by hand (tests): waits until the next MixInto of
    // `frames` frames finds them decoded (at most half the ring is asked for:
    // the decoder refills only then), or the last sample queued, or the stream
    // not playing. False when `timeout` passed first.
    bool WaitUntilMixable(size_t frames, std::chrono::nanoseconds timeout) const;

private:
    enum class State { Stopped, Playing, Paused };

    bool Rewind();
    void DecoderLoop();
    void FillRing();
    void DecodeChunk(size_t room) noexcept;  // decoderMutex_ held
    bool NeedsRefill() const;  // mutex_ held
    int64_t HeardDeviceFrames(int64_t nowNs) const;  // mutex_ held
    int64_t DeviceToSourceFrames(int64_t deviceFrames) const;

    const bool decodeOnly_;
    const StreamOrigin origin_;
    const PcmFormat format_;
    const int64_t length_;

    std::mutex decoderMutex_;  // guards the members down to `decodedFrames_`
    std::unique_ptr<PcmSource> source_;
    const std::unique_ptr<PcmResampler> toDevice_;
    std::vector<int16_t> scratch_;  // source-format PCM awaiting conversion
    std::vector<int16_t> carry_;    // device-format PCM not yet in the ring
    bool sourceEnded_ = false;
    bool sourceTouched_ = false;  // read from or moved since it was opened
    std::atomic<int64_t> decodedFrames_{0};  // decode-only position
    std::atomic<bool> decodeEnded_{false};

    mutable std::mutex mutex_;  // guards the members below
    std::condition_variable wake_;  // the decoder waits on it for room in the ring
    mutable std::condition_variable filled_;  // WaitUntilMixable waits on it for audio
    State state_ = State::Stopped;
    RingBuffer ring_;
    size_t ringCapacity_ = 0;
    bool endQueued_ = false;  // the last sample is in the ring
    bool finished_ = false;   // the last sample has been played
    bool fadeOutDue_ = false; // paused: the next pass fades out
    size_t fadeInLeft_ = 0;   // resumed: frames of the fade-in still to mix
    bool closed_ = false;
    int64_t base_ = 0;        // source frame the ring's first sample came from
    int64_t mixedData_ = 0;   // device frames of audio mixed since base_
    int64_t mixedTotal_ = 0;  // same, plus the silence mixed after the last sample
    int64_t lastMixNs_ = 0;
    int latency_ = 0;
    std::thread thread_;  // started by the first Play, joined by Close
};

}  // namespace lirra::engine
