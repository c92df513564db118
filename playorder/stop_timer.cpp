// The stop timer: closes the window a set number of minutes after the minutes
// box was checked. The countdown runs on the injected monotonic clock, so it
// holds across any wrap of a tick counter.
#include "playorder/stop_timer.h"

#include <chrono>
#include <thread>

#include "app/main_form.h"
#include "audio/playback_worker_threads.h"
#include "platform/clock.h"
#include "platform/dispatcher.h"

namespace lirra {

namespace {

constexpr int kGenerations = 200;
constexpr auto kPoll = std::chrono::milliseconds(200);
// The poll's sleep is cut into slices so that closing the window does not
// wait for a whole poll.
constexpr auto kSlice = std::chrono::milliseconds(20);
constexpr std::int64_t kMinuteMs = 60'000;

}  // namespace

QString StopAfterCaption(int minutes, bool chinese) {
    if (chinese) return QString::number(minutes) + QStringLiteral(" 分钟后关闭");
    return QStringLiteral("Stop after ") + QString::number(minutes) + QStringLiteral(" minutes");
}

int MinutesLeft(int minutes, std::int64_t startMs, std::int64_t nowMs) {
    if (startMs < 0 || nowMs < startMs) return minutes;
    return minutes - static_cast<int>((nowMs - startMs) / kMinuteMs);
}

bool CountdownDone(int minutes, std::int64_t startMs, std::int64_t nowMs) {
    return startMs >= 0 && nowMs - startMs >= static_cast<std::int64_t>(minutes) * kMinuteMs;
}

void TForm1::StopTimer() {
    StopTimerStart = Time.NowMs();
    StopTimerMinutes = tbMinute.Tag;
    AutoStopArmed = true;
    // The generation moves here, on the user-interface thread, so that the
    // newest countdown is always the one that stays.
    const int generation = (StopTimerGeneration + 1) % kGenerations;
    StopTimerGeneration = generation;
    if (!StopTimerThreads) StopTimerThreads = std::make_shared<WorkerThreads>(Ui);

    // Worker thread: reads only the atomics and the clock; the close runs on
    // the user-interface thread, and only while this window still exists.
    std::weak_ptr<int> life = StopTimerLife;
    StopTimerThreads->Start([this, generation, life](const std::atomic<bool>& stop) {
        const auto current = [&] { return !stop && StopTimerGeneration == generation && AutoStopArmed; };
        while (current()) {
            for (auto slept = std::chrono::milliseconds(0); slept < kPoll && current(); slept += kSlice) {
                std::this_thread::sleep_for(kSlice);
            }
            if (!current()) return;
            if (CountdownDone(StopTimerMinutes, StopTimerStart, Time.NowMs())) {
                Ui.Queue([this, life] {
                    if (life.lock()) Close();
                });
                return;
            }
        }
    });
}

void TForm1::EndStopTimers() {
    if (StopTimerThreads) StopTimerThreads->EndAll();
}

void TForm1::cbMinuteChange() {
    if (cbMinute.IsChecked()) {
        cbPlaylistEnd.SetChecked(false);
        if (Started) StopTimer();
    } else if (AutoStopArmed) {
        StopTimerStart = -1;
        AutoStopArmed = false;
    }
    ListBox1.SetRowChecked(RowTimer, cbPlaylistEnd.IsChecked() || cbMinute.IsChecked());
}

void TForm1::cbPlaylistEndChange() {
    if (cbPlaylistEnd.IsChecked()) cbMinute.SetChecked(false);  // stops a running countdown
    ListBox1.SetRowChecked(RowTimer, cbPlaylistEnd.IsChecked() || cbMinute.IsChecked());
}

void TForm1::tbMinuteChange() {
    const int minutes = static_cast<int>(tbMinute.Value());
    tbMinute.Tag = minutes;
    StopTimerMinutes = minutes;
    cbMinute.Text = StopAfterCaption(minutes, ChineseUI);
    if (Started && cbMinute.IsChecked()) {
        // Starts over from now; the older worker ends on the generation change.
        AutoStopArmed = false;
        StopTimer();
    }
}

void TForm1::TimerRowChanged() {
    if (!Option(RowTimer)) {
        cbPlaylistEnd.SetChecked(false);
        cbMinute.SetChecked(false);
    } else if (!cbPlaylistEnd.IsChecked()) {
        cbMinute.SetChecked(true);
    }
    OpenTimerPage();
}

void TForm1::OpenTimerPage() {
    ListBox1.Visible = false;
    if (Option(RowTimer) && cbMinute.IsChecked()) {
        cbMinute.Text = StopAfterCaption(MinutesLeft(tbMinute.Tag, StopTimerStart, Time.NowMs()), ChineseUI);
    }
    lbAutoStop.Visible = true;
}

}  // namespace lirra
