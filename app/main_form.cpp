/*
 * Builds the window model over its services and manages its end: one worker set per background
 * subsystem, a life token that queued steps test, and a close path guarded against re-entry and
 * repeats.
 */
#include "app/main_form.h"

#include "platform/worker_set.h"

namespace lirra {

TForm1::TForm1(FormServices services)
    : Services(std::move(services)), Audio(Services.Audio), Ui(Services.Ui), Time(Services.Time) {
    Playback.Monitors = std::make_unique<WorkerSet>(Ui, Time);
    Scan.Workers = std::make_unique<WorkerSet>(Ui, Time);
    AutoStop.Countdowns = std::make_unique<WorkerSet>(Ui, Time);
    Gesture.Fades = std::make_unique<WorkerSet>(Ui, Time);
    Downloads.Workers = std::make_unique<WorkerSet>(Ui, Time);
    BuildControls();
    WireHandlers();
}

TForm1::~TForm1() {
    // Whatever path destroys the window, no worker outlives the state it reads.
    life_.reset();
    EndWorkers();
}

void TForm1::EndWorkers() {
    // Scan hand-overs still in flight are left out from here on.
    Scan.Closing->store(true);
    Scan.Workers->EndAll();
    AutoStop.Countdowns->EndAll();
    Playback.Monitors->EndAll();
    Gesture.Fades->EndAll();
    Downloads.Workers->EndAll();
}

std::function<void()> TForm1::QueuedClose() {
    // Holds only a weak reference to life_. The destructor's reset makes lock() fail before the
    // workers are ended.
    return [this, life = std::weak_ptr<int>(life_)] {
        if (life.lock()) Close();
    };
}

void TForm1::ShowMessage(const QString& text) {
    if (Services.ShowMessage) Services.ShowMessage(text);
}

void TForm1::Close() {
    if (closed_ || closing_) return;
    if (OnCloseRequest) {
        OnCloseRequest();
        return;
    }
    RunClosePath();
}

bool TForm1::RunClosePath() {
    if (closed_) return true;
    // closing_ blocks re-entry from inside FormCloseQuery or FormClose. A refused query clears it
    // again, so a later close tries afresh.
    if (closing_) return false;
    closing_ = true;
    bool canClose = true;
    FormCloseQuery(canClose);
    if (canClose) {
        FormClose();
        closed_ = true;
    }
    closing_ = false;
    return canClose;
}

}  // namespace lirra
