// The module's C interface: every operation looks its handle up, works on the
// result and turns any failure into that operation's failure value. Nothing is
// thrown across this boundary.
#include <cmath>
#include <cstring>
#include <limits>

#include "audio/audio_api.h"
#include "audio/engine/engine.h"
#include "audio/engine/path_text.h"

// C linkage and default visibility export each function under its plain name from the shared
// library.
#define LIRRA_EXPORT extern "C" __attribute__((visibility("default")))

using lirra::engine::Engine;
using lirra::engine::Stream;

namespace {

// Bounds, in milliseconds, for both buffer settings.
constexpr int kMinBufferMs = 10;
constexpr int kMaxBufferMs = 5000;

// Runs `body`; an exception (out of memory, no thread) gives `failure`.
template <typename Result, typename Body>
Result Guarded(Result failure, Body&& body) {
    try {
        return body();
    } catch (...) {
        return failure;
    }
}

std::shared_ptr<Stream> Find(BASS_DWORD handle) { return Engine::Instance().FindStream(handle); }

// A negative frame count, such as an unknown length, becomes BASS_QWORD_ERROR. Otherwise the
// result is frames times the frame size: with 4-byte frames, 1000 frames give 4000 bytes.
BASS_QWORD FramesToBytes(const Stream& stream, int64_t frames) {
    if (frames < 0) return BASS_QWORD_ERROR;
    return static_cast<BASS_QWORD>(frames) * static_cast<BASS_QWORD>(stream.Format().FrameBytes());
}

}  // namespace

LIRRA_EXPORT BASS_BOOL BASS_SetConfig(BASS_DWORD option, BASS_DWORD value) {
    // The value is capped at 5000 before the cast to int, so a huge unsigned value cannot turn
    // negative. Each buffer case then raises it to at least 10. Examples: 3 becomes 10, and 100000
    // becomes 5000.
    const int ms = static_cast<int>(std::min<BASS_DWORD>(value, kMaxBufferMs));
    switch (option) {
        case BASS_CONFIG_BUFFER:
            Engine::Instance().playbackBufferMs = std::max(ms, kMinBufferMs);
            return 1;
        case BASS_CONFIG_DEV_BUFFER:
            Engine::Instance().SetDeviceBuffer(std::max(ms, kMinBufferMs));
            return 1;
        default:
            return 0;
    }
}

LIRRA_EXPORT BASS_DWORD BASS_GetConfig(BASS_DWORD option) {
    switch (option) {
        case BASS_CONFIG_BUFFER: return static_cast<BASS_DWORD>(Engine::Instance().playbackBufferMs.load());
        case BASS_CONFIG_DEV_BUFFER: return static_cast<BASS_DWORD>(Engine::Instance().deviceBufferMs.load());
        // Unknown options give all bits set.
        default: return static_cast<BASS_DWORD>(-1);
    }
}

LIRRA_EXPORT BASS_BOOL BASS_Init(int device, BASS_DWORD /*freq*/, BASS_DWORD /*flags*/,
                                 void* /*window*/, const void* /*clsid*/) {
    // The device always runs at 44100 Hz, 16-bit; streams are resampled to it.
    return Guarded(0, [&] { return Engine::Instance().Init(device) ? 1 : 0; });
}

LIRRA_EXPORT BASS_BOOL BASS_Free() {
    return Guarded(0, [] { return Engine::Instance().Free() ? 1 : 0; });
}

LIRRA_EXPORT HPLUGIN BASS_PluginLoad(const void* file, BASS_DWORD flags) {
    return Guarded<HPLUGIN>(0, [&]() -> HPLUGIN {
        const auto path = lirra::engine::FileNameArgument(file, (flags & BASS_UNICODE) != 0);
        return path ? Engine::Instance().Addons().Load(*path) : 0;
    });
}

LIRRA_EXPORT const BASS_PLUGININFO* BASS_PluginGetInfo(HPLUGIN handle) {
    return Guarded<const BASS_PLUGININFO*>(nullptr,
                                           [&] { return Engine::Instance().Addons().Info(handle); });
}

LIRRA_EXPORT BASS_BOOL BASS_PluginFree(HPLUGIN handle) {
    return Guarded(0, [&] { return Engine::Instance().Addons().Free(handle) ? 1 : 0; });
}

LIRRA_EXPORT HSTREAM BASS_StreamCreateFile(BASS_BOOL mem, const void* file, BASS_QWORD offset,
                                           BASS_QWORD length, BASS_DWORD flags) {
    // Only whole files on disk are streamed.
    if (mem != 0 || offset != 0 || length != 0) return 0;
    return Guarded<HSTREAM>(0, [&]() -> HSTREAM {
        const auto path = lirra::engine::FileNameArgument(file, (flags & BASS_UNICODE) != 0);
        return path ? Engine::Instance().CreateStream(*path, flags) : 0;
    });
}

LIRRA_EXPORT BASS_BOOL BASS_StreamFree(HSTREAM handle) {
    return Guarded(0, [&] { return Engine::Instance().FreeStream(handle) ? 1 : 0; });
}

LIRRA_EXPORT BASS_QWORD BASS_StreamGetFilePosition(HSTREAM handle, BASS_DWORD mode) {
    const auto stream = Find(handle);
    // Only BASS_FILEPOS_END is supported; it returns the file size measured when the stream was
    // created.
    if (!stream || mode != BASS_FILEPOS_END) return BASS_QWORD_ERROR;
    return static_cast<BASS_QWORD>(stream->Origin().fileSize);
}

LIRRA_EXPORT BASS_BOOL BASS_ChannelPlay(BASS_DWORD handle, BASS_BOOL restart) {
    return Guarded(0, [&] {
        const auto stream = Find(handle);
        return stream && Engine::Instance().PlayStream(*stream, restart != 0) ? 1 : 0;
    });
}

LIRRA_EXPORT BASS_BOOL BASS_ChannelPause(BASS_DWORD handle) {
    const auto stream = Find(handle);
    return stream && stream->Pause() ? 1 : 0;
}

LIRRA_EXPORT BASS_BOOL BASS_ChannelStop(BASS_DWORD handle) {
    return Guarded(0, [&] {
        const auto stream = Find(handle);
        return stream && stream->Stop(Engine::Instance().NowNs()) ? 1 : 0;
    });
}

// An unknown handle reports "stopped" rather than an error.
LIRRA_EXPORT BASS_DWORD BASS_ChannelIsActive(BASS_DWORD handle) {
    const auto stream = Find(handle);
    return stream ? static_cast<BASS_DWORD>(stream->Activity()) : BASS_ACTIVE_STOPPED;
}

LIRRA_EXPORT BASS_QWORD BASS_ChannelGetLength(BASS_DWORD handle, BASS_DWORD mode) {
    const auto stream = Find(handle);
    if (!stream || mode != BASS_POS_BYTE) return BASS_QWORD_ERROR;
    return FramesToBytes(*stream, stream->LengthFrames());
}

LIRRA_EXPORT BASS_QWORD BASS_ChannelGetPosition(BASS_DWORD handle, BASS_DWORD mode) {
    const auto stream = Find(handle);
    if (!stream || mode != BASS_POS_BYTE) return BASS_QWORD_ERROR;
    // The position is taken at the output's current clock time.
    return FramesToBytes(*stream, stream->PositionFrames(Engine::Instance().NowNs()));
}

LIRRA_EXPORT BASS_BOOL BASS_ChannelSetPosition(BASS_DWORD handle, BASS_QWORD pos, BASS_DWORD mode) {
    return Guarded(0, [&] {
        const auto stream = Find(handle);
        if (!stream || mode != BASS_POS_BYTE) return 0;
        // The byte position is rounded down to whole frames: with 4-byte frames, byte 10 is frame
        // 2. Frame numbers above the int64 range are rejected.
        const auto frame = pos / static_cast<BASS_QWORD>(stream->Format().FrameBytes());
        if (frame > static_cast<BASS_QWORD>(std::numeric_limits<int64_t>::max())) return 0;
        return stream->SetPositionFrames(static_cast<int64_t>(frame)) ? 1 : 0;
    });
}

LIRRA_EXPORT double BASS_ChannelBytes2Seconds(BASS_DWORD handle, BASS_QWORD pos) {
    const auto stream = Find(handle);
    if (!stream || pos == BASS_QWORD_ERROR) return -1.0;
    const auto& format = stream->Format();
    // Uses the stream's own format: 176400 bytes with 4-byte frames at 44100 Hz give 1.0 second.
    return static_cast<double>(pos) / format.FrameBytes() / format.sampleRate;
}

LIRRA_EXPORT BASS_QWORD BASS_ChannelSeconds2Bytes(BASS_DWORD handle, double pos) {
    const auto stream = Find(handle);
    // The negated comparison also rejects NaN, and the 1e9 bound keeps the frame count within
    // int64.
    if (!stream || !(pos >= 0.0) || pos > 1e9) return BASS_QWORD_ERROR;
    // Whole frames; a value a rounding error short of a frame counts as that
    // frame, so bytes -> seconds -> bytes gives the bytes back.
    const double frames = pos * stream->Format().sampleRate;
    const double nearest = std::round(frames);
    // A product within 1e-6 of a whole number rounds to it, so 4409.9999999 counts as frame 4410.
    // Anything else rounds down, so 4410.7 also gives 4410.
    const double whole = std::fabs(frames - nearest) < 1e-6 ? nearest : std::floor(frames);
    return FramesToBytes(*stream, static_cast<int64_t>(whole));
}

LIRRA_EXPORT BASS_BOOL BASS_ChannelGetInfo(BASS_DWORD handle, BASS_CHANNELINFO* info) {
    const auto stream = Find(handle);
    if (!stream || info == nullptr) return 0;
    const auto& format = stream->Format();
    // Fields not set below are left at zero.
    std::memset(info, 0, sizeof(*info));
    info->freq = static_cast<BASS_DWORD>(format.sampleRate);
    info->chans = static_cast<BASS_DWORD>(format.channels);
    info->flags = stream->IsDecodeOnly() ? BASS_STREAM_DECODE : 0;
    info->origres = static_cast<BASS_DWORD>(format.originalBits);
    info->plugin = stream->Origin().plugin;
    // Valid while the stream lives, as the record's other pointers.
    info->filename = stream->Origin().path.c_str();
    return 1;
}

LIRRA_EXPORT BASS_DWORD BASS_ChannelGetData(BASS_DWORD handle, void* buffer, BASS_DWORD length) {
    constexpr auto kError = static_cast<BASS_DWORD>(-1);
    return Guarded(kError, [&]() -> BASS_DWORD {
        const auto stream = Find(handle);
        // Only decode-only streams can be pulled from. Any BASS_DATA_FLAGS bit in length rejects
        // the call, so length is always a plain byte count.
        if (!stream || !stream->IsDecodeOnly() || buffer == nullptr || (length & BASS_DATA_FLAGS) != 0) {
            return kError;
        }
        const int frameBytes = stream->Format().FrameBytes();
        // The byte count is rounded down to whole frames: 10 bytes with 4-byte frames ask for 2
        // frames.
        const int64_t frames =
            stream->ReadDecoded(static_cast<int16_t*>(buffer), static_cast<int64_t>(length / frameBytes));
        // Both the end of the data (0 frames) and a read failure give the error value.
        return frames > 0 ? static_cast<BASS_DWORD>(frames * frameBytes) : kError;
    });
}
