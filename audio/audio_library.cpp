/*
 * Loads the audio engine module and looks up each operation it exports into an AudioApi table of
 * function pointers. Each wrapper, built with LIRRA_CALL, calls through that table and returns the
 * operation's failure value when the pointer is null. A caller may start the load in the
 * background with BeginLoading, then calls LoadAudioLibrary, StartOutput and LoadAddOns, and
 * unloads everything with FreeAudioLibrary. Plain module names are resolved with ModuleFolders and
 * FindModule, and per-platform helpers hide the difference between LoadLibraryW and dlopen.
 */
#include "audio/audio_library.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>

#include "platform/file_system.h"

#ifdef _WIN32
#include <windows.h>
#else
#include <dlfcn.h>
#include <link.h>
#endif

namespace lirra {
namespace {

#ifdef _WIN32
const QString kDefaultModuleName = QStringLiteral("bass.dll");
const QString kAddOnPattern = QStringLiteral("bass*.dll");
const QString kTakAddOn = QStringLiteral("bass_tak.dll");
const QString kTakDecoder = QStringLiteral("tak_deco_lib.dll");

void* OpenModule(const QString& name) {
    return LoadLibraryW(reinterpret_cast<const wchar_t*>(name.utf16()));
}
void* ModuleSymbol(void* module, const char* name) {
    return reinterpret_cast<void*>(GetProcAddress(static_cast<HMODULE>(module), name));
}
void CloseModule(void* module) { FreeLibrary(static_cast<HMODULE>(module)); }
QString ModuleFile(void* module) {
    wchar_t path[32768];
    // The buffer holds 32768 wide characters. A length of 0 or a full buffer is treated as
    // failure, since a full buffer may hold a truncated path.
    const DWORD length = GetModuleFileNameW(static_cast<HMODULE>(module), path, 32768);
    return length == 0 || length >= 32768 ? QString() : QString::fromWCharArray(path, static_cast<qsizetype>(length));
}
#else
const QString kDefaultModuleName = QStringLiteral("libbass.so");
const QString kAddOnPattern = QStringLiteral("libbass*.so");
const QString kTakAddOn = QStringLiteral("libbass_tak.so");
const QString kTakDecoder = QStringLiteral("libtak_deco_lib.so");

// RTLD_NOW resolves every symbol while loading, so a missing dependency makes the load fail here
// rather than at the first call.
void* OpenModule(const QString& name) { return dlopen(QFile::encodeName(name).constData(), RTLD_NOW | RTLD_LOCAL); }
void* ModuleSymbol(void* module, const char* name) { return dlsym(module, name); }
void CloseModule(void* module) { dlclose(module); }
QString ModuleFile(void* module) {
    link_map* map = nullptr;
    // The link map's l_name gives the loaded file's path; any failure yields an empty string,
    // which makes ModuleDir empty.
    if (dlinfo(module, RTLD_DI_LINKMAP, &map) != 0 || map == nullptr || map->l_name == nullptr) return {};
    return QFile::decodeName(map->l_name);
}
#endif

// A plain name is looked for where the executable's run path would find it,
// but without leaving that to the system: its search depends on which object
// asks, and a sanitizer's runtime, for one, asks as itself. Anywhere else the
// system's search decides.
QString ModulePath(const QString& name) {
    // A name containing a separator is already a path and is used as given. Without an application
    // instance, the plain name is left to the system's search.
    if (LastPathDelimiter(name) >= 0 || QCoreApplication::instance() == nullptr) return name;
    return FindModule(name, ExecutableDir());
}

template <typename Function>
void Bind(void* module, const char* name, Function*& slot) {
    // A symbol the module lacks leaves the slot null, which makes its wrapper return the failure
    // value.
    slot = reinterpret_cast<Function*>(ModuleSymbol(module, name));
}

// Lower-cases ASCII letters only, as file names are compared for the tak rule.
QString AsciiLower(QString text) {
    for (QChar& c : text) {
        // Only A to Z change: "LIBBASS_TAK.SO" becomes "libbass_tak.so", and non-ASCII letters
        // stay as they are.
        if (c >= QLatin1Char('A') && c <= QLatin1Char('Z')) c = QChar(c.unicode() + ('a' - 'A'));
    }
    return text;
}

}  // namespace

// Expands to a whole return statement, so each wrapper body is this single line.
#define LIRRA_CALL(name, failure, ...) \
    return api_.name != nullptr ? api_.name(__VA_ARGS__) : (failure)

AudioLibrary::AudioLibrary(QString moduleName)
    : moduleName_(moduleName.isEmpty() ? kDefaultModuleName : std::move(moduleName)) {}

AudioLibrary::~AudioLibrary() {
    // Waiting on the future hands over the mapped handle so it can be closed; otherwise a handle
    // mapped by BeginLoading would never be closed.
    if (loading_.valid()) module_ = loading_.get();  // started but never used
    if (module_ != nullptr) CloseModule(module_);
}

QString AudioLibrary::ModuleDir() const {
    if (module_ == nullptr) return {};
    const QString file = ModuleFile(module_);
    const qsizetype delimiter = LastPathDelimiter(file);
    // Keeps the separator: "/opt/p/lib/libbass.so" gives "/opt/p/lib/".
    return delimiter < 0 ? QString() : file.left(delimiter + 1);
}

void AudioLibrary::BeginLoading() {
    // A second call, or a call after loading, does nothing.
    if (loaded_ || loading_.valid()) return;
    // The path is resolved on the calling thread, where the application instance is available;
    // only the mapping itself runs in the background.
    loading_ = std::async(std::launch::async, [path = ModulePath(moduleName_)] { return OpenModule(path); });
}

bool AudioLibrary::LoadAudioLibrary() {
    if (loaded_) return true;
    // get() waits for the background mapping and consumes the future, so neither the destructor
    // nor a later call waits on it again.
    module_ = loading_.valid() ? loading_.get() : OpenModule(ModulePath(moduleName_));
    if (module_ == nullptr) return false;
    // The table is cleared first, so no pointer from an earlier scripted table survives.
    api_ = AudioApi{};
    Bind(module_, "BASS_SetConfig", api_.BASS_SetConfig);
    Bind(module_, "BASS_GetConfig", api_.BASS_GetConfig);
    Bind(module_, "BASS_Init", api_.BASS_Init);
    Bind(module_, "BASS_Free", api_.BASS_Free);
    Bind(module_, "BASS_PluginLoad", api_.BASS_PluginLoad);
    Bind(module_, "BASS_PluginGetInfo", api_.BASS_PluginGetInfo);
    Bind(module_, "BASS_PluginFree", api_.BASS_PluginFree);
    Bind(module_, "BASS_StreamCreateFile", api_.BASS_StreamCreateFile);
    Bind(module_, "BASS_StreamFree", api_.BASS_StreamFree);
    Bind(module_, "BASS_StreamGetFilePosition", api_.BASS_StreamGetFilePosition);
    Bind(module_, "BASS_ChannelPlay", api_.BASS_ChannelPlay);
    Bind(module_, "BASS_ChannelPause", api_.BASS_ChannelPause);
    Bind(module_, "BASS_ChannelStop", api_.BASS_ChannelStop);
    Bind(module_, "BASS_ChannelIsActive", api_.BASS_ChannelIsActive);
    Bind(module_, "BASS_ChannelGetLength", api_.BASS_ChannelGetLength);
    Bind(module_, "BASS_ChannelGetPosition", api_.BASS_ChannelGetPosition);
    Bind(module_, "BASS_ChannelSetPosition", api_.BASS_ChannelSetPosition);
    Bind(module_, "BASS_ChannelBytes2Seconds", api_.BASS_ChannelBytes2Seconds);
    Bind(module_, "BASS_ChannelSeconds2Bytes", api_.BASS_ChannelSeconds2Bytes);
    Bind(module_, "BASS_ChannelGetInfo", api_.BASS_ChannelGetInfo);
    Bind(module_, "BASS_ChannelGetData", api_.BASS_ChannelGetData);
    loaded_ = true;
    return true;
}

void AudioLibrary::BindScripted(const AudioApi& api) {
    // module_ stays null, so ModuleDir returns empty and FreeAudioLibrary has no module to close.
    api_ = api;
    loaded_ = true;
}

bool AudioLibrary::StartOutput(void* window) {
    // The device buffer must be set before BASS_Init, because BASS_Init reads it.
    BASS_SetConfig(BASS_CONFIG_DEV_BUFFER, 200);
    if (BASS_Init(-1, 44100, BASS_DEVICE_16BITS, window, nullptr) == 0) return false;
    // The playback buffer is set only after the device has opened.
    BASS_SetConfig(BASS_CONFIG_BUFFER, 1000);
    return true;
}

void AudioLibrary::SetQuickOutput(bool quick) {
    BASS_SetConfig(BASS_CONFIG_DEV_BUFFER, quick ? 100 : 200);
}

bool AudioLibrary::LoadAddOn(const QString& path, QString& pluginExts) {
    // A handle of 0 means the file did not load as an add-on. A loaded add-on with no format info
    // still counts as loaded and adds no patterns.
    const HPLUGIN handle = BASS_PluginLoad(path.utf16(), BASS_UNICODE);
    if (handle == 0) return false;
    const BASS_PLUGININFO* info = BASS_PluginGetInfo(handle);
    if (info == nullptr || info->formats == nullptr) return true;
    for (BASS_DWORD i = 0; i < info->formatc; ++i) {
        const char* patterns = info->formats[i].exts;
        if (patterns == nullptr) continue;
        // For example, "*.flac;*.fla" is appended as "*.flac;*.fla;", so entries stay
        // ";"-terminated.
        pluginExts += QString::fromLocal8Bit(patterns) + QLatin1Char(';');
    }
    return true;
}

void AudioLibrary::LoadAddOns(const QString& pluginDir, const QString& moduleDir, QString& pluginExts) {
    const QString dir = WithTrailingDelim(pluginDir);
    for (const QString& name : ListMatching(dir, kAddOnPattern)) {
        const QString path = dir + name;
        if (!FileExists(path)) continue;  // a folder matching the pattern
        // That add-on needs its decoder library beside the engine module.
        if (AsciiLower(name) == kTakAddOn && !FileExists(WithTrailingDelim(moduleDir) + kTakDecoder)) {
            continue;
        }
        // The result is ignored: an add-on that fails to load simply contributes no patterns.
        LoadAddOn(path, pluginExts);
    }
}

void AudioLibrary::FreeAudioLibrary(bool audioReady) {
    // Add-ons are freed only when the output started; handle 0 frees all of them at once.
    if (audioReady) BASS_PluginFree(0);
    if (!loaded_) return;
    BASS_Free();
    if (module_ != nullptr) CloseModule(module_);
    module_ = nullptr;
    loaded_ = false;
    // After this, every wrapper returns its failure value until the library is loaded again.
    api_ = AudioApi{};
}

BASS_BOOL AudioLibrary::BASS_SetConfig(BASS_DWORD option, BASS_DWORD value) const {
    LIRRA_CALL(BASS_SetConfig, 0, option, value);
}
BASS_DWORD AudioLibrary::BASS_GetConfig(BASS_DWORD option) const {
    LIRRA_CALL(BASS_GetConfig, static_cast<BASS_DWORD>(-1), option);
}
BASS_BOOL AudioLibrary::BASS_Init(int device, BASS_DWORD freq, BASS_DWORD flags, void* window,
                                  const void* clsid) const {
    LIRRA_CALL(BASS_Init, 0, device, freq, flags, window, clsid);
}
BASS_BOOL AudioLibrary::BASS_Free() const { LIRRA_CALL(BASS_Free, 0); }
HPLUGIN AudioLibrary::BASS_PluginLoad(const void* file, BASS_DWORD flags) const {
    LIRRA_CALL(BASS_PluginLoad, 0, file, flags);
}
const BASS_PLUGININFO* AudioLibrary::BASS_PluginGetInfo(HPLUGIN handle) const {
    LIRRA_CALL(BASS_PluginGetInfo, nullptr, handle);
}
BASS_BOOL AudioLibrary::BASS_PluginFree(HPLUGIN handle) const {
    LIRRA_CALL(BASS_PluginFree, 0, handle);
}
HSTREAM AudioLibrary::BASS_StreamCreateFile(BASS_BOOL mem, const void* file, BASS_QWORD offset,
                                            BASS_QWORD length, BASS_DWORD flags) const {
    LIRRA_CALL(BASS_StreamCreateFile, 0, mem, file, offset, length, flags);
}
BASS_BOOL AudioLibrary::BASS_StreamFree(HSTREAM handle) const {
    LIRRA_CALL(BASS_StreamFree, 0, handle);
}
BASS_QWORD AudioLibrary::BASS_StreamGetFilePosition(HSTREAM handle, BASS_DWORD mode) const {
    LIRRA_CALL(BASS_StreamGetFilePosition, BASS_QWORD_ERROR, handle, mode);
}
BASS_BOOL AudioLibrary::BASS_ChannelPlay(BASS_DWORD handle, BASS_BOOL restart) const {
    LIRRA_CALL(BASS_ChannelPlay, 0, handle, restart);
}
BASS_BOOL AudioLibrary::BASS_ChannelPause(BASS_DWORD handle) const {
    LIRRA_CALL(BASS_ChannelPause, 0, handle);
}
BASS_BOOL AudioLibrary::BASS_ChannelStop(BASS_DWORD handle) const {
    LIRRA_CALL(BASS_ChannelStop, 0, handle);
}
BASS_DWORD AudioLibrary::BASS_ChannelIsActive(BASS_DWORD handle) const {
    LIRRA_CALL(BASS_ChannelIsActive, BASS_ACTIVE_STOPPED, handle);
}
BASS_QWORD AudioLibrary::BASS_ChannelGetLength(BASS_DWORD handle, BASS_DWORD mode) const {
    LIRRA_CALL(BASS_ChannelGetLength, BASS_QWORD_ERROR, handle, mode);
}
BASS_QWORD AudioLibrary::BASS_ChannelGetPosition(BASS_DWORD handle, BASS_DWORD mode) const {
    LIRRA_CALL(BASS_ChannelGetPosition, BASS_QWORD_ERROR, handle, mode);
}
BASS_BOOL AudioLibrary::BASS_ChannelSetPosition(BASS_DWORD handle, BASS_QWORD pos,
                                                BASS_DWORD mode) const {
    LIRRA_CALL(BASS_ChannelSetPosition, 0, handle, pos, mode);
}
double AudioLibrary::BASS_ChannelBytes2Seconds(BASS_DWORD handle, BASS_QWORD pos) const {
    LIRRA_CALL(BASS_ChannelBytes2Seconds, -1.0, handle, pos);
}
BASS_QWORD AudioLibrary::BASS_ChannelSeconds2Bytes(BASS_DWORD handle, double pos) const {
    LIRRA_CALL(BASS_ChannelSeconds2Bytes, BASS_QWORD_ERROR, handle, pos);
}
BASS_BOOL AudioLibrary::BASS_ChannelGetInfo(BASS_DWORD handle, BASS_CHANNELINFO* info) const {
    LIRRA_CALL(BASS_ChannelGetInfo, 0, handle, info);
}
BASS_DWORD AudioLibrary::BASS_ChannelGetData(BASS_DWORD handle, void* buffer, BASS_DWORD length) const {
    LIRRA_CALL(BASS_ChannelGetData, static_cast<BASS_DWORD>(-1), handle, buffer, length);
}

HSTREAM AudioLibrary::StreamCreateFile(const QString& path, BASS_DWORD flags) const {
    // With mem 0, offset 0 and length 0, the whole file is opened.
    return BASS_StreamCreateFile(0, path.utf16(), 0, 0, flags | BASS_UNICODE);
}

#undef LIRRA_CALL

QString BuildMediaFilter(QString pluginExts) {
    // Removes every occurrence in any case: "*.MP4;*.flac;" becomes "*.flac;".
    pluginExts.remove(QStringLiteral("*.mp4;"), Qt::CaseInsensitive);
    return QStringLiteral("*.mp3;*.wav;*.mp3pro;*.mp1;*.mp2;*.mpa;*.aif;*.aifc;*.aiff;") +
           QStringLiteral("*.MO3;*.IT;*.XM;*.S3M;*.MTM;*.MOD;*.UMX;") + pluginExts +
           QStringLiteral("*.ogg;*.cue;");
}

QStringList ModuleFolders(const QString& exeDir) {
    const QString beside = WithTrailingDelim(exeDir);
    // cleanPath collapses any ".." in the joined relative path before the trailing separator is
    // added back.
    return {beside, WithTrailingDelim(QDir::cleanPath(beside + QStringLiteral(LIRRA_MODULE_DIR_FROM_BIN)))};
}

QString FindModule(const QString& name, const QString& exeDir) {
    for (const QString& folder : ModuleFolders(exeDir)) {
        // The first folder that holds the file wins, so a copy beside the executable is found
        // before an installed one.
        if (FileExists(folder + name)) return folder + name;
    }
    // When no folder holds the file, the plain name is returned and the system's library search
    // decides.
    return name;
}

}  // namespace lirra
