// Add-on modules loaded from files: their declared formats and, when they
// bring one, their decoder. Thread-safe.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "audio/addons/addon_interface.h"
#include "audio/engine/handle_table.h"
#include "audio/engine/pcm_source.h"

namespace lirra::engine {

// One loaded module; unloaded when the last holder lets go (the registry, or
// a stream that one of its decoders feeds).
struct LoadedAddon {
    LoadedAddon(void* moduleHandle, const LirraAddon* addon);
    ~LoadedAddon();
    LoadedAddon(const LoadedAddon&) = delete;
    LoadedAddon& operator=(const LoadedAddon&) = delete;

    // True when one of the declared patterns is "*.<ext>" (ext lower-case, no dot).
    bool Declares(const std::string& ext) const;

    void* const module;
    const LirraAddon* const description;
    BASS_PLUGININFO info{};
};

struct AddonDecoded {
    std::unique_ptr<PcmSource> source;
    HPLUGIN plugin = 0;
    std::shared_ptr<LoadedAddon> addon;
};

class AddonRegistry {
public:
    // 0 when the file is not a module or has no add-on entry point. Loading a
    // module that is already loaded gives its existing handle.
    HPLUGIN Load(const std::string& path);
    const BASS_PLUGININFO* Info(HPLUGIN handle) const;
    // 0 frees every add-on.
    bool Free(HPLUGIN handle);
    // Opens `path` with the decoder of an add-on that declares its extension;
    // an empty result when none does or none can.
    AddonDecoded Open(const std::string& path) const;

private:
    HandleTable<LoadedAddon> addons_{0x40000001u};
};

}  // namespace lirra::engine
