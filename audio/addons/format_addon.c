/* An add-on that declares one format the engine decodes itself. Built once per
 * format; the build generates addon_format.h with LIRRA_ADDON_FORMAT_NAME and
 * LIRRA_ADDON_PATTERNS for each. */
#include "addon_format.h"
#include "audio/addons/addon_interface.h"

#if !defined(LIRRA_ADDON_FORMAT_NAME) || !defined(LIRRA_ADDON_PATTERNS)
#error "define LIRRA_ADDON_FORMAT_NAME and LIRRA_ADDON_PATTERNS"
#endif

static const BASS_PLUGINFORM kFormats[] = {
    {0, LIRRA_ADDON_FORMAT_NAME, LIRRA_ADDON_PATTERNS},
};

static const LirraAddon kAddon = {
    LIRRA_ADDON_VERSION,
    sizeof kFormats / sizeof kFormats[0],
    kFormats,
    0, /* no decoder: the engine decodes these files through FFmpeg */
};

__attribute__((visibility("default"))) const LirraAddon* lirra_addon_describe(void) {
    return &kAddon;
}
