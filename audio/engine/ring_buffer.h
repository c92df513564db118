// A fixed-size FIFO of interleaved 16-bit frames. Not thread-safe: the owning
// stream guards it with its lock.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

namespace lirra::engine {

class RingBuffer {
public:
    void Reset(size_t capacityFrames, int channels) {
        channels_ = static_cast<size_t>(channels);
        data_.assign(capacityFrames * channels_, 0);
        capacity_ = capacityFrames;
        Clear();
    }
    void Clear() {
        head_ = 0;
        size_ = 0;
    }
    size_t Frames() const { return size_; }
    size_t FreeFrames() const { return capacity_ - size_; }

    // Appends up to `frames` frames; returns how many fitted.
    size_t Push(const int16_t* pcm, size_t frames) {
        frames = std::min(frames, FreeFrames());
        size_t done = 0;
        while (done < frames) {
            const size_t tail = (head_ + size_) % capacity_;
            const size_t n = std::min(frames - done, capacity_ - tail);
            std::memcpy(&data_[tail * channels_], pcm + done * channels_, n * channels_ * 2);
            size_ += n;
            done += n;
        }
        return frames;
    }

    // Adds up to `frames` frames into `mix` (32-bit sums) and removes them.
    size_t PopInto(int32_t* mix, size_t frames) {
        frames = std::min(frames, size_);
        size_t done = 0;
        while (done < frames) {
            const size_t n = std::min(frames - done, capacity_ - head_);
            const int16_t* from = &data_[head_ * channels_];
            int32_t* to = mix + done * channels_;
            for (size_t i = 0; i < n * channels_; ++i) to[i] += from[i];
            head_ = (head_ + n) % capacity_;
            size_ -= n;
            done += n;
        }
        return frames;
    }

    // Adds up to `frames` frames into `mix`, frame i scaled by gain(i) / 32768,
    // and removes them when `remove`: the fades at a pause and a resume.
    template <typename Gain>
    size_t AddScaledInto(int32_t* mix, size_t frames, bool remove, Gain gain) {
        frames = std::min(frames, size_);
        for (size_t i = 0; i < frames; ++i) {
            const int32_t g = gain(i);
            const int16_t* from = &data_[((head_ + i) % capacity_) * channels_];
            for (size_t c = 0; c < channels_; ++c) mix[i * channels_ + c] += from[c] * g / 32768;
        }
        if (remove) {
            head_ = (head_ + frames) % std::max<size_t>(capacity_, 1);
            size_ -= frames;
        }
        return frames;
    }

private:
    std::vector<int16_t> data_;
    size_t channels_ = 2;
    size_t capacity_ = 0;
    size_t head_ = 0;
    size_t size_ = 0;
};

}  // namespace lirra::engine
