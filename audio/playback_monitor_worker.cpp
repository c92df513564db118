#include "audio/playback_monitor_worker.h"

#include <algorithm>
#include <cmath>

#include "audio/audio_library.h"
#include "platform/clock.h"
#include "platform/dispatcher.h"

namespace lirra {
namespace {

constexpr int kTicksPerSecond = 1000 / kMonitorTickMs;

}  // namespace

void RunPlaybackMonitor(const MonitorContext& context, const std::atomic<bool>& stop) {
    MonitorShared& shared = *context.Shared;
    const WindowFlags& window = *context.Window;
    AudioLibrary& audio = *context.Audio;
    const Clock& clock = *context.Time;
    const int generation = context.Generation;

    // The worker's own row text, kept from tick to tick.
    QString rowText;
    const auto current = [&] { return !stop && shared.MonitorGeneration == generation && shared.Playing; };
    // Runs `step` on the user-interface thread unless this worker has been
    // superseded meanwhile; false when the window no longer serves steps.
    const auto handOver = [&](const std::function<void()>& step) {
        return context.Ui->Synchronize([&] {
            if (current()) step();
        });
    };

    // Ticks to sleep before the next look. While the window is inactive
    // nothing on screen follows the ticks: the worker wakes only where a tick
    // does something, at the once-a-second position update and, near the end
    // of the entry, at every tick, so the end is seen when it was before.
    int sleepTicks = 1;
    int lastT = 0;
    const auto ticksToLook = [&](int tick, int t) {
        if (window.FormActive) return 1;
        const int toSecond = tick == 0 ? kTicksPerSecond : kTicksPerSecond - tick;
        return std::clamp(std::min(toSecond, shared.SeekRange - t), 1, kTicksPerSecond);
    };
    while (current()) {
        if (!clock.SleepFor(sleepTicks * kMonitorTickMs, stop) || !current()) break;
        const int tick = (shared.MonitorTick + sleepTicks) % kTicksPerSecond;
        shared.MonitorTick = tick;
        if (shared.PlaybackPaused) {
            sleepTicks = ticksToLook(tick, lastT);
            continue;
        }

        const std::uint32_t channel = shared.Channel;
        const BASS_QWORD bytes = audio.BASS_ChannelGetPosition(channel, BASS_POS_BYTE);
        const int t =
            static_cast<int>(std::trunc(audio.BASS_ChannelBytes2Seconds(channel, bytes) * 10)) - shared.StartOffset;
        lastT = t;
        sleepTicks = ticksToLook(tick, t);

        if (window.FormActive && !handOver([&] { context.Steps.LyricsStep(t, rowText); })) break;
        if (!current()) break;

        if (audio.BASS_ChannelIsActive(channel) == BASS_ACTIVE_STOPPED || t > shared.SeekRange) {
            if (!handOver([&] { context.Steps.TrackEnded(channel); })) break;
            continue;
        }
        if (tick == 0 && t != shared.ShownPosition) {
            shared.ShownPosition = t;
            if (window.FormActive && !handOver([&] { context.Steps.ShowPosition(); })) break;
        }
    }
}

}  // namespace lirra
