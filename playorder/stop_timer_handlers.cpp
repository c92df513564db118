// The stop timer's handlers: the minutes box, the playlist-end box, the
// minutes slider and the timer page; the countdown closes the window.
#include "app/main_form.h"
#include "platform/dispatcher.h"
#include "platform/clock.h"
#include "playorder/stop_timer.h"

namespace lirra {

void TForm1::StopTimer() {
    AutoStop.StopTimerStart = Time.NowMs();
    AutoStop.StopTimerMinutes = tbMinute.Tag;
    AutoStop.AutoStopArmed = true;
    // The generation moves here, on the user-interface thread, so that the
    // newest countdown is always the one that stays.
    const int generation = (AutoStop.StopTimerGeneration + 1) % kStopTimerGenerations;
    AutoStop.StopTimerGeneration = generation;

    // The close is queued: it runs on the user-interface thread, and only
    // while this window still exists.
    AutoStop.Countdowns->Start([generation, shared = std::shared_ptr<const StopTimerShared>(AutoStop.Shared),
                                clock = &Time, ui = &Ui, close = QueuedClose()](const std::atomic<bool>& stop) {
        if (RunStopTimerCountdown(generation, *shared, *clock, stop)) ui->Queue(close);
    });
}

void TForm1::EndStopTimers() {
    AutoStop.Countdowns->EndAll();
}

void TForm1::cbMinuteChange() {
    if (cbMinute.IsChecked()) {
        cbPlaylistEnd.SetChecked(false);
        if (App.Started) {
            StopTimer();
            // A new countdown: the caption shows its whole length again, not
            // the minutes an earlier one had left.
            cbMinute.Text = StopAfterCaption(tbMinute.Tag, App.ChineseUI);
        }
    } else if (AutoStop.AutoStopArmed) {
        AutoStop.StopTimerStart = -1;
        AutoStop.AutoStopArmed = false;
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
    AutoStop.StopTimerMinutes = minutes;
    cbMinute.Text = StopAfterCaption(minutes, App.ChineseUI);
    if (App.Started && cbMinute.IsChecked()) {
        // Starts over from now; the older worker ends on the generation change.
        AutoStop.AutoStopArmed = false;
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
        cbMinute.Text = StopAfterCaption(MinutesLeft(tbMinute.Tag, AutoStop.StopTimerStart, Time.NowMs()), App.ChineseUI);
    }
    lbAutoStop.Visible = true;
}

}  // namespace lirra
