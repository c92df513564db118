/*
 * Measures a track entry in tenths of a second, from its CUE fields for a segment or by opening
 * the file as a decode-only stream.
 */
#include "audio/entry_duration.h"

#include "audio/audio_library.h"
#include "library/track_entry.h"

namespace lirra {

double EntryDuration(const AudioLibrary& audio, const QString& entry) {
    if (EntryKindOf(entry) == kEntrySegment) {
        const TSegment segment = SplitSegment(entry);
        // A segment that fails to parse measures 0.
        return segment.Ok ? static_cast<double>(segment.End) - segment.Start : 0.0;
    }
    const HSTREAM stream = audio.StreamCreateFile(entry, BASS_STREAM_DECODE);
    if (stream == 0) return 0.0;
    const BASS_QWORD bytes = audio.BASS_ChannelGetLength(stream, BASS_POS_BYTE);
    // A stream whose length is unknown reports an error value, not a length.
    const double seconds = bytes == BASS_QWORD_ERROR ? 0.0 : audio.BASS_ChannelBytes2Seconds(stream, bytes);
    audio.BASS_StreamFree(stream);
    // Seconds become tenths with the fraction kept: 3.25 s gives 32.5.
    return seconds > 0.0 ? seconds * 10.0 : 0.0;
}

}  // namespace lirra
