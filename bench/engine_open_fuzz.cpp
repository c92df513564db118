// libFuzzer target (clang): any bytes as an audio file opened by the engine's
// decoder, as a stream opens it: header, first frame, reading, seeking back
// and forth. The decoder only opens paths, so each input is written to one
// file in memory (/dev/shm) first. Reading is bounded per input: a damaged
// file may claim hours, and a fuzzer run needs many inputs a second.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

extern "C" {
#include <libavutil/log.h>
}

#include "audio/engine/ffmpeg_source.h"

namespace {

const std::string& InputPath() {
    static const std::string path = [] {
        const char* shm = access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp";
        return std::string(shm) + "/lirra-fuzz-" + std::to_string(getpid()) + ".bin";
    }();
    return path;
}

bool WriteInput(const std::uint8_t* data, std::size_t size) {
    std::FILE* file = std::fopen(InputPath().c_str(), "wb");
    if (file == nullptr) return false;
    const bool written = std::fwrite(data, 1, size, file) == size;
    return std::fclose(file) == 0 && written;
}

constexpr int64_t kFramesPerRead = 4096;
constexpr int kReadsPerInput = 16;

// Up to kReadsPerInput reads; every count must fit what was asked for.
void ReadSome(lirra::engine::PcmSource& source, std::vector<int16_t>& pcm) {
    for (int i = 0; i < kReadsPerInput; ++i) {
        const int64_t got = source.Read(pcm.data(), kFramesPerRead);
        if (got > kFramesPerRead || got < -1) std::abort();
        if (got <= 0) return;
    }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    av_log_set_level(AV_LOG_QUIET);
    std::atexit([] { std::remove(InputPath().c_str()); });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (!WriteInput(data, size)) return 0;
    lirra::engine::DecodeOptions options;
    // Both ways a stream opens: counting every packet, or trusting the header.
    options.prescan = size % 2 == 1;
    std::unique_ptr<lirra::engine::FfmpegSource> source = lirra::engine::FfmpegSource::Open(InputPath(), options);
    if (!source) return 0;
    const lirra::engine::PcmFormat& format = source->Format();
    if (format.sampleRate <= 0 || format.channels <= 0) std::abort();
    std::vector<int16_t> pcm(static_cast<size_t>(kFramesPerRead * format.channels));
    ReadSome(*source, pcm);
    const int64_t length = source->LengthFrames();
    if (length > 0) {
        source->Seek(length / 2);
        ReadSome(*source, pcm);
        source->Seek(length - 1);
        ReadSome(*source, pcm);
    }
    source->Seek(0);
    ReadSome(*source, pcm);
    return 0;
}
