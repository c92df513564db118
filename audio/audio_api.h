/* The C interface of the audio engine module (libbass.so / bass.dll).
 * Shared by the module, which exports these names, and by the window, which
 * binds them at run time. Plain C: no Qt, no C++ types. */
#ifndef LIRRA_AUDIO_API_H
#define LIRRA_AUDIO_API_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

typedef uint32_t BASS_DWORD; /* handles, flags, counts */
typedef uint64_t BASS_QWORD; /* byte positions and lengths */
typedef int BASS_BOOL;       /* non-zero = true */
typedef BASS_DWORD HSTREAM;  /* 0 = none */
typedef BASS_DWORD HPLUGIN;  /* 0 = none */

/* Configuration options */
#define BASS_CONFIG_BUFFER 0      /* playback buffer length, ms */
#define BASS_CONFIG_DEV_BUFFER 27 /* device buffer length, ms */

/* BASS_Init flags */
#define BASS_DEVICE_16BITS 8

/* Stream creation flags */
#define BASS_STREAM_PRESCAN 0x20000u /* exact length by reading packets */
#define BASS_STREAM_DECODE 0x200000u /* decode only, no output */
#define BASS_UNICODE 0x80000000u     /* the path is UTF-16 */

/* Position modes */
#define BASS_POS_BYTE 0

/* BASS_ChannelIsActive results */
#define BASS_ACTIVE_STOPPED 0
#define BASS_ACTIVE_PLAYING 1
#define BASS_ACTIVE_STALLED 2
#define BASS_ACTIVE_PAUSED 3

/* BASS_StreamGetFilePosition modes */
#define BASS_FILEPOS_END 2

/* BASS_ChannelGetData: the length argument is a byte count with no flag bits */
#define BASS_DATA_FLAGS 0xF0000000u

/* Error value of length and position queries */
#define BASS_QWORD_ERROR ((BASS_QWORD)-1)

typedef struct BASS_CHANNELINFO {
    BASS_DWORD freq;  /* sample rate of the decoded PCM */
    BASS_DWORD chans; /* channel count */
    BASS_DWORD flags;
    BASS_DWORD ctype;
    BASS_DWORD origres; /* original resolution in bits, 0 = unknown */
    HPLUGIN plugin;     /* add-on that decodes it, 0 = built in */
    BASS_DWORD sample;
    const char* filename;
} BASS_CHANNELINFO;

typedef struct BASS_PLUGINFORM {
    BASS_DWORD ctype;
    const char* name; /* format description */
    const char* exts; /* file patterns, ";"-separated: "*.flac;*.fla" */
} BASS_PLUGINFORM;

typedef struct BASS_PLUGININFO {
    BASS_DWORD version;
    BASS_DWORD formatc;              /* number of formats */
    const BASS_PLUGINFORM* formats; /* owned by the add-on */
} BASS_PLUGININFO;

#ifdef __cplusplus
}
#endif

#endif /* LIRRA_AUDIO_API_H */
