/*
 * Implements the engine singleton: the output device's lifecycle, creating and releasing streams,
 * and starting playback. CreateStream first tries the registered add-ons, falls back to the
 * decoder module's FFmpeg source, and gives playing streams a resampler to the device format. The
 * lifecycle_ mutex serialises Init, Free and the attaching of a new stream to the device, so a
 * stream is never attached to an output that Free has closed. Decode-only streams never touch the
 * device.
 */
#include "audio/engine/engine.h"

#include <filesystem>

#include "audio/engine/decoder_loader.h"
#include "audio/engine/device_format.h"

namespace lirra::engine {

Engine& Engine::Instance() {
    static Engine engine;
    return engine;
}

Engine::Engine() = default;

Engine::~Engine() {
    // The module is being unloaded: no thread of ours may outlive its code.
    Free();
}

bool Engine::Init(int device) {
    // Only -1 and 1 are accepted as device numbers.
    if (device != -1 && device != 1) return false;  // only the default device exists
    std::lock_guard lock(lifecycle_);
    return device_.Open(deviceBufferMs.load());
}

void Engine::SetDeviceBuffer(int ms) {
    // The setting is stored so a later Init opens with it, and is passed to the device in case one
    // is open now.
    deviceBufferMs = ms;
    device_.SetPeriod(ms);
}

bool Engine::InitDrivenByHand(int latencyFrames) {
    std::lock_guard lock(lifecycle_);
    return device_.OpenDrivenByHand(latencyFrames);
}

// Detaches the stream from the device first, so the device no longer holds it, then closes it.
void Engine::Release(const std::shared_ptr<Stream>& stream, OutputDevice& device) {
    device.Detach(stream.get());
    stream->Close();
}

bool Engine::Free() {
    std::lock_guard lock(lifecycle_);
    // RemoveAll hands back the removed streams, and each is released while the lock is held.
    for (const auto& stream : streams_.RemoveAll()) Release(stream, device_);
    const bool wasOpen = device_.IsOpen();
    device_.Close();
    return wasOpen;
}

HSTREAM Engine::CreateStream(const std::string& path, BASS_DWORD flags) {
    const bool decodeOnly = (flags & BASS_STREAM_DECODE) != 0;
    // This check runs without the lock; a playing stream is checked again under the lock before it
    // is attached, since Free may run in between.
    if (!decodeOnly && !device_.IsOpen()) return 0;

    StreamOrigin origin;
    origin.path = path;
    std::error_code error;
    const auto size = std::filesystem::file_size(path, error);
    if (error) return 0;
    origin.fileSize = static_cast<int64_t>(size);
    // Every stream needs the decoder module: for its decoding, or for the
    // resampling to the device format of what an add-on decodes.
    const Decoder* decoder = LoadedDecoder();
    if (decoder == nullptr) return 0;

    AddonDecoded decoded = addons_.Open(path);
    std::unique_ptr<PcmSource> source = std::move(decoded.source);
    if (source) {
        origin.plugin = decoded.plugin;
        origin.keeper = std::move(decoded.addon);
    } else {
        DecodeOptions options;
        options.prescan = (flags & BASS_STREAM_PRESCAN) != 0;
        // A decode-only stream without prescan skips decoding the first frame, so opening it to
        // read a length stays cheap. Decode-only with prescan, or any playing stream, decodes the
        // first frame.
        options.decodeFirstFrame = !decodeOnly || options.prescan;
        source = decoder->OpenFile(path, options);
        if (!source) return 0;
    }
    std::unique_ptr<PcmResampler> toDevice;
    if (!decodeOnly) {
        const PcmFormat& format = source->Format();
        toDevice = decoder->NewResampler(format.sampleRate, format.channels, kDeviceRate, kDeviceChannels);
    }
    auto stream = std::make_shared<Stream>(std::move(source), std::move(toDevice), std::move(origin), decodeOnly);
    // Decode-only streams are added without the lifecycle lock because they are never attached to
    // the device.
    if (decodeOnly) return streams_.Add(std::move(stream));

    std::lock_guard lock(lifecycle_);
    if (!device_.IsOpen()) return 0;  // the output was freed meanwhile
    device_.Attach(stream);
    return streams_.Add(std::move(stream));
}

bool Engine::PlayStream(Stream& stream, bool restart) {
    // The device is woken only after the stream has accepted the play request.
    if (!stream.Play(restart, playbackBufferMs.load())) return false;
    device_.Wake(restart);
    return true;
}

bool Engine::FreeStream(HSTREAM handle) {
    const auto stream = streams_.Remove(handle);
    if (!stream) return false;
    Release(stream, device_);
    return true;
}

}  // namespace lirra::engine
