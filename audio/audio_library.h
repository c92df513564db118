// The window's binding of the audio engine module, looked up by name at run
// time. Every operation is a function pointer that may be absent; the call
// wrappers below turn an absent operation into that operation's failure value,
// so callers never need to check.
#pragma once

#include <QString>

#include "audio/audio_api.h"

namespace lirra {

// One pointer per operation the window uses. A test may fill this table with
// functions of its own (a scripted engine) instead of loading the module.
struct AudioApi {
    BASS_BOOL (*BASS_SetConfig)(BASS_DWORD option, BASS_DWORD value) = nullptr;
    BASS_BOOL (*BASS_Init)(int device, BASS_DWORD freq, BASS_DWORD flags, void* window,
                           const void* clsid) = nullptr;
    BASS_BOOL (*BASS_Free)() = nullptr;
    HPLUGIN (*BASS_PluginLoad)(const void* file, BASS_DWORD flags) = nullptr;
    const BASS_PLUGININFO* (*BASS_PluginGetInfo)(HPLUGIN handle) = nullptr;
    BASS_BOOL (*BASS_PluginFree)(HPLUGIN handle) = nullptr;
    HSTREAM (*BASS_StreamCreateFile)(BASS_BOOL mem, const void* file, BASS_QWORD offset,
                                     BASS_QWORD length, BASS_DWORD flags) = nullptr;
    BASS_BOOL (*BASS_StreamFree)(HSTREAM handle) = nullptr;
    BASS_QWORD (*BASS_StreamGetFilePosition)(HSTREAM handle, BASS_DWORD mode) = nullptr;
    BASS_BOOL (*BASS_ChannelPlay)(BASS_DWORD handle, BASS_BOOL restart) = nullptr;
    BASS_BOOL (*BASS_ChannelPause)(BASS_DWORD handle) = nullptr;
    BASS_BOOL (*BASS_ChannelStop)(BASS_DWORD handle) = nullptr;
    BASS_DWORD (*BASS_ChannelIsActive)(BASS_DWORD handle) = nullptr;
    BASS_QWORD (*BASS_ChannelGetLength)(BASS_DWORD handle, BASS_DWORD mode) = nullptr;
    BASS_QWORD (*BASS_ChannelGetPosition)(BASS_DWORD handle, BASS_DWORD mode) = nullptr;
    BASS_BOOL (*BASS_ChannelSetPosition)(BASS_DWORD handle, BASS_QWORD pos,
                                         BASS_DWORD mode) = nullptr;
    double (*BASS_ChannelBytes2Seconds)(BASS_DWORD handle, BASS_QWORD pos) = nullptr;
    BASS_QWORD (*BASS_ChannelSeconds2Bytes)(BASS_DWORD handle, double pos) = nullptr;
    BASS_BOOL (*BASS_ChannelGetInfo)(BASS_DWORD handle, BASS_CHANNELINFO* info) = nullptr;
};

}  // namespace lirra
