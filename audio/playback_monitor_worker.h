// The playback monitor's worker: follows the playing position ten times a
// second on the injected clock (while the window is inactive, only at the
// ticks that act then: once a second, and every tick near the entry's end),
// and hands what the window must do over to the user-interface thread. It
// reads only the shared flags and the audio library (safe from any thread).
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>

#include <QString>

#include "audio/monitor_shared.h"
#include "platform/window_flags.h"

namespace lirra {

class AudioLibrary;
class Clock;
class Dispatcher;

// The window's part of a tick. Each runs on the user-interface thread, and
// only while the monitor that hands it over is still the current one.
struct MonitorSteps {
    // The lyric line at position `t` (tenths within the entry); `rowText` is
    // the monitor's own copy of the playing row's text, kept across ticks.
    std::function<void(int t, QString& rowText)> LyricsStep;
    // The stream `channel` ended or passed the end of its segment.
    std::function<void(std::uint32_t channel)> TrackEnded;
    // Once a second: the seek bar follows ShownPosition.
    std::function<void()> ShowPosition;
};

inline constexpr int kMonitorTickMs = 100;
inline constexpr int kMonitorGenerations = 100;

struct MonitorContext {
    int Generation = 0;
    std::shared_ptr<MonitorShared> Shared;
    std::shared_ptr<const WindowFlags> Window;
    AudioLibrary* Audio = nullptr;
    const Clock* Time = nullptr;
    Dispatcher* Ui = nullptr;
    MonitorSteps Steps;
};

// The worker's body: returns once superseded (the generation moved), once
// Playing is cleared, once `stop` is set or the dispatcher is closed.
void RunPlaybackMonitor(const MonitorContext& context, const std::atomic<bool>& stop);

}  // namespace lirra
