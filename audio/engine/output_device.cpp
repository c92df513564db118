#include "audio/engine/output_device.h"

#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <utility>

#include "audio/engine/device_format.h"
#include "audio/engine/stream.h"

namespace lirra::engine {
namespace {

int64_t SteadyNowNs() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// The callback period: the longest power of two within the device buffer.
// The sound server buffers about a period for the callback model, and wakes
// the less often the longer it is (on PulseAudio its CPU falls by about three
// between 4096 and 8192 frames), while what was handed over still plays out
// after a pause or a skip: a period and a half of it, on average.
uint16_t PeriodFrames(int bufferMs) {
    const int wanted = std::clamp(bufferMs, 10, 2000) * kDeviceRate / 1000;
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
    const uint16_t period = PeriodFrames(bufferMs);
    // Opened now, so that a missing device shows at start-up; the keeper
    // closes it once it has played its first quiet latency.
    auto feed = std::make_unique<Feed>(Feed{this});
    int latency = 0;
    const uint32_t device = OpenSdlDevice(period, feed.get(), latency);
    if (device == 0) {
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        subsystemStarted_ = false;
        return false;
    }
    {
        std::lock_guard lock(mixMutex_);
        device_ = device;
        feed_ = std::move(feed);
        openPeriod_ = wantedPeriod_ = period;
        latencyFrames_ = latency;
        running_ = true;
        quietFrames_ = 0;
        sinceAudio_ = latency;  // it holds nothing yet
        endKeeper_ = false;
    }
    open_ = true;
    keeper_ = std::thread([this] { KeepDevice(); });
    SDL_PauseAudioDevice(device, 0);
    return true;
}

uint32_t OutputDevice::OpenSdlDevice(uint16_t period, Feed* feed, int& latency) {
    SDL_AudioSpec wanted{};
    wanted.freq = kDeviceRate;
    wanted.format = AUDIO_S16SYS;
    wanted.channels = kDeviceChannels;
    wanted.samples = period;
    wanted.callback = &OutputDevice::Fill;
    wanted.userdata = feed;
    SDL_AudioSpec obtained{};
    // No allowed changes: SDL converts our format to the device's.
    const SDL_AudioDeviceID device = SDL_OpenAudioDevice(nullptr, 0, &wanted, &obtained, 0);
    if (device == 0) return 0;
    // The dummy driver plays a period as it hands it over. A real device takes
    // a period from each callback while it still plays part of the one
    // before: measured on PulseAudio, what a callback mixes is heard about a
    // period and a half later on average (at 4096 and 8192 frames).
    const char* driver = SDL_GetCurrentAudioDriver();
    const bool dummy = driver != nullptr && std::strcmp(driver, "dummy") == 0;
    latency = dummy ? obtained.samples : obtained.samples * 3 / 2;
    return device;
}

bool OutputDevice::SwitchDue() const {
    return device_ != 0 && running_ && openPeriod_ != wantedPeriod_ && !switchRefused_ &&
           sinceAudio_ >= latencyFrames_.load();
}

void OutputDevice::KeepDevice() {
    std::unique_lock lock(mixMutex_);
    while (true) {
        keeperWake_.wait(lock, [this] { return endKeeper_ || running_ != (device_ != 0) || SwitchDue(); });
        if (endKeeper_) return;
        if (running_) {
            if (!ReplaceDevice(lock)) {
                // The sound server went away: try again a little later; the
                // streams wait where they are.
                keeperWake_.wait_for(lock, std::chrono::milliseconds(500), [this] { return endKeeper_; });
            }
            continue;
        }
        // Nothing plays and the device has played what it held. SDL waits
        // for the device to drain before it closes it; it plays silence.
        std::unique_ptr<Feed> feed = std::move(feed_);
        feed->live = false;
        const uint32_t device = std::exchange(device_, 0);
        switchRefused_ = false;
        holdForSwitch_ = false;
        lock.unlock();
        SDL_CloseAudioDevice(device);  // returns once its callback has finished
        lock.lock();
    }
}

bool OutputDevice::ReplaceDevice(std::unique_lock<std::mutex>& lock) {
    const uint16_t period = wantedPeriod_;
    auto feed = std::make_unique<Feed>(Feed{this});
    int latency = 0;
    lock.unlock();
    const uint32_t device = OpenSdlDevice(period, feed.get(), latency);
    lock.lock();
    if (device == 0) {
        if (device_ == 0) return false;
        // Some drivers open one device at a time: this one stays until it
        // closes, and the next one opens with the period wanted.
        switchRefused_ = true;
        holdForSwitch_ = false;
        return true;
    }
    if (device_ != 0 && !SwitchDue()) {
        // Audio started on the device meanwhile: it stays, so as not to cut it.
        lock.unlock();
        SDL_CloseAudioDevice(device);
        lock.lock();
        return true;
    }
    // The device before holds nothing but silence (or there is none): the
    // new one takes over at once, and the old one closes behind it.
    std::unique_ptr<Feed> oldFeed = std::move(feed_);
    if (oldFeed) oldFeed->live = false;
    const uint32_t old = std::exchange(device_, device);
    feed_ = std::move(feed);
    switchRefused_ = false;
    holdForSwitch_ = false;
    openPeriod_ = period;
    latencyFrames_ = latency;
    quietFrames_ = 0;
    sinceAudio_ = latency;  // it holds nothing yet
    lock.unlock();
    SDL_PauseAudioDevice(device, 0);
    if (old != 0) SDL_CloseAudioDevice(old);  // returns once its callback has finished
    lock.lock();
    return true;
}

bool OutputDevice::OpenDrivenByHand(int latencyFrames) {
    if (open_.load() || latencyFrames < 0) return false;
    latencyFrames_ = latencyFrames;
    {
        std::lock_guard lock(mixMutex_);
        running_ = true;
        quietFrames_ = 0;
    }
    timeByHandNs_ = 0;
    drivenByHand_ = true;
    open_ = true;
    return true;
}

void OutputDevice::Close() {
    if (keeper_.joinable()) {
        {
            std::lock_guard lock(mixMutex_);
            endKeeper_ = true;
        }
        keeperWake_.notify_all();
        keeper_.join();
    }
    uint32_t device = 0;
    std::unique_ptr<Feed> feed;
    {
        std::lock_guard lock(mixMutex_);
        device = std::exchange(device_, 0);
        feed = std::move(feed_);
    }
    if (device != 0) SDL_CloseAudioDevice(device);  // returns once the callback has finished
    if (subsystemStarted_) {
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        subsystemStarted_ = false;
    }
    open_ = false;
    drivenByHand_ = false;
    std::lock_guard lock(mixMutex_);
    streams_.clear();
    running_ = false;
}

void OutputDevice::Attach(std::shared_ptr<Stream> stream) {
    std::lock_guard lock(mixMutex_);
    streams_.push_back(std::move(stream));
}

void OutputDevice::Detach(const Stream* stream) {
    std::lock_guard lock(mixMutex_);
    std::erase_if(streams_, [stream](const auto& s) { return s.get() == stream; });
}

void OutputDevice::Wake(bool fromStart) {
    {
        std::lock_guard lock(mixMutex_);
        if (!open_.load()) return;
        running_ = true;
        quietFrames_ = 0;
        // A track that starts is the moment to take a new period: it waits
        // until the tail of the one before has played out, then starts on
        // the new device.
        if (fromStart && device_ != 0 && openPeriod_ != wantedPeriod_ && !switchRefused_) holdForSwitch_ = true;
    }
    keeperWake_.notify_all();
}

void OutputDevice::SetPeriod(int bufferMs) {
    {
        std::lock_guard lock(mixMutex_);
        wantedPeriod_ = PeriodFrames(bufferMs);
    }
    keeperWake_.notify_all();
}

int OutputDevice::OpenPeriod() const {
    std::lock_guard lock(mixMutex_);
    return device_ != 0 ? openPeriod_ : 0;
}

bool OutputDevice::IsRunning() const {
    std::lock_guard lock(mixMutex_);
    return running_;
}

int64_t OutputDevice::NowNs() const {
    return drivenByHand_.load() ? timeByHandNs_.load() : SteadyNowNs();
}

bool OutputDevice::SetTimeByHand(int64_t nowNs) {
    if (!drivenByHand_.load()) return false;
    timeByHandNs_ = nowNs;
    return true;
}

bool OutputDevice::WaitUntilMixable(size_t frames, std::chrono::nanoseconds timeout) const {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    std::vector<std::shared_ptr<Stream>> streams;
    {
        std::lock_guard lock(mixMutex_);
        streams = streams_;
    }
    for (const auto& stream : streams) {
        const auto left = std::max(deadline - std::chrono::steady_clock::now(), std::chrono::steady_clock::duration{});
        if (!stream->WaitUntilMixable(frames, left)) return false;
    }
    return true;
}

bool OutputDevice::MixByHand(int16_t* out, size_t frames) {
    if (!drivenByHand_.load()) return false;
    Mix(out, frames, timeByHandNs_.load(), nullptr);
    return true;
}

void OutputDevice::Fill(void* data, uint8_t* out, int bytes) {
    const auto frames = static_cast<size_t>(bytes) / (kDeviceChannels * sizeof(int16_t));
    const auto* feed = static_cast<const Feed*>(data);
    try {
        feed->owner->Mix(reinterpret_cast<int16_t*>(out), frames, SteadyNowNs(), feed);
    } catch (...) {
        // Only the first period's mix buffer is allocated here; without the
        // memory for it the device plays silence. Nothing is thrown into SDL.
        std::memset(out, 0, static_cast<size_t>(bytes));
    }
}

void OutputDevice::Mix(int16_t* out, size_t frames, int64_t nowNs, const Feed* feed) {
    const size_t samples = frames * kDeviceChannels;
    std::lock_guard lock(mixMutex_);
    if (feed != nullptr && !feed->live) {
        // A device being closed, or replaced: the streams are not its any more.
        std::fill_n(out, samples, int16_t{0});
        return;
    }
    if (holdForSwitch_ || SwitchDue()) {
        // About to be replaced: what plays from now on waits for the new
        // device rather than start on this one and keep it.
        sinceAudio_ += static_cast<int64_t>(frames);
        if (SwitchDue()) keeperWake_.notify_all();
        std::fill_n(out, samples, int16_t{0});
        return;
    }
    bool heard = false;
    bool playing = false;
    if (!streams_.empty()) {
        if (mix_.size() < samples) mix_.resize(samples);  // once, at the first period
        std::fill_n(mix_.begin(), samples, 0);
        const int latency = latencyFrames_.load();
        for (const auto& stream : streams_) {
            const Stream::Mixed mixed = stream->MixInto(mix_.data(), frames, latency, nowNs);
            heard = heard || mixed.added;
            playing = playing || mixed.playing;
        }
    }
    sinceAudio_ = heard ? 0 : sinceAudio_ + static_cast<int64_t>(frames);
    if (heard || playing) {
        running_ = true;
        quietFrames_ = 0;
    } else {
        Quiet(frames);
    }
    if (SwitchDue()) keeperWake_.notify_all();
    if (!heard) {
        std::fill_n(out, samples, int16_t{0});
        return;
    }
    for (size_t i = 0; i < samples; ++i) {
        out[i] = static_cast<int16_t>(std::clamp<int32_t>(mix_[i], INT16_MIN, INT16_MAX));
    }
}

void OutputDevice::Quiet(size_t frames) {
    if (!running_) return;
    // Once what the device held has been heard, it stops.
    quietFrames_ += static_cast<int64_t>(frames);
    if (quietFrames_ < std::max(latencyFrames_.load(), 1)) return;
    running_ = false;
    keeperWake_.notify_all();
}

}  // namespace lirra::engine
