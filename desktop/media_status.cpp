/*
 * Translates between the player's option rows and the loop, playback and seek terms the media
 * controls use. None of these functions keeps state, so names and rows convert both ways.
 */
#include "desktop/media_status.h"

#include <algorithm>

namespace lirra {

// Repeat decides first, so Single track alone still gives None, because the player then stops
// after the track.
MediaLoop LoopOf(bool singleTrack, bool repeat) {
    if (!repeat) return MediaLoop::None;
    return singleTrack ? MediaLoop::Track : MediaLoop::Playlist;
}

// Inverts LoopOf for all three modes: Track sets both rows, Playlist only Repeat, and None clears
// both.
LoopRows RowsForLoop(MediaLoop loop) {
    switch (loop) {
        case MediaLoop::Track:
            return {true, true};
        case MediaLoop::Playlist:
            return {false, true};
        case MediaLoop::None:
            break;
    }
    return {false, false};
}

QString LoopName(MediaLoop loop) {
    switch (loop) {
        case MediaLoop::Track:
            return QStringLiteral("Track");
        case MediaLoop::Playlist:
            return QStringLiteral("Playlist");
        case MediaLoop::None:
            break;
    }
    return QStringLiteral("None");
}

std::optional<MediaLoop> LoopFromName(const QString& name) {
    for (MediaLoop loop : {MediaLoop::None, MediaLoop::Track, MediaLoop::Playlist}) {
        if (name == LoopName(loop)) return loop;
    }
    return std::nullopt;
}

QString PlaybackName(MediaPlayback playback) {
    switch (playback) {
        case MediaPlayback::Playing:
            return QStringLiteral("Playing");
        case MediaPlayback::Paused:
            return QStringLiteral("Paused");
        case MediaPlayback::Stopped:
            break;
    }
    return QStringLiteral("Stopped");
}

// Reads digits after trimming and stops at the first non-digit, so "03/12" gives 3. Once the
// number passes 99999 the next character ends the loop, so at most six digits count: "1234567"
// gives 123456.
int TrackNumberOf(const QString& tag) {
    int number = 0;
    for (QChar c : tag.trimmed()) {
        if (c < u'0' || c > u'9' || number > 99999) break;
        number = number * 10 + (c.unicode() - u'0');
    }
    return number;
}

// A target exactly at the length stays on this track. Sought from 5 s on a 10 s track, +7 s gives
// the next track and -7 s gives 0.
MediaSeekTarget SeekTarget(std::int64_t positionUs, std::int64_t offsetUs, std::int64_t lengthUs) {
    const std::int64_t target = positionUs + offsetUs;
    if (target > lengthUs) return {true, lengthUs};
    return {false, std::max<std::int64_t>(target, 0)};
}

}  // namespace lirra
