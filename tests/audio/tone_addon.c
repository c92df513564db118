/* A test add-on that brings its own decoder for "*.tone" files: a text file
 * "rate channels frames" decodes to a ramp, sample i of every channel being
 * (i % 1000) * 16. */
#include <stdio.h>
#include <stdlib.h>

#include "audio/addons/addon_interface.h"

/* next is the frame the following read produces, and calloc starts it at 0. */
typedef struct ToneState {
    LirraAddonPcmFormat format;
    int64_t next;
} ToneState;

/* Needs exactly three numbers, e.g. "8000 1 16000" for 2 s of mono. A zero rate, 0 or more than 8
   channels, or a negative length gives NULL. */
static void* ToneOpen(const char* path, LirraAddonPcmFormat* format) {
    FILE* file = fopen(path, "r");
    if (file == NULL) return NULL;
    unsigned rate = 0, channels = 0;
    long long frames = 0;
    const int fields = fscanf(file, "%u %u %lld", &rate, &channels, &frames);
    fclose(file);
    if (fields != 3 || rate == 0 || channels == 0 || channels > 8 || frames < 0) return NULL;
    ToneState* state = calloc(1, sizeof *state);
    if (state == NULL) return NULL;
    state->format.sampleRate = rate;
    state->format.channels = channels;
    state->format.lengthFrames = frames;
    *format = state->format;
    return state;
}

/* Fills interleaved frames until the request or the length runs out and returns the count, 0 at
   the end; frame 1234 gives 234 × 16 = 3744 on each channel. */
static int64_t ToneRead(void* opaque, int16_t* pcm, int64_t frames) {
    ToneState* state = opaque;
    int64_t n = 0;
    for (; n < frames && state->next < state->format.lengthFrames; ++n, ++state->next) {
        for (uint32_t c = 0; c < state->format.channels; ++c) {
            pcm[n * state->format.channels + c] = (int16_t)((state->next % 1000) * 16);
        }
    }
    return n;
}

/* Seeking to the length itself is allowed, and reads then return 0. */
static int ToneSeek(void* opaque, int64_t frame) {
    ToneState* state = opaque;
    if (frame < 0 || frame > state->format.lengthFrames) return 0;
    state->next = frame;
    return 1;
}

static void ToneClose(void* opaque) { free(opaque); }

static const BASS_PLUGINFORM kFormats[] = {{0, "Test tone", "*.tone"}};
static const LirraAddonDecoder kDecoder = {ToneOpen, ToneRead, ToneSeek, ToneClose};
static const LirraAddon kAddon = {LIRRA_ADDON_VERSION, 1, kFormats, &kDecoder};

/* Default visibility keeps this entry point exported when the build hides symbols. */
__attribute__((visibility("default"))) const LirraAddon* lirra_addon_describe(void) {
    return &kAddon;
}
