// The format every stream is mixed in: what the output device is opened with.
#pragma once

namespace lirra::engine {

constexpr int kDeviceRate = 44100;
constexpr int kDeviceChannels = 2;

}  // namespace lirra::engine
