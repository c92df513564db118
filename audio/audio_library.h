// The window's binding of the audio engine module, looked up by name at run
// time. Every operation is a function pointer that may be absent; the call
// wrappers below turn an absent operation into that operation's failure value,
// so callers never need to check.
#pragma once

#include <future>

#include <QString>
#include <QStringList>

#include "audio/audio_api.h"

namespace lirra {

// One pointer per operation the window uses. A test may fill this table with
// functions of its own (a scripted engine) instead of loading the module.
struct AudioApi {
    // Sets BASS_CONFIG_BUFFER (playback buffer, ms; read at a stream's first
    // play) or BASS_CONFIG_DEV_BUFFER (device buffer, ms; read by BASS_Init).
    BASS_BOOL (*BASS_SetConfig)(BASS_DWORD option, BASS_DWORD value) = nullptr;
    // Opens the default output device (-1) at 44100 Hz 16-bit; 0 when there is
    // none or it is open already. Playing streams need it; decode-only ones do not.
    BASS_BOOL (*BASS_Init)(int device, BASS_DWORD freq, BASS_DWORD flags, void* window,
                           const void* clsid) = nullptr;
    // Frees every stream and closes the device.
    BASS_BOOL (*BASS_Free)() = nullptr;
    // Loads an add-on module (UTF-16 path with BASS_UNICODE); 0 when it is not one.
    HPLUGIN (*BASS_PluginLoad)(const void* file, BASS_DWORD flags) = nullptr;
    // The add-on's formats; valid until it is freed. nullptr for an unknown handle.
    const BASS_PLUGININFO* (*BASS_PluginGetInfo)(HPLUGIN handle) = nullptr;
    // Frees one add-on, or all with 0. Streams it decodes keep working.
    BASS_BOOL (*BASS_PluginFree)(HPLUGIN handle) = nullptr;
    // Opens a whole file (mem 0, offset 0, length 0). BASS_STREAM_DECODE: no
    // output, for measuring; BASS_STREAM_PRESCAN: exact length and seeking by
    // reading every packet. 0 when the file is missing, not a file or not audio.
    HSTREAM (*BASS_StreamCreateFile)(BASS_BOOL mem, const void* file, BASS_QWORD offset,
                                     BASS_QWORD length, BASS_DWORD flags) = nullptr;
    // Stops and frees a stream; its handle fails from then on.
    BASS_BOOL (*BASS_StreamFree)(HSTREAM handle) = nullptr;
    // BASS_FILEPOS_END: the file's size in bytes.
    BASS_QWORD (*BASS_StreamGetFilePosition)(HSTREAM handle, BASS_DWORD mode) = nullptr;
    // Plays from the start (restart non-zero) or from where it is.
    BASS_BOOL (*BASS_ChannelPlay)(BASS_DWORD handle, BASS_BOOL restart) = nullptr;
    // Holds the position; 0 when it is not playing.
    BASS_BOOL (*BASS_ChannelPause)(BASS_DWORD handle) = nullptr;
    // Stops output; a later play continues from the position heard.
    BASS_BOOL (*BASS_ChannelStop)(BASS_DWORD handle) = nullptr;
    // BASS_ACTIVE_STOPPED once the last sample has been heard, after a stop, a
    // decoding failure, or for an unknown handle; else playing or paused.
    BASS_DWORD (*BASS_ChannelIsActive)(BASS_DWORD handle) = nullptr;
    // Bytes of 16-bit PCM at the file's own rate and channels.
    BASS_QWORD (*BASS_ChannelGetLength)(BASS_DWORD handle, BASS_DWORD mode) = nullptr;
    // What has been heard: audio handed to the device minus its latency.
    BASS_QWORD (*BASS_ChannelGetPosition)(BASS_DWORD handle, BASS_DWORD mode) = nullptr;
    // Moves the stream, to the exact frame for PCM and FLAC; 0 past the end.
    BASS_BOOL (*BASS_ChannelSetPosition)(BASS_DWORD handle, BASS_QWORD pos,
                                         BASS_DWORD mode) = nullptr;
    // Bytes <-> seconds of this stream; exact inverses in whole frames. A
    // negative result / BASS_QWORD_ERROR for an unknown handle.
    double (*BASS_ChannelBytes2Seconds)(BASS_DWORD handle, BASS_QWORD pos) = nullptr;
    BASS_QWORD (*BASS_ChannelSeconds2Bytes)(BASS_DWORD handle, double pos) = nullptr;
    // Sample rate (freq), channels, resolution and file name of the stream.
    BASS_BOOL (*BASS_ChannelGetInfo)(BASS_DWORD handle, BASS_CHANNELINFO* info) = nullptr;
    // The value set with BASS_SetConfig; (DWORD)-1 for an unknown option.
    BASS_DWORD (*BASS_GetConfig)(BASS_DWORD option) = nullptr;
    // Decode-only streams: the next `length` bytes of PCM; (DWORD)-1 at the end.
    BASS_DWORD (*BASS_ChannelGetData)(BASS_DWORD handle, void* buffer, BASS_DWORD length) = nullptr;
};

// Owns the engine module (or a scripted table standing in for it) and calls
// its operations. Load, start and free on the user-interface thread; the call
// wrappers are safe from any thread once loaded, as the engine's operations are.
class AudioLibrary {
public:
    // `moduleName` empty: the platform's name for the module, "libbass.so".
    // A plain name is looked for beside the executable, then where the
    // system looks for libraries; a path loads that file.
    explicit AudioLibrary(QString moduleName = QString());
    ~AudioLibrary();
    AudioLibrary(const AudioLibrary&) = delete;
    AudioLibrary& operator=(const AudioLibrary&) = delete;

    // For the message "Can't run without libbass.so".
    const QString& ModuleFileName() const { return moduleName_; }
    // The folder of the loaded module file, with a trailing separator; empty
    // before it is loaded and for a scripted table.
    QString ModuleDir() const;

    // Starts mapping the module, and the sound-system libraries it needs, on a
    // background thread, so that work overlaps the toolkit's start and
    // LoadAudioLibrary later only waits for what is left. Once, before
    // LoadAudioLibrary; without it, LoadAudioLibrary maps the module itself.
    void BeginLoading();
    // Loads the module and looks up every operation by name; a name the module
    // lacks stays absent. True when loaded, also when loaded before.
    bool LoadAudioLibrary();
    // Tests: use `api` instead of the module; counts as loaded.
    void BindScripted(const AudioApi& api);
    bool IsLoaded() const { return loaded_; }
    const AudioApi& Api() const { return api_; }

    // Device buffer 200 ms, default device at 44100 Hz 16-bit, then a playback
    // buffer of 1000 ms. False when the device cannot be started.
    bool StartOutput(void* window);
    // While the window is active a tap may pause or skip at any moment: the
    // device buffer is 100 ms, so that is heard soon. Otherwise it goes back
    // to the 200 ms it starts with, on which the sound server (and the
    // player) wake about half as often. The engine takes it between sounds.
    void SetQuickOutput(bool quick);
    // Loads one add-on and appends each of its formats' pattern text + ";" to
    // `pluginExts`. False when it did not load.
    bool LoadAddOn(const QString& path, QString& pluginExts);
    // Loads every existing file "libbass*.so" in `pluginDir`, in the file
    // system's order. "libbass_tak.so" needs "libtak_deco_lib.so" in
    // `moduleDir`, the folder of the engine module.
    void LoadAddOns(const QString& pluginDir, const QString& moduleDir, QString& pluginExts);
    // Frees the add-ons when the output was started, then the output, then
    // unloads the module.
    void FreeAudioLibrary(bool audioReady);

    // One wrapper per operation; an absent operation gives its failure value.
    BASS_BOOL BASS_SetConfig(BASS_DWORD option, BASS_DWORD value) const;
    BASS_DWORD BASS_GetConfig(BASS_DWORD option) const;
    BASS_BOOL BASS_Init(int device, BASS_DWORD freq, BASS_DWORD flags, void* window,
                        const void* clsid) const;
    BASS_BOOL BASS_Free() const;
    HPLUGIN BASS_PluginLoad(const void* file, BASS_DWORD flags) const;
    const BASS_PLUGININFO* BASS_PluginGetInfo(HPLUGIN handle) const;
    BASS_BOOL BASS_PluginFree(HPLUGIN handle) const;
    HSTREAM BASS_StreamCreateFile(BASS_BOOL mem, const void* file, BASS_QWORD offset,
                                  BASS_QWORD length, BASS_DWORD flags) const;
    BASS_BOOL BASS_StreamFree(HSTREAM handle) const;
    BASS_QWORD BASS_StreamGetFilePosition(HSTREAM handle, BASS_DWORD mode) const;
    BASS_BOOL BASS_ChannelPlay(BASS_DWORD handle, BASS_BOOL restart) const;
    BASS_BOOL BASS_ChannelPause(BASS_DWORD handle) const;
    BASS_BOOL BASS_ChannelStop(BASS_DWORD handle) const;
    BASS_DWORD BASS_ChannelIsActive(BASS_DWORD handle) const;
    BASS_QWORD BASS_ChannelGetLength(BASS_DWORD handle, BASS_DWORD mode) const;
    BASS_QWORD BASS_ChannelGetPosition(BASS_DWORD handle, BASS_DWORD mode) const;
    BASS_BOOL BASS_ChannelSetPosition(BASS_DWORD handle, BASS_QWORD pos, BASS_DWORD mode) const;
    double BASS_ChannelBytes2Seconds(BASS_DWORD handle, BASS_QWORD pos) const;
    BASS_QWORD BASS_ChannelSeconds2Bytes(BASS_DWORD handle, double pos) const;
    BASS_BOOL BASS_ChannelGetInfo(BASS_DWORD handle, BASS_CHANNELINFO* info) const;
    BASS_DWORD BASS_ChannelGetData(BASS_DWORD handle, void* buffer, BASS_DWORD length) const;

    // Opens a file by its path (passed as UTF-16 with BASS_UNICODE added).
    HSTREAM StreamCreateFile(const QString& path, BASS_DWORD flags) const;

private:
    QString moduleName_;
    void* module_ = nullptr;
    std::future<void*> loading_;  // the module handle BeginLoading is mapping
    bool loaded_ = false;
    AudioApi api_;
};

// The playable file patterns: the built-in ones, then `pluginExts` without any
// "*.mp4;" (compared without regard to case), then "*.ogg;*.cue;".
QString BuildMediaFilter(QString pluginExts);

// The folders a plain module name is looked for in, in order, each with a
// trailing separator: beside the executable (a build or a portable copy),
// then the private library folder of an installed copy, reached from
// `exeDir` by the same relative path the installation uses.
QStringList ModuleFolders(const QString& exeDir);
// The first existing file `name` in ModuleFolders(exeDir); `name` itself
// (left to the system's search) when none holds it.
QString FindModule(const QString& name, const QString& exeDir);

}  // namespace lirra
