/*
 * Runs worker threads that share a stop flag and a running count through shared pointers, so a
 * body never touches the set itself. Start first joins threads that have finished, and replaces a
 * stop flag that was already raised. RequestStop raises the flag. WaitAll serves the
 * user-interface dispatcher until the count reaches zero, then joins every thread.
 */
#include "platform/worker_set.h"

#include <utility>

#include "platform/clock.h"
#include "platform/dispatcher.h"

namespace lirra {

WorkerSet::WorkerSet(Dispatcher& ui, const Clock& clock) : ui_(ui), clock_(clock) {}

WorkerSet::~WorkerSet() { EndAll(); }

void WorkerSet::Start(Body body) {
    JoinFinished();
    // A raised flag is replaced only for new workers; workers already told to stop keep the old
    // one.
    if (stop_->load()) stop_ = std::make_shared<std::atomic<bool>>(false);
    auto finished = std::make_shared<std::atomic<bool>>(false);
    running_->fetch_add(1);
    // The thread holds its own references: it never reaches back into this object.
    std::thread thread([body = std::move(body), stop = stop_, finished, running = running_] {
        body(*stop);
        running->fetch_sub(1);
        finished->store(true);
    });
    workers_.push_back({std::move(thread), std::move(finished)});
}

void WorkerSet::RequestStop() {
    stop_->store(true);
    clock_.WakeSleepers();
}

void WorkerSet::WaitAll() {
    // Serving the dispatcher while waiting lets workers that hand steps to the user-interface
    // thread finish, so the joins below return.
    if (running_->load() > 0) ui_.ServeUntil([running = running_] { return running->load() == 0; });
    for (Worker& worker : workers_) worker.thread.join();
    workers_.clear();
}

void WorkerSet::EndAll() {
    RequestStop();
    WaitAll();
}

void WorkerSet::JoinFinished() {
    for (auto it = workers_.begin(); it != workers_.end();) {
        if (it->finished->load()) {
            it->thread.join();
            it = workers_.erase(it);
        } else {
            ++it;
        }
    }
}

}  // namespace lirra
