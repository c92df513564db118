/* The contract between the engine module and an add-on module (plugins/).
 *
 * An add-on exports one C function, lirra_addon_describe, returning a
 * description that stays valid until the add-on is unloaded: the formats it
 * declares (a name and ";"-separated file patterns such as "*.flac;*.fla") and,
 * optionally, a decoder. Formats whose add-on brings no decoder are decoded by
 * the engine itself. Plain C: add-ons may be written in any language. */
#ifndef LIRRA_ADDON_INTERFACE_H
#define LIRRA_ADDON_INTERFACE_H

#include <stdint.h>

#include "audio/audio_api.h"

#ifdef __cplusplus
extern "C" {
#endif

#define LIRRA_ADDON_VERSION 1u
#define LIRRA_ADDON_ENTRY_POINT "lirra_addon_describe"

/* What an add-on decoder produces: signed 16-bit interleaved PCM. */
typedef struct LirraAddonPcmFormat {
    uint32_t sampleRate;  /* frames per second, > 0 */
    uint32_t channels;    /* 1..8 */
    int64_t lengthFrames; /* exact length, -1 when unknown */
} LirraAddonPcmFormat;

/* Optional decoder. Each call gets the state that open returned; calls on one
 * state never overlap, calls on different states may run on different threads. */
typedef struct LirraAddonDecoder {
    /* Opens a file (UTF-8 path); NULL when it is not a file this add-on decodes. */
    void* (*open)(const char* path, LirraAddonPcmFormat* format);
    /* Fills up to `frames` frames; returns frames written, 0 at the end, < 0 on a
     * decoding error (the engine then treats the stream as ended). */
    int64_t (*read)(void* state, int16_t* pcm, int64_t frames);
    /* Moves to an exact frame; non-zero on success. */
    int (*seek)(void* state, int64_t frame);
    void (*close)(void* state);
} LirraAddonDecoder;

typedef struct LirraAddon {
    uint32_t version;                 /* LIRRA_ADDON_VERSION */
    uint32_t formatCount;             /* entries in formats */
    const BASS_PLUGINFORM* formats;   /* owned by the add-on */
    const LirraAddonDecoder* decoder; /* NULL: the engine decodes these formats */
} LirraAddon;

typedef const LirraAddon* (*LirraAddonDescribeFn)(void);

#ifdef __cplusplus
}
#endif

#endif /* LIRRA_ADDON_INTERFACE_H */
