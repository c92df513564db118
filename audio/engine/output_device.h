// The output device: SDL audio on the default device, 44100 Hz, 16-bit stereo
// (SDL converts to whatever the hardware takes), mixing every attached stream.
//
// Threads: Open, Close, Attach and Detach from any thread; the SDL callback
// takes `mixMutex_` for one mixing pass and never decodes.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

namespace lirra::engine {

class Stream;

class OutputDevice {
public:
    OutputDevice() = default;
    ~OutputDevice();
    OutputDevice(const OutputDevice&) = delete;
    OutputDevice& operator=(const OutputDevice&) = delete;

    // `bufferMs`: the device buffer. False when no output device can be opened.
    bool Open(int bufferMs);
    void Close();
    bool IsOpen() const { return open_.load(); }

    void Attach(std::shared_ptr<Stream> stream);
    void Detach(const Stream* stream);

private:
    static void Fill(void* self, uint8_t* out, int bytes);
    void Mix(int16_t* out, size_t frames);

    std::atomic<bool> open_{false};
    uint32_t device_ = 0;  // Open and Close only, which the engine serialises
    bool subsystemStarted_ = false;
    std::atomic<int> latencyFrames_{0};

    std::mutex mixMutex_;  // guards streams_
    std::vector<std::shared_ptr<Stream>> streams_;
    std::vector<int32_t> mix_;  // the callback's own sums
};

}  // namespace lirra::engine
