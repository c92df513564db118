#include "audio/engine/decoder_loader.h"

#include <dlfcn.h>

#include <mutex>
#include <string>

namespace lirra::engine {
namespace {

// The folder of the module this function is linked into, with a trailing "/";
// empty when it cannot be told.
std::string OwnFolder() {
    static const char kMarker = 0;  // any address inside this module
    Dl_info info{};
    if (dladdr(&kMarker, &info) == 0 || info.dli_fname == nullptr) return {};
    const std::string self = info.dli_fname;
    const size_t slash = self.rfind('/');
    return slash == std::string::npos ? std::string() : self.substr(0, slash + 1);
}

const Decoder* Load() {
    const std::string folder = OwnFolder();
    if (folder.empty()) return nullptr;
    // By full path: the library search path must not pick up some other file.
    const std::string path = folder + LIRRA_DECODER_MODULE_FILE;
    void* module = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (module == nullptr) return nullptr;
    const auto entry = reinterpret_cast<LirraDecoderEntry>(dlsym(module, LIRRA_DECODER_ENTRY_POINT));
    const Decoder* decoder = entry != nullptr ? entry() : nullptr;
    if (decoder == nullptr) dlclose(module);
    return decoder;
}

}  // namespace

const Decoder* LoadedDecoder() {
    static std::once_flag once;
    static const Decoder* decoder = nullptr;
    std::call_once(once, [] { decoder = Load(); });
    return decoder;
}

}  // namespace lirra::engine
