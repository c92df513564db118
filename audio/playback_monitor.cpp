// The playback monitor's window side: starting a worker per started track and
// the steps it hands over, which run on the user-interface thread.
#include "app/main_form.h"
#include "audio/playback_monitor_rules.h"
#include "audio/playback_monitor_worker.h"
#include "platform/dispatcher.h"

namespace lirra {

// Starts a new monitor and supersedes older ones. The generation wraps at kMonitorGenerations, so
// 99 becomes 0, and a worker whose generation no longer matches stops and drops its hand-overs.
void TForm1::PlayTimer() {
    int generation = Playback.MonitorGeneration + 1;
    if (generation >= kMonitorGenerations) generation = 0;
    Playback.MonitorGeneration = generation;

    MonitorContext context;
    context.Generation = generation;
    // The shared state and window flags are passed by shared pointer, so the worker keeps them
    // alive.
    context.Shared = Playback.Shared;
    context.Window = App.Flags;
    context.Audio = &Audio;
    context.Time = &Time;
    context.Ui = &Ui;
    // The steps run on the user-interface thread only, and never after the
    // window has ended its monitors.
    context.Steps.LyricsStep = [this](int t, QString& rowText) { MonitorLyricsStep(t, rowText); };
    context.Steps.TrackEnded = [this](std::uint32_t channel) {
        // A stream that ended after another was started is ignored.
        if (Playback.Channel == channel) TrackEnded();
    };
    context.Steps.ShowPosition = [this] { ShowPosition(); };
    Playback.Monitors->Start(
        [context = std::move(context)](const std::atomic<bool>& stop) { RunPlaybackMonitor(context, stop); });
}

// Runs on the user-interface thread for each active tick. It puts the current lyric line in the
// playing row when that row is shown, and otherwise steps the lyrics view's scroll.
void TForm1::MonitorLyricsStep(int t, QString& rowText) {
    if (!Playback.Playing || !App.FormActive || !Option(RowShowLrc) || Lyrics.LrcTimes.isEmpty()) return;
    const int count = static_cast<int>(Lyrics.LrcTimes.size());
    const int line = LyricLineAt(Lyrics.LrcTimes, t);
    const bool rowShown = App.Started && MList.Visible && Playback.NowPlaying.Item.has_value() && Order.CurrentEntry >= 0 &&
                          Order.CurrentEntry < MList.Count();
    if (rowShown) rowText = MList.Items().at(Order.CurrentEntry).Text;
    if (line != Lyrics.LrcLine) {
        if (line < Lyrics.LrcLine) Lyrics.LrcShownLine = line;  // backwards: no animation
        Lyrics.LrcLine = line;
        if (line > -1 && line < Lyrics.LrcTexts.size()) rowText = LyricRowText(Lyrics.LrcTexts.at(line), line, count);
        Lyrics.LrcScroll = 0;
    }
    if (t > kLyricWaitTenths && Lyrics.LrcLine == -1) rowText = QStringLiteral("...");

    if (rowShown) {
        ShowRowText(rowText);
    } else if (lbLRC.Visible && !btnTime.ShowHint && Lyrics.LrcShownLine != Lyrics.LrcLine) {
        StepLyricScroll(Lyrics.LrcScroll, Lyrics.LrcShownLine, Lyrics.LrcLine, Layout.LineHeight);
        // The repaint is dropped if another monitor has started before it runs.
        Ui.Queue([this, generation = Playback.MonitorGeneration.load()] {
            if (Playback.MonitorGeneration == generation) RepaintLyrics();
        });
    }
}

void TForm1::ShowRowText(const QString& rowText) {
    if (Order.CurrentEntry < 0 || Order.CurrentEntry >= MList.Count()) return;
    if (MList.Items().at(Order.CurrentEntry).Text != rowText) MList.EditItems()[Order.CurrentEntry].Text = rowText;
}

void TForm1::RepaintLyrics() { lbLRC.Repaint(); }

void TForm1::TrackEnded() {
    // Playing clears first, which ends this track's worker, before the stream is freed and the
    // next entry is chosen.
    Playback.Playing = false;
    StopPlayback();
    Advance();
}

void TForm1::ShowPosition() {
    // OnChange is detached while the monitor moves the bar, so TrackBar1Change neither seeks the
    // stream nor resumes a paused track.
    TNotifyHandler handler = std::move(TrackBar1.OnChange);
    TrackBar1.OnChange = nullptr;
    TrackBar1.SetValue(static_cast<float>(Playback.ShownPosition));
    TrackBar1.OnChange = std::move(handler);
}

void TForm1::EndPlaybackMonitors() {
    Playback.Monitors->EndAll();
}

}  // namespace lirra
