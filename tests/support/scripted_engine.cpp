/*
 * Replaces the audio library's stream functions with one process-wide script. Tests register file
 * lengths and play failures, and the AudioApi returned by Api points at the functions here.
 * Opening a registered path creates a Stream record under a new handle, and play, pause, stop,
 * position and length calls act on that record. Positions are kept in tenths of a second and
 * exchanged as bytes at 10 per tenth. Every function that reads or changes the script takes its
 * mutex, so the player's threads and the test thread can use it together.
 */
#include "tests/support/scripted_engine.h"

#include <mutex>

#include <QFile>
#include <QHash>

namespace lirra::test {
namespace scripted {
namespace {

// With 10 bytes per tenth, one second is 100 bytes, the scale Bytes2Seconds and Seconds2Bytes rely
// on.
constexpr BASS_QWORD kBytesPerTenth = 10;

struct Stream {
    QString path;
    BASS_QWORD length = 0;  // bytes
    // Kept in tenths of a second, not bytes.
    int position = 0;
    BASS_DWORD state = BASS_ACTIVE_STOPPED;
};

struct Script {
    std::mutex mutex;
    QHash<QString, BASS_QWORD> files;  // lengths in bytes
    QHash<QString, bool> failPlay;
    QHash<HSTREAM, Stream> streams;
    // Handles start at 1 because Create returns 0 for a path it cannot open.
    HSTREAM next = 1;
    HSTREAM last = 0;
    QString lastOpened;
};

Script& S() {
    static Script script;
    return script;
}

// Callers must already hold the mutex; the returned pointer points into the hash and is valid only
// until the hash changes.
Stream* Find(HSTREAM h) {
    auto it = S().streams.find(h);
    return it == S().streams.end() ? nullptr : &*it;
}

BASS_BOOL Init(int, BASS_DWORD, BASS_DWORD, void*, const void*) { return 1; }
// Bound by Api(false), so starting the output device fails.
BASS_BOOL InitFails(int, BASS_DWORD, BASS_DWORD, void*, const void*) { return 0; }
BASS_BOOL SetConfig(BASS_DWORD, BASS_DWORD) { return 1; }
BASS_BOOL Free() { return 1; }

HSTREAM Create(BASS_BOOL, const void* file, BASS_QWORD, BASS_QWORD, BASS_DWORD flags) {
    // Decodes the path as UTF-16 when BASS_UNICODE is set, else as UTF-8; it must match a path
    // given to AddFile exactly.
    const QString path = (flags & BASS_UNICODE) ? QString::fromUtf16(static_cast<const char16_t*>(file))
                                                : QString::fromUtf8(static_cast<const char*>(file));
    std::lock_guard lock(S().mutex);
    const auto it = S().files.constFind(path);
    if (it == S().files.cend()) return 0;
    const HSTREAM h = S().next++;
    // A new stream starts stopped at position 0 with the registered length.
    S().streams.insert(h, Stream{path, *it, 0, BASS_ACTIVE_STOPPED});
    S().last = h;
    S().lastOpened = path;
    return h;
}

BASS_BOOL StreamFree(HSTREAM h) {
    std::lock_guard lock(S().mutex);
    return S().streams.remove(h) > 0;
}

BASS_QWORD FilePosition(HSTREAM h, BASS_DWORD) {
    std::lock_guard lock(S().mutex);
    const Stream* s = Find(h);
    if (!s) return BASS_QWORD_ERROR;
    // Reports the size of the real file on disk, not the scripted length, so a path with no file
    // behind it reads as 0.
    return static_cast<BASS_QWORD>(QFile(s->path).size());
}

BASS_BOOL Play(BASS_DWORD h, BASS_BOOL restart) {
    std::lock_guard lock(S().mutex);
    Stream* s = Find(h);
    // failPlay.value gives false for unlisted paths, so only paths passed to FailPlay refuse to
    // play.
    if (!s || S().failPlay.value(s->path)) return 0;
    // Without restart, playing resumes from the kept position.
    if (restart) s->position = 0;
    s->state = BASS_ACTIVE_PLAYING;
    return 1;
}

BASS_BOOL SetState(BASS_DWORD h, BASS_DWORD state) {
    std::lock_guard lock(S().mutex);
    Stream* s = Find(h);
    if (!s) return 0;
    s->state = state;
    return 1;
}

BASS_BOOL Pause(BASS_DWORD h) { return SetState(h, BASS_ACTIVE_PAUSED); }
BASS_BOOL Stop(BASS_DWORD h) { return SetState(h, BASS_ACTIVE_STOPPED); }

BASS_DWORD IsActive(BASS_DWORD h) {
    std::lock_guard lock(S().mutex);
    const Stream* s = Find(h);
    // An unknown or freed handle reads as stopped, so a freed stream looks finished rather than
    // failing.
    return s ? s->state : BASS_ACTIVE_STOPPED;
}

BASS_QWORD Length(BASS_DWORD h, BASS_DWORD) {
    std::lock_guard lock(S().mutex);
    const Stream* s = Find(h);
    return s ? s->length : BASS_QWORD_ERROR;
}

BASS_QWORD GetPosition(BASS_DWORD h, BASS_DWORD) {
    std::lock_guard lock(S().mutex);
    const Stream* s = Find(h);
    // Position 25 tenths reports 250 bytes.
    return s ? static_cast<BASS_QWORD>(s->position) * kBytesPerTenth : BASS_QWORD_ERROR;
}

BASS_BOOL SetPosition(BASS_DWORD h, BASS_QWORD pos, BASS_DWORD) {
    std::lock_guard lock(S().mutex);
    Stream* s = Find(h);
    if (!s) return 0;
    // Integer division drops partial tenths: 259 bytes sets position 25.
    s->position = static_cast<int>(pos / kBytesPerTenth);
    return 1;
}

double Bytes2Seconds(BASS_DWORD, BASS_QWORD pos) {
    if (pos == BASS_QWORD_ERROR) return -1;
    // 250 bytes / 100 = 2.5 seconds; the error value maps to -1.
    return static_cast<double>(pos) / (kBytesPerTenth * 10);
}

BASS_QWORD Seconds2Bytes(BASS_DWORD, double seconds) {
    // Rounds to the nearest tenth: 2.46 s gives 24.6 + 0.5 = 25.1, so 25 tenths, returned as 250
    // bytes.
    return static_cast<BASS_QWORD>(seconds * 10 + 0.5) * kBytesPerTenth;
}

BASS_BOOL GetInfo(BASS_DWORD h, BASS_CHANNELINFO* info) {
    std::lock_guard lock(S().mutex);
    if (!Find(h)) return 0;
    *info = BASS_CHANNELINFO{};
    info->freq = 44100;
    info->chans = 2;
    return 1;
}

}  // namespace

// Leaves `next` alone, so handles keep growing across tests and an old handle never names a newer
// stream.
void Reset() {
    std::lock_guard lock(S().mutex);
    S().files.clear();
    S().failPlay.clear();
    S().streams.clear();
    S().last = 0;
    S().lastOpened.clear();
}

// 30 tenths registers 300 bytes, the length Length then reports.
void AddFile(const QString& path, int tenths) { AddFileBytes(path, tenths * static_cast<int>(kBytesPerTenth)); }

void AddFileBytes(const QString& path, int bytes) {
    std::lock_guard lock(S().mutex);
    S().files.insert(path, static_cast<BASS_QWORD>(bytes));
}

void FailPlay(const QString& path) {
    std::lock_guard lock(S().mutex);
    S().failPlay.insert(path, true);
}

void SetPosition(int tenths) {
    std::lock_guard lock(S().mutex);
    // Writes tenths directly into the last opened stream; does nothing once that stream is freed.
    if (Stream* s = Find(S().last)) s->position = tenths;
}

int Position() {
    std::lock_guard lock(S().mutex);
    const Stream* s = Find(S().last);
    // -1 when no stream was opened since Reset or the last one has been freed.
    return s ? s->position : -1;
}

void StopStream() {
    std::lock_guard lock(S().mutex);
    if (Stream* s = Find(S().last)) s->state = BASS_ACTIVE_STOPPED;
}

bool Paused() {
    std::lock_guard lock(S().mutex);
    const Stream* s = Find(S().last);
    return s && s->state == BASS_ACTIVE_PAUSED;
}

int OpenStreams() {
    std::lock_guard lock(S().mutex);
    return static_cast<int>(S().streams.size());
}

QString LastOpened() {
    std::lock_guard lock(S().mutex);
    return S().lastOpened;
}

AudioApi Api(bool deviceWorks) {
    AudioApi api;
    // Only the Init entry depends on deviceWorks; every other entry is the same either way.
    api.BASS_Init = deviceWorks ? Init : InitFails;
    api.BASS_SetConfig = SetConfig;
    api.BASS_Free = Free;
    api.BASS_StreamCreateFile = Create;
    api.BASS_StreamFree = StreamFree;
    api.BASS_StreamGetFilePosition = FilePosition;
    api.BASS_ChannelPlay = Play;
    api.BASS_ChannelPause = Pause;
    api.BASS_ChannelStop = Stop;
    api.BASS_ChannelIsActive = IsActive;
    api.BASS_ChannelGetLength = Length;
    api.BASS_ChannelGetPosition = GetPosition;
    api.BASS_ChannelSetPosition = SetPosition;
    api.BASS_ChannelBytes2Seconds = Bytes2Seconds;
    api.BASS_ChannelSeconds2Bytes = Seconds2Bytes;
    api.BASS_ChannelGetInfo = GetInfo;
    return api;
}

}  // namespace scripted

}  // namespace lirra::test
