/*
 * Loads add-on shared modules with dlopen, checks the description returned by their entry point,
 * and keeps each accepted one in a handle table as a shared LoadedAddon whose destructor unloads
 * the module. Open walks a snapshot of that table. It picks add-ons whose declared patterns match
 * the file's extension and whose decoder has the required callbacks, and wraps the first
 * successful open in an AddonSource. The returned AddonDecoded also holds a shared pointer to the
 * add-on, so the module stays mapped while that pointer lives, even after Free has removed it from
 * the table.
 */
#include "audio/engine/addon_registry.h"

#include <dlfcn.h>

#include <string_view>

#include "audio/engine/path_text.h"

namespace lirra::engine {
namespace {

// More formats than this in one add-on is a broken description.
constexpr uint32_t kMaxFormats = 256;

// Splits the pattern list at each ';', strips leading spaces from each item, and matches items of
// exactly "*." plus ext. Only the pattern's ASCII capitals are folded to lower case, so ext must
// already be lower-case. Example: "*.MOD; *.xm" with ext "xm" fails on "*.MOD" because its length
// is 5, not 4, and then matches "*.xm".
bool ListHasExtension(std::string_view patterns, const std::string& ext) {
    size_t start = 0;
    // The `<=` still checks the item after the last ';'. For "a;" (size 2), the item "a" moves
    // start to 2, the empty tail item moves start to 3, and the loop ends.
    while (start <= patterns.size()) {
        size_t end = patterns.find(';', start);
        if (end == std::string_view::npos) end = patterns.size();
        std::string_view item = patterns.substr(start, end - start);
        while (!item.empty() && item.front() == ' ') item.remove_prefix(1);
        // The exact length test keeps "*.xml" from matching "xm".
        if (item.size() == ext.size() + 2 && item.substr(0, 2) == "*.") {
            bool same = true;
            for (size_t i = 0; i < ext.size() && same; ++i) {
                char c = item[i + 2];
                if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
                same = c == ext[i];
            }
            if (same) return true;
        }
        start = end + 1;
    }
    return false;
}

// PCM from an add-on's decoder.
class AddonSource final : public PcmSource {
public:
    // The source owns `state` and closes it through the same decoder when destroyed. The decoder
    // is held by reference into the add-on's description, so it is valid only while that module
    // stays loaded.
    AddonSource(const LirraAddonDecoder& decoder, void* state, const LirraAddonPcmFormat& format)
        : decoder_(decoder), state_(state), length_(format.lengthFrames) {
        format_.sampleRate = static_cast<int>(format.sampleRate);
        format_.channels = static_cast<int>(format.channels);
        // Add-on decoders deliver 16-bit samples through `read`, so that is the reported original
        // resolution.
        format_.originalBits = 16;
    }
    ~AddonSource() override { decoder_.close(state_); }
    AddonSource(const AddonSource&) = delete;
    AddonSource& operator=(const AddonSource&) = delete;

    const PcmFormat& Format() const override { return format_; }
    int64_t LengthFrames() const override { return length_; }
    // A negative count, or more frames than were asked for, latches failed_. Every later Read then
    // returns -1 until a Seek succeeds.
    int64_t Read(int16_t* pcm, int64_t frames) override {
        if (failed_) return -1;
        const int64_t n = decoder_.read(state_, pcm, frames);
        if (n < 0 || n > frames) {
            failed_ = true;
            return -1;
        }
        return n;
    }
    bool Seek(int64_t frame) override {
        // Without a seek callback, or when it returns 0, the seek fails and any latched failure
        // stays.
        if (decoder_.seek == nullptr || decoder_.seek(state_, frame) == 0) return false;
        failed_ = false;
        return true;
    }

private:
    const LirraAddonDecoder& decoder_;
    void* const state_;
    PcmFormat format_;
    const int64_t length_;
    bool failed_ = false;
};

// open, read and close are required; seek is optional because Seek checks it itself.
bool UsableDecoder(const LirraAddonDecoder* decoder) {
    return decoder != nullptr && decoder->open != nullptr && decoder->read != nullptr &&
           decoder->close != nullptr;
}

}  // namespace

// info points at the module's own format list, so the record is valid only while the module is
// loaded.
LoadedAddon::LoadedAddon(void* moduleHandle, const LirraAddon* addon)
    : module(moduleHandle), description(addon) {
    info.version = addon->version;
    info.formatc = addon->formatCount;
    info.formats = addon->formats;
}

// Runs when the last shared holder lets go: either the table or a stream fed by this add-on.
LoadedAddon::~LoadedAddon() { dlclose(module); }

// An empty extension never matches, and format entries with a null pattern list are skipped.
bool LoadedAddon::Declares(const std::string& ext) const {
    if (ext.empty()) return false;
    for (uint32_t i = 0; i < info.formatc; ++i) {
        const char* exts = info.formats[i].exts;
        if (exts != nullptr && ListHasExtension(exts, ext)) return true;
    }
    return false;
}

// Duplicate detection relies on dlopen returning the same handle for a module that is already
// mapped. A module is accepted only if it has the entry point, an exact version match, at most
// kMaxFormats formats, and a non-null list when the count is positive. Any other module is
// unloaded and 0 is returned.
HPLUGIN AddonRegistry::Load(const std::string& path) {
    void* module = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (module == nullptr) return 0;
    for (const auto& [handle, addon] : addons_.Snapshot()) {
        if (addon->module == module) {
            dlclose(module);  // drop the extra reference dlopen just took
            return handle;
        }
    }
    auto describe = reinterpret_cast<LirraAddonDescribeFn>(dlsym(module, LIRRA_ADDON_ENTRY_POINT));
    const LirraAddon* addon = describe != nullptr ? describe() : nullptr;
    if (addon == nullptr || addon->version != LIRRA_ADDON_VERSION ||
        addon->formatCount > kMaxFormats || (addon->formatCount > 0 && addon->formats == nullptr)) {
        dlclose(module);
        return 0;
    }
    return addons_.Add(std::make_shared<LoadedAddon>(module, addon));
}

const BASS_PLUGININFO* AddonRegistry::Info(HPLUGIN handle) const {
    // The record lives in the table until the add-on is freed, as callers expect.
    const auto addon = addons_.Find(handle);
    return addon ? &addon->info : nullptr;
}

// Handle 0 clears the whole table and reports success even when nothing was loaded. Modules still
// held by streams stay mapped until those streams release them.
bool AddonRegistry::Free(HPLUGIN handle) {
    if (handle == 0) {
        addons_.RemoveAll();
        return true;
    }
    return addons_.Remove(handle) != nullptr;
}

// An add-on is skipped and the next one tried when its open returns null, or when the reported
// format has a zero rate, zero channels or more than 8 channels. In that last case the state is
// closed first. An empty result means no add-on succeeded.
AddonDecoded AddonRegistry::Open(const std::string& path) const {
    const std::string ext = ExtensionOf(path);
    for (const auto& [handle, addon] : addons_.Snapshot()) {
        const LirraAddonDecoder* decoder = addon->description->decoder;
        if (!UsableDecoder(decoder) || !addon->Declares(ext)) continue;
        LirraAddonPcmFormat format{};
        void* state = decoder->open(path.c_str(), &format);
        if (state == nullptr) continue;
        if (format.sampleRate == 0 || format.channels == 0 || format.channels > 8) {
            decoder->close(state);
            continue;
        }
        return {std::make_unique<AddonSource>(*decoder, state, format), handle, addon};
    }
    return {};
}

}  // namespace lirra::engine
