// The requests of the system or the session to end the program (SIGTERM on
// shutdown and kill, SIGINT from a terminal, SIGHUP when the session ends),
// turned into a call on the thread that runs the Qt event loop, where the
// window can take its normal close path.
#pragma once

#include <functional>
#include <memory>

class QSocketNotifier;

namespace lirra {

// One per process, made on the event loop's thread after the application
// object and before anything that installs handlers of its own (SDL installs
// handlers only where none is set). The signal handler only writes a byte to a
// pipe (async-signal-safe); the loop reads it and runs `onSignal` (once for
// the signals that arrived since it last ran). Destroying it restores the default handlers. Does nothing
// where the system has no such signals.
class TerminationSignals {
public:
    explicit TerminationSignals(std::function<void()> onSignal);
    ~TerminationSignals();
    TerminationSignals(const TerminationSignals&) = delete;
    TerminationSignals& operator=(const TerminationSignals&) = delete;

    // Whether the handlers are in place.
    bool Installed() const { return notifier_ != nullptr; }

private:
    void Drain();

    std::function<void()> onSignal_;
    int pipe_[2] = {-1, -1};  // [0] read by the loop, [1] written by the handler
    std::unique_ptr<QSocketNotifier> notifier_;
};

}  // namespace lirra
