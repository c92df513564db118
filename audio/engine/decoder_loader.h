// Finds and loads liblirra_decoder.so, in the folder libbass.so was loaded
// from, the first time it is needed. Thread-safe.
#pragma once

#include "audio/engine/decoder_module.h"

namespace lirra::engine {

// The decoder module's services; nullptr when the module is missing or is not
// a decoder module (asked again, the answer stays the same). The module stays
// loaded for the rest of the process: its code runs every open source.
const Decoder* LoadedDecoder();

}  // namespace lirra::engine
