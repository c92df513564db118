// The module's one engine: settings, the output device, the stream and add-on
// tables. Every exported operation goes through it. Thread-safe: Init,
// InitDrivenByHand and Free are serialised; the rest may run on any thread.
#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>

#include "audio/audio_api.h"
#include "audio/engine/addon_registry.h"
#include "audio/engine/handle_table.h"
#include "audio/engine/output_device.h"
#include "audio/engine/stream.h"

namespace lirra::engine {

class Engine {
public:
    static Engine& Instance();
    ~Engine();

    // Settings, in milliseconds.
    std::atomic<int> playbackBufferMs{500};
    std::atomic<int> deviceBufferMs{100};
    // A new device buffer: the open output takes it when it can without
    // cutting any sound (see OutputDevice::SetPeriod).
    void SetDeviceBuffer(int ms);

    bool Init(int device);
    bool Free();
    bool OutputReady() const { return device_.IsOpen(); }

    // The output's clock, which positions and stops are measured by.
    int64_t NowNs() const { return device_.NowNs(); }

    // Tests (see test_exports.h): the output opened without a sound device and
    // mixed only by MixByHand, at the time SetTimeByHand gave. Init fails
    // while it is open, as for any open output; Free closes it.
    bool InitDrivenByHand(int latencyFrames);
    bool SetTimeByHand(int64_t nowNs) { return device_.SetTimeByHand(nowNs); }
    bool WaitUntilMixable(size_t frames, std::chrono::nanoseconds timeout) const {
        return device_.WaitUntilMixable(frames, timeout);
    }
    bool MixByHand(int16_t* out, size_t frames) { return device_.MixByHand(out, frames); }
    // Whether the output feeds the sound device: it stops once nothing plays.
    bool OutputRunning() const { return device_.IsRunning(); }
    // The callback period of the sound device open now; 0 when none is.
    int OutputPeriod() const { return device_.OpenPeriod(); }

    // 0 when the file cannot be decoded, when the decoder module is missing or
    // broken, or when a playing stream is asked for before the output is started.
    HSTREAM CreateStream(const std::string& path, BASS_DWORD flags);
    bool FreeStream(HSTREAM handle);
    // Starts or resumes `stream` and the output with it.
    bool PlayStream(Stream& stream, bool restart);
    std::shared_ptr<Stream> FindStream(BASS_DWORD handle) const { return streams_.Find(handle); }

    AddonRegistry& Addons() { return addons_; }

private:
    Engine();
    static void Release(const std::shared_ptr<Stream>& stream, OutputDevice& device);

    std::mutex lifecycle_;  // Init, Free and attaching new streams to the device
    OutputDevice device_;
    HandleTable<Stream> streams_{1};
    AddonRegistry addons_;
};

}  // namespace lirra::engine
