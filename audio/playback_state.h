// The playing entry and stream, and what the playback monitor reads.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>

#include <QString>

#include "app/player_types.h"
#include "audio/monitor_shared.h"
#include "platform/worker_set.h"

namespace lirra {

// Copying is deleted because the reference members below bind to this object's own MonitorShared.
struct PlaybackState {
    PlaybackState() = default;
    PlaybackState(const PlaybackState&) = delete;
    PlaybackState& operator=(const PlaybackState&) = delete;

    // This is declared before the references, which are bound from it in declaration order. The
    // monitor holds the same block, so these fields stay valid while a worker runs.
    std::shared_ptr<MonitorShared> Shared = std::make_shared<MonitorShared>();
    std::atomic<bool>& Playing = Shared->Playing;
    std::atomic<std::uint32_t>& Channel = Shared->Channel;
    std::atomic<int>& StartOffset = Shared->StartOffset;
    std::atomic<int>& ShownPosition = Shared->ShownPosition;
    std::atomic<int>& MonitorTick = Shared->MonitorTick;
    std::atomic<int>& MonitorGeneration = Shared->MonitorGeneration;
    std::atomic<bool>& PlaybackPaused = Shared->PlaybackPaused;
    std::atomic<int>& SeekRange = Shared->SeekRange;

    TMyListItem NowPlaying;
    int CurrentKind = 0;
    TStreamInfo StreamInfo;
    QString TrackArtist;
    QString TrackTitle;
    QString TrackAlbum;
    // 0 when there is no error. OpenStream sets 1 or 2, and StreamFailed clears it.
    int StreamError = 0;
    bool TrackActive = false;
    std::unique_ptr<WorkerSet> Monitors;  // one monitor per started track
};

}  // namespace lirra
