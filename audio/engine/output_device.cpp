#include "audio/engine/output_device.h"

#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <cstring>

#include "audio/engine/device_format.h"
#include "audio/engine/stream.h"

namespace lirra::engine {
namespace {

// The device buffer is split into two callback periods of a power-of-two length.
uint16_t PeriodFrames(int bufferMs) {
    const int wanted = std::clamp(bufferMs, 10, 2000) * kDeviceRate / 1000 / 2;
    int period = 256;
    while (period * 2 <= wanted && period < 16384) period *= 2;
    return static_cast<uint16_t>(period);
}

}  // namespace

OutputDevice::~OutputDevice() { Close(); }

bool OutputDevice::Open(int bufferMs) {
    if (open_.load()) return false;
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return false;
    subsystemStarted_ = true;

    SDL_AudioSpec wanted{};
    wanted.freq = kDeviceRate;
    wanted.format = AUDIO_S16SYS;
    wanted.channels = kDeviceChannels;
    wanted.samples = PeriodFrames(bufferMs);
    wanted.callback = &OutputDevice::Fill;
    wanted.userdata = this;
    SDL_AudioSpec obtained{};
    // No allowed changes: SDL converts our format to the device's.
    device_ = SDL_OpenAudioDevice(nullptr, 0, &wanted, &obtained, 0);
    if (device_ == 0) {
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        subsystemStarted_ = false;
        return false;
    }
    // The dummy driver plays a period as it hands it over; a real device holds
    // one period in flight while the next is filled.
    const char* driver = SDL_GetCurrentAudioDriver();
    const bool dummy = driver != nullptr && std::strcmp(driver, "dummy") == 0;
    latencyFrames_ = obtained.samples * (dummy ? 1 : 2);
    open_ = true;
    SDL_PauseAudioDevice(device_, 0);
    return true;
}

void OutputDevice::Close() {
    if (device_ != 0) {
        SDL_CloseAudioDevice(device_);  // returns once the callback has finished
        device_ = 0;
    }
    if (subsystemStarted_) {
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        subsystemStarted_ = false;
    }
    open_ = false;
    std::lock_guard lock(mixMutex_);
    streams_.clear();
}

void OutputDevice::Attach(std::shared_ptr<Stream> stream) {
    std::lock_guard lock(mixMutex_);
    streams_.push_back(std::move(stream));
}

void OutputDevice::Detach(const Stream* stream) {
    std::lock_guard lock(mixMutex_);
    std::erase_if(streams_, [stream](const auto& s) { return s.get() == stream; });
}

void OutputDevice::Fill(void* self, uint8_t* out, int bytes) {
    const auto frames = static_cast<size_t>(bytes) / (kDeviceChannels * sizeof(int16_t));
    static_cast<OutputDevice*>(self)->Mix(reinterpret_cast<int16_t*>(out), frames);
}

void OutputDevice::Mix(int16_t* out, size_t frames) {
    const int64_t now = std::chrono::duration_cast<std::chrono::nanoseconds>(
                            std::chrono::steady_clock::now().time_since_epoch())
                            .count();
    const size_t samples = frames * kDeviceChannels;
    std::lock_guard lock(mixMutex_);
    if (streams_.empty()) {
        // Nothing to sum: the device keeps running on silence.
        std::fill_n(out, samples, int16_t{0});
        return;
    }
    if (mix_.size() < samples) mix_.resize(samples);  // once, at the first period
    std::fill_n(mix_.begin(), samples, 0);
    const int latency = latencyFrames_.load();
    bool heard = false;
    for (const auto& stream : streams_) heard = stream->MixInto(mix_.data(), frames, latency, now) || heard;
    if (!heard) {
        std::fill_n(out, samples, int16_t{0});
        return;
    }
    for (size_t i = 0; i < samples; ++i) {
        out[i] = static_cast<int16_t>(std::clamp<int32_t>(mix_[i], INT16_MIN, INT16_MAX));
    }
}

}  // namespace lirra::engine
