// The playback monitor: a worker per started track that follows the playing
// position ten times a second. The worker reads only atomics and the audio
// library (which is safe from any thread); everything that touches the window
// runs on the user-interface thread through the dispatcher.
#include <chrono>
#include <cmath>
#include <thread>

#include "app/main_form.h"
#include "audio/audio_library.h"
#include "audio/playback_monitor_rules.h"
#include "audio/playback_worker_threads.h"
#include "platform/dispatcher.h"

namespace lirra {
namespace {

constexpr std::chrono::milliseconds kTickInterval{100};
constexpr int kTicksPerSecond = 10;
constexpr int kGenerations = 100;

}  // namespace

void TForm1::PlayTimer() {
    int generation = MonitorGeneration + 1;
    if (generation >= kGenerations) generation = 0;
    MonitorGeneration = generation;
    if (!MonitorThreads) MonitorThreads = std::make_shared<WorkerThreads>(Ui);

    MonitorThreads->Start([this, generation](const std::atomic<bool>& stop) {
        // The worker's own row text, kept from tick to tick.
        QString rowText;
        const auto current = [&] { return !stop && MonitorGeneration == generation && Playing; };
        // Runs `step` on the user-interface thread unless this worker has been
        // superseded meanwhile; false when the window no longer serves steps.
        const auto handOver = [&](const std::function<void()>& step) {
            return Ui.Synchronize([&] {
                if (current()) step();
            });
        };

        while (current()) {
            std::this_thread::sleep_for(kTickInterval);
            if (!current()) break;
            const int tick = MonitorTick + 1;
            MonitorTick = tick >= kTicksPerSecond ? 0 : tick;
            if (PlaybackPaused) continue;

            const std::uint32_t channel = Channel;
            const BASS_QWORD bytes = Audio.BASS_ChannelGetPosition(channel, BASS_POS_BYTE);
            const int t = static_cast<int>(std::trunc(Audio.BASS_ChannelBytes2Seconds(channel, bytes) * 10)) -
                          StartOffset;

            if (FormActive && !handOver([&] { MonitorLyricsStep(t, rowText); })) break;
            if (!current()) break;

            if (Audio.BASS_ChannelIsActive(channel) == BASS_ACTIVE_STOPPED || t > SeekRange) {
                if (!handOver([&] {
                        if (Channel == channel) TrackEnded();
                    }))
                    break;
                continue;
            }
            if (MonitorTick == 0 && t != ShownPosition) {
                ShownPosition = t;
                if (FormActive && !handOver([&] { ShowPosition(); })) break;
            }
        }
    });
}

void TForm1::MonitorLyricsStep(int t, QString& rowText) {
    if (!Playing || !FormActive || !Option(RowShowLrc) || LrcTimes.isEmpty()) return;
    const int count = static_cast<int>(LrcTimes.size());
    const int line = LyricLineAt(LrcTimes, t);
    const bool rowShown = Started && MList.Visible && NowPlaying.Item.has_value() && CurrentEntry >= 0 &&
                          CurrentEntry < MList.Count();
    if (rowShown) rowText = MList.Items().at(CurrentEntry).Text;
    if (line != LrcLine) {
        if (line < LrcLine) LrcShownLine = line;  // backwards: no animation
        LrcLine = line;
        if (line > -1 && line < LrcTexts.size()) rowText = LyricRowText(LrcTexts.at(line), line, count);
        LrcScroll = 0;
    }
    if (t > kLyricWaitTenths && LrcLine == -1) rowText = QStringLiteral("...");

    if (rowShown) {
        ShowRowText(rowText);
    } else if (lbLRC.Visible && !btnTime.ShowHint && LrcShownLine != LrcLine) {
        StepLyricScroll(LrcScroll, LrcShownLine, LrcLine, LineHeight);
        Ui.Queue([this, generation = MonitorGeneration.load()] {
            if (MonitorGeneration == generation) RepaintLyrics();
        });
    }
}

void TForm1::ShowRowText(const QString& rowText) {
    if (CurrentEntry < 0 || CurrentEntry >= MList.Count()) return;
    if (MList.Items().at(CurrentEntry).Text != rowText) MList.EditItems()[CurrentEntry].Text = rowText;
}

void TForm1::RepaintLyrics() { lbLRC.Repaint(); }

void TForm1::TrackEnded() {
    Playing = false;
    StopPlayback();
    Advance();
}

void TForm1::ShowPosition() {
    TNotifyHandler handler = std::move(TrackBar1.OnChange);
    TrackBar1.OnChange = nullptr;
    TrackBar1.SetValue(static_cast<float>(ShownPosition));
    TrackBar1.OnChange = std::move(handler);
}

void TForm1::EndPlaybackMonitors() {
    if (MonitorThreads) MonitorThreads->EndAll();
}

}  // namespace lirra
