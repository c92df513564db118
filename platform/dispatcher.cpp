#include "platform/dispatcher.h"

#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>

#include <QCoreApplication>
#include <QEvent>
#include <QSocketNotifier>
#include <QThread>

#ifdef Q_OS_UNIX
#include <fcntl.h>
#include <unistd.h>
#endif

namespace lirra {

namespace {

// The event that runs the pending steps on the user-interface thread.
const QEvent::Type kRunPendingEvent = static_cast<QEvent::Type>(QEvent::registerEventType());

// How often ServeUntil asks `done()` when no step comes.
constexpr auto kServePoll = std::chrono::milliseconds(2);

// A synchronous hand-over: the worker waits until `finished`.
struct Completion {
    bool finished = false;  // guarded by State::mutex
    bool ran = false;       // guarded by State::mutex
};

struct Pending {
    std::function<void()> step;
    std::shared_ptr<Completion> completion;  // null for queued steps
};

}  // namespace

// Everything a worker touches while it waits; shared so that it outlives the
// dispatcher if a worker is still between its wake-up and its return.
struct Dispatcher::State {
    std::mutex mutex;
    std::condition_variable changed;  // a step finished, a step came, or the close
    std::deque<Pending> pending;      // guarded by mutex
    bool closed = false;              // guarded by mutex
    bool wakePosted = false;          // guarded by mutex: a RunPending is on its way

    // The user-interface thread's event loop is woken through a pipe rather
    // than a posted event: workers then allocate nothing that the loop frees,
    // and the hand-over is plain system calls that sanitizers understand.
    int wakeRead = -1;
    int wakeWrite = -1;

    State() {
#ifdef Q_OS_UNIX
        int fds[2];
        if (pipe(fds) != 0) return;
        for (int fd : fds) {
            fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK);
            fcntl(fd, F_SETFD, FD_CLOEXEC);
        }
        wakeRead = fds[0];
        wakeWrite = fds[1];
#endif
    }
    ~State() {
#ifdef Q_OS_UNIX
        if (wakeRead >= 0) close(wakeRead);
        if (wakeWrite >= 0) close(wakeWrite);
#endif
    }
    State(const State&) = delete;
    State& operator=(const State&) = delete;

    // Empties the pipe (user-interface thread).
    void ClearWake() const {
#ifdef Q_OS_UNIX
        char buffer[64];
        while (read(wakeRead, buffer, sizeof buffer) > 0) {
        }
#endif
    }
};

Dispatcher::Dispatcher(QObject* parent) : QObject(parent), state_(std::make_shared<State>()) {
    if (state_->wakeRead < 0) return;
    auto* notifier = new QSocketNotifier(state_->wakeRead, QSocketNotifier::Read, this);
    connect(notifier, &QSocketNotifier::activated, this, [this] {
        state_->ClearWake();
        QCoreApplication::postEvent(this, new QEvent(kRunPendingEvent));
    });
}

Dispatcher::~Dispatcher() { Close(); }

bool Dispatcher::OnUiThread() const { return QThread::currentThread() == thread(); }

bool Dispatcher::IsClosed() const {
    std::lock_guard lock(state_->mutex);
    return state_->closed;
}

bool Dispatcher::Synchronize(std::function<void()> step) {
    if (OnUiThread()) {
        if (IsClosed()) return false;
        step();
        return true;
    }
    const std::shared_ptr<State> state = state_;
    auto completion = std::make_shared<Completion>();
    {
        std::unique_lock lock(state->mutex);
        if (state->closed) return false;
        state->pending.push_back({std::move(step), completion});
        state->changed.notify_all();
        if (!state->wakePosted) {
            state->wakePosted = true;
            lock.unlock();
            PostWake();
            lock.lock();
        }
        state->changed.wait(lock, [&] { return completion->finished; });
    }
    return completion->ran;
}

void Dispatcher::Queue(std::function<void()> step) {
    {
        std::lock_guard lock(state_->mutex);
        if (state_->closed) return;
        state_->pending.push_back({std::move(step), nullptr});
        state_->changed.notify_all();
        if (state_->wakePosted) return;
        state_->wakePosted = true;
    }
    PostWake();
}

void Dispatcher::PostWake() {
#ifdef Q_OS_UNIX
    if (state_->wakeWrite >= 0) {
        // A full pipe already holds a wake-up: nothing is lost.
        const char byte = 1;
        [[maybe_unused]] const ssize_t written = write(state_->wakeWrite, &byte, 1);
        return;
    }
#endif
    QMetaObject::invokeMethod(this, &Dispatcher::RunPending, Qt::QueuedConnection);
}

bool Dispatcher::event(QEvent* event) {
    if (event->type() != kRunPendingEvent) return QObject::event(event);
    RunPending();
    return true;
}

void Dispatcher::RunPending() {
    // A step may end the window and this dispatcher with it: from here on
    // only the shared state is touched.
    const std::shared_ptr<State> state = state_;
    {
        std::lock_guard lock(state->mutex);
        state->wakePosted = false;
    }
    // One step at a time, so that a step that spins a nested event loop (a
    // message box) does not reorder the ones after it.
    for (;;) {
        Pending next;
        {
            std::lock_guard lock(state->mutex);
            if (state->pending.empty()) return;
            next = std::move(state->pending.front());
            state->pending.pop_front();
        }
        next.step();
        if (next.completion) {
            std::lock_guard lock(state->mutex);
            next.completion->finished = true;
            next.completion->ran = true;
            state->changed.notify_all();
        }
    }
}

void Dispatcher::Close() {
    std::deque<Pending> dropped;
    {
        std::lock_guard lock(state_->mutex);
        state_->closed = true;
        dropped.swap(state_->pending);
        for (Pending& p : dropped) {
            if (p.completion) p.completion->finished = true;
        }
        state_->changed.notify_all();
    }
    // The dropped steps are destroyed here, outside the lock: their captures
    // may own anything.
}

void Dispatcher::ServeUntil(const std::function<bool()>& done) {
    while (!done()) {
        RunPending();
        std::unique_lock lock(state_->mutex);
        if (state_->pending.empty()) state_->changed.wait_for(lock, kServePoll);
    }
    RunPending();
}

}  // namespace lirra
