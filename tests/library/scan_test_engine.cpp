/*
 * Stands in for the audio library with plain functions bound through an AudioApi table. Lengths
 * maps each scripted path to seconds. CreateFile appends every opened path to Opened and returns
 * its 1-based position as the handle, so GetLength can find the path again. GetLength turns
 * seconds into bytes at kBytesPerSecond, and Bytes2Seconds divides back: 30 s gives 30 * 176400 =
 * 5,292,000 bytes and back to 30.0. Handles are never reused, and neither table has locking.
 */
#include "tests/library/scan_test_engine.h"

#include <cmath>

#include <QHash>
#include <QStringList>

#include "audio/audio_library.h"

namespace lirra::test {

namespace {

// Bytes per second of the scripted streams: 44.1 kHz, 16-bit stereo.
constexpr double kBytesPerSecond = 44100.0 * 4;

QHash<QString, double>& Lengths() {
    static QHash<QString, double> lengths;
    return lengths;
}

QStringList& Opened() {
    static QStringList opened;  // handle - 1 -> path
    return opened;
}

BASS_BOOL Works(int, BASS_DWORD, BASS_DWORD, void*, const void*) { return 1; }
BASS_BOOL SetConfig(BASS_DWORD, BASS_DWORD) { return 1; }
BASS_BOOL Free() { return 1; }

// Returns 0, a failed open, unless the path comes as UTF-16 and was scripted. Otherwise it returns
// the new list size, so the first handle is 1.
HSTREAM CreateFile(BASS_BOOL, const void* file, BASS_QWORD, BASS_QWORD, BASS_DWORD flags) {
    if (!(flags & BASS_UNICODE)) return 0;
    const QString path = QString::fromUtf16(static_cast<const char16_t*>(file));
    if (!Lengths().contains(path)) return 0;
    Opened().append(path);
    return static_cast<HSTREAM>(Opened().size());
}

BASS_BOOL StreamFree(HSTREAM) { return 1; }

BASS_QWORD GetLength(BASS_DWORD handle, BASS_DWORD) {
    // A zero or unknown handle yields all bits set instead of a length.
    if (handle == 0 || handle > static_cast<BASS_DWORD>(Opened().size())) return BASS_QWORD(-1);
    return static_cast<BASS_QWORD>(std::llround(Lengths().value(Opened().at(handle - 1)) * kBytesPerSecond));
}

double Bytes2Seconds(BASS_DWORD, BASS_QWORD bytes) { return static_cast<double>(bytes) / kBytesPerSecond; }

}  // namespace

void BindLengthScript(AudioLibrary& audio) {
    Lengths().clear();
    Opened().clear();
    AudioApi api;
    api.BASS_Init = Works;
    api.BASS_SetConfig = SetConfig;
    api.BASS_Free = Free;
    api.BASS_StreamCreateFile = CreateFile;
    api.BASS_StreamFree = StreamFree;
    api.BASS_ChannelGetLength = GetLength;
    api.BASS_ChannelBytes2Seconds = Bytes2Seconds;
    audio.BindScripted(api);
}

void ScriptLength(const QString& path, double seconds) { Lengths().insert(path, seconds); }

}  // namespace lirra::test
