#include "audio/engine/stream.h"

#include <algorithm>

#include "audio/engine/device_format.h"

namespace lirra::engine {
namespace {

// Source frames decoded per call: small enough to keep seeks responsive.
constexpr int64_t kDecodeChunkFrames = 4096;

}  // namespace

Stream::Stream(std::unique_ptr<PcmSource> source, std::unique_ptr<PcmResampler> toDevice, StreamOrigin origin,
               bool decodeOnly)
    : decodeOnly_(decodeOnly),
      origin_(std::move(origin)),
      format_(source->Format()),
      length_(source->LengthFrames()),
      source_(std::move(source)),
      toDevice_(decodeOnly ? nullptr : std::move(toDevice)) {
    if (toDevice_ && !toDevice_->IsIdentity()) {
        scratch_.resize(static_cast<size_t>(kDecodeChunkFrames * format_.channels));
    }
}

Stream::~Stream() { Close(); }

bool Stream::Play(bool restart, int bufferMs) {
    if (decodeOnly_ || !toDevice_) return false;
    if (restart && !Rewind()) return false;
    std::lock_guard lock(mutex_);
    if (closed_) return false;
    // What can throw (no memory, no thread) comes first: a play that fails
    // for it leaves the stream not playing, rather than playing with no
    // decoder or no ring to fill.
    if (ringCapacity_ == 0) {
        const size_t capacity = static_cast<size_t>(std::max(bufferMs, 10)) * kDeviceRate / 1000;
        ring_.Reset(capacity, kDeviceChannels);
        ringCapacity_ = capacity;
    }
    if (!thread_.joinable()) thread_ = std::thread([this] { DecoderLoop(); });
    if (state_ == State::Paused && !restart) {
        // A pause whose fade has not been mixed yet is simply taken back.
        fadeInLeft_ = fadeOutDue_ ? 0 : kFadeFrames;
    } else {
        fadeInLeft_ = 0;
    }
    fadeOutDue_ = false;
    state_ = State::Playing;
    wake_.notify_one();
    return true;
}

bool Stream::Rewind() {
    {
        // A stream that has not decoded anything yet is at its start already;
        // not seeking there also serves files that cannot seek.
        std::lock_guard decoding(decoderMutex_);
        if (!sourceTouched_) return true;
    }
    return SetPositionFrames(0);
}

bool Stream::Pause() {
    {
        std::lock_guard lock(mutex_);
        if (state_ != State::Playing || finished_) return false;
        state_ = State::Paused;
        fadeOutDue_ = true;
    }
    filled_.notify_all();
    return true;
}

bool Stream::Stop(int64_t nowNs) {
    if (decodeOnly_) return false;
    int64_t heard = 0;
    {
        std::lock_guard lock(mutex_);
        if (state_ == State::Stopped) return true;
        state_ = State::Stopped;
        fadeOutDue_ = false;
        filled_.notify_all();
        if (finished_) return true;
        heard = base_ + DeviceToSourceFrames(HeardDeviceFrames(nowNs));
    }
    // What was buffered but not heard is decoded again on the next play.
    SetPositionFrames(length_ >= 0 ? std::min(heard, length_) : heard);
    return true;
}

void Stream::Close() {
    {
        std::lock_guard lock(mutex_);
        closed_ = true;
        state_ = State::Stopped;
    }
    wake_.notify_all();
    filled_.notify_all();
    if (thread_.joinable()) thread_.join();
}

int Stream::Activity() const {
    if (decodeOnly_) return decodeEnded_.load() ? BASS_ACTIVE_STOPPED : BASS_ACTIVE_PLAYING;
    std::lock_guard lock(mutex_);
    if (finished_) return BASS_ACTIVE_STOPPED;
    switch (state_) {
        case State::Playing: return BASS_ACTIVE_PLAYING;
        case State::Paused: return BASS_ACTIVE_PAUSED;
        case State::Stopped: break;
    }
    return BASS_ACTIVE_STOPPED;
}

int64_t Stream::DeviceToSourceFrames(int64_t deviceFrames) const {
    return deviceFrames * format_.sampleRate / kDeviceRate;
}

int64_t Stream::HeardDeviceFrames(int64_t nowNs) const {
    if (mixedTotal_ == 0) return 0;
    // The device plays what it was handed one latency later; between two
    // callbacks the time since the last one tells how far it got.
    const int64_t sinceMix = std::max<int64_t>(0, (nowNs - lastMixNs_) * kDeviceRate / 1000000000);
    const int64_t heard = mixedTotal_ - latency_ + std::min<int64_t>(sinceMix, latency_);
    return std::clamp<int64_t>(heard, 0, mixedData_);
}

int64_t Stream::PositionFrames(int64_t nowNs) const {
    if (decodeOnly_) return decodedFrames_.load();
    std::lock_guard lock(mutex_);
    const int64_t position = base_ + DeviceToSourceFrames(HeardDeviceFrames(nowNs));
    return length_ >= 0 ? std::min(position, length_) : position;
}

bool Stream::SetPositionFrames(int64_t frame) {
    if (frame < 0 || (length_ >= 0 && frame > length_)) return false;
    std::lock_guard decoding(decoderMutex_);
    sourceTouched_ = true;
    if (!source_->Seek(frame)) return false;
    carry_.clear();
    if (toDevice_) toDevice_->Reset();
    sourceEnded_ = false;
    decodedFrames_ = frame;
    decodeEnded_ = false;
    {
        std::lock_guard lock(mutex_);
        ring_.Clear();
        base_ = frame;
        mixedData_ = 0;
        mixedTotal_ = 0;
        lastMixNs_ = 0;
        endQueued_ = false;
        finished_ = false;
        fadeOutDue_ = false;
        fadeInLeft_ = 0;
    }
    wake_.notify_one();
    return true;
}

int64_t Stream::ReadDecoded(int16_t* pcm, int64_t frames) {
    if (!decodeOnly_) return -1;
    if (frames <= 0) return 0;
    std::lock_guard decoding(decoderMutex_);
    sourceTouched_ = true;
    const int64_t n = source_->Read(pcm, frames);
    if (n <= 0) {
        decodeEnded_ = true;
        return n;
    }
    decodedFrames_ += n;
    return n;
}

Stream::Mixed Stream::MixInto(int32_t* mix, size_t frames, int latencyFrames, int64_t nowNs) {
    bool refill = false;
    bool playing = false;
    size_t mixed = 0;
    {
        std::lock_guard lock(mutex_);
        if (state_ == State::Paused && fadeOutDue_) {
            // What would have come next, faded out, and left in the ring: the
            // resume starts from it again.
            fadeOutDue_ = false;
            const size_t n = std::min(frames, kFadeFrames);
            const size_t faded = ring_.AddScaledInto(mix, n, false, [n](size_t i) {
                return static_cast<int32_t>(32768 * (n - i) / (n + 1));
            });
            return {faded > 0, false};
        }
        if (state_ != State::Playing || finished_) return {};
        latency_ = latencyFrames;
        if (fadeInLeft_ > 0) {
            const size_t n = std::min(frames, fadeInLeft_);
            const size_t done = kFadeFrames - fadeInLeft_;
            mixed = ring_.AddScaledInto(mix, n, true, [done](size_t i) {
                return static_cast<int32_t>(32768 * (done + i + 1) / (kFadeFrames + 1));
            });
            fadeInLeft_ -= mixed;
        }
        mixed += ring_.PopInto(mix + mixed * kDeviceChannels, frames - mixed);
        mixedData_ += static_cast<int64_t>(mixed);
        mixedTotal_ += static_cast<int64_t>(mixed);
        if (mixed > 0) lastMixNs_ = nowNs;
        if (mixed < frames && endQueued_) {
            // Count the silence after the last sample until that sample has
            // left the device: only then has the stream been heard to its end.
            mixedTotal_ += static_cast<int64_t>(frames - mixed);
            lastMixNs_ = nowNs;
            if (mixedTotal_ - mixedData_ >= latency_) {
                finished_ = true;
                state_ = State::Stopped;
            }
        }
        refill = NeedsRefill();
        playing = state_ == State::Playing && !finished_;
    }
    // Waking the decoder only when there is a refill's worth of room keeps it
    // asleep through most periods of the device.
    if (refill) wake_.notify_one();
    return {mixed > 0, playing};
}

bool Stream::WaitUntilMixable(size_t frames, std::chrono::nanoseconds timeout) const {
    std::unique_lock lock(mutex_);
    return filled_.wait_for(lock, timeout, [&] {
        return closed_ || state_ != State::Playing || finished_ || endQueued_ ||
               ring_.Frames() >= std::min(frames, ringCapacity_ / 2);
    });
}

bool Stream::NeedsRefill() const {
    return state_ != State::Stopped && !endQueued_ && ring_.FreeFrames() >= std::max<size_t>(ringCapacity_ / 2, 1);
}

void Stream::DecoderLoop() {
    std::unique_lock lock(mutex_);
    while (!closed_) {
        // Refill once half of the ring has been played: the other half covers
        // the time the decoder takes.
        wake_.wait(lock, [this] { return closed_ || NeedsRefill(); });
        if (closed_) break;
        lock.unlock();
        FillRing();
        lock.lock();
    }
}

void Stream::FillRing() {
    std::lock_guard decoding(decoderMutex_);
    while (true) {
        size_t room = 0;
        {
            // Each decoded chunk goes into the ring at once, so a start or a
            // seek is heard after one chunk rather than after a full ring.
            std::lock_guard lock(mutex_);
            if (closed_ || state_ == State::Stopped || endQueued_) return;
            const size_t pushed = ring_.Push(carry_.data(), carry_.size() / kDeviceChannels);
            carry_.erase(carry_.begin(), carry_.begin() + static_cast<std::ptrdiff_t>(pushed * kDeviceChannels));
            if (sourceEnded_ && carry_.empty()) {
                endQueued_ = true;
                filled_.notify_all();
                return;
            }
            if (pushed > 0) filled_.notify_all();
            room = ring_.FreeFrames();
        }
        if (room == 0 || sourceEnded_) return;
        DecodeChunk(room);
    }
}

void Stream::DecodeChunk(size_t room) noexcept {
    sourceTouched_ = true;
    const int64_t wanted = std::clamp<int64_t>(DeviceToSourceFrames(static_cast<int64_t>(room)), 1, kDecodeChunkFrames);
    const size_t kept = carry_.size();
    try {
        // Already in the device format, the source writes straight after what
        // waits for the ring: no copy through the scratch buffer.
        const bool identity = toDevice_->IsIdentity();
        if (identity) carry_.resize(kept + static_cast<size_t>(wanted * format_.channels));
        const int64_t n = source_->Read(identity ? carry_.data() + kept : scratch_.data(), wanted);
        if (identity) carry_.resize(kept + static_cast<size_t>(std::max<int64_t>(n, 0) * format_.channels));
        if (n <= 0) {
            // The end, or a decoding failure: what was decoded still plays.
            toDevice_->Flush(carry_);
            sourceEnded_ = true;
            return;
        }
        if (!identity && !toDevice_->Convert(scratch_.data(), static_cast<int>(n), carry_)) sourceEnded_ = true;
    } catch (...) {
        // No memory, or anything the decoder module (or an add-on's source)
        // throws: on the decoder thread that is a decoding failure too, never
        // the end of the process. What the failed call may have half written
        // is dropped; what was decoded before it still plays.
        carry_.resize(kept);
        sourceEnded_ = true;
    }
}

}  // namespace lirra::engine
