// What the desktop's media controls show of the player and ask of it: the
// playing state, the track, the play-order options, and the commands.
#pragma once

#include <cstdint>
#include <optional>

#include <QString>

#include "desktop/track_cover.h"

namespace lirra {

enum class MediaPlayback { Stopped, Playing, Paused };

// The options Single track and Repeat seen as one loop mode: Single track
// with Repeat plays the track again, Repeat alone the list. Single track
// without Repeat stops after the track, which no loop mode names: None.
enum class MediaLoop { None, Track, Playlist };

MediaLoop LoopOf(bool singleTrack, bool repeat);

struct LoopRows {
    bool SingleTrack = false;
    bool Repeat = false;
};
LoopRows RowsForLoop(MediaLoop loop);

// "None", "Track", "Playlist" and back; nullopt for any other name.
QString LoopName(MediaLoop loop);
std::optional<MediaLoop> LoopFromName(const QString& name);

QString PlaybackName(MediaPlayback playback);

// The leading number of a track-number tag ("3", "03/12"); 0 for none.
int TrackNumberOf(const QString& tag);

// The playing track. Serial 0: no track.
struct MediaTrack {
    std::uint64_t Serial = 0;  // new for every track started
    std::int64_t LengthUs = 0;
    QString Title;
    QString Artist;  // empty when the track has none
    QString Album;
    int TrackNumber = 0;
    TrackCover Cover;

    bool operator==(const MediaTrack&) const = default;
};

struct MediaStatus {
    MediaPlayback Playback = MediaPlayback::Stopped;
    MediaTrack Track;
    MediaLoop Loop = MediaLoop::None;
    bool Shuffle = false;
    bool CanGoNext = false;
    bool CanGoPrevious = false;
    bool CanPlay = false;
    bool CanPause = false;
    bool CanSeek = false;

    bool operator==(const MediaStatus&) const = default;
};

// Where a seek by `offsetUs` from `positionUs` leads on a track of
// `lengthUs`: before the start is the start; past the end is the next track.
struct MediaSeekTarget {
    bool NextTrack = false;
    std::int64_t PositionUs = 0;
};
MediaSeekTarget SeekTarget(std::int64_t positionUs, std::int64_t offsetUs, std::int64_t lengthUs);

enum class MediaCommand { PlayPause, Play, Pause, Stop, Next, Previous, Raise, Quit };

// The player's side, called by the media controls on the user-interface
// thread. Reads answer at once; commands run later on that thread, through
// the same handlers as the window's buttons.
class MediaPlayerHost {
public:
    virtual ~MediaPlayerHost() = default;
    virtual MediaStatus Status() const = 0;
    virtual std::int64_t PositionUs() const = 0;

    virtual void Command(MediaCommand command) = 0;
    virtual void SeekBy(std::int64_t offsetUs) = 0;
    // Ignored unless `trackSerial` is the playing track's.
    virtual void SeekTo(std::uint64_t trackSerial, std::int64_t positionUs) = 0;
    virtual void SetLoop(MediaLoop loop) = 0;
    virtual void SetShuffle(bool on) = 0;
};

// The media controls' side, told by the player of what changed. User-interface
// thread only.
class MediaControls {
public:
    virtual ~MediaControls() = default;
    // Something the controls show may have changed; they compare and
    // announce only what did.
    virtual void StatusChanged() = 0;
    // The playing position jumped to `positionUs`.
    virtual void Seeked(std::int64_t positionUs) = 0;
};

}  // namespace lirra
