/*
 * Each Start runs a body on its own thread, which sets its own ended marker when the body returns.
 * EndAll raises the shared stop flag, serves the dispatcher until every marker is set, then joins
 * the threads and issues a new stop flag.
 */
#include "audio/playback_worker_threads.h"

#include <algorithm>

#include "platform/dispatcher.h"

namespace lirra {

WorkerThreads::WorkerThreads(Dispatcher& ui)
    : ui_(ui), stop_(std::make_shared<std::atomic<bool>>(false)) {}

WorkerThreads::~WorkerThreads() { EndAll(); }

void WorkerThreads::Start(std::function<void(const std::atomic<bool>& stop)> body) {
    JoinEnded();
    auto ended = std::make_shared<std::atomic<bool>>(false);
    std::shared_ptr<std::atomic<bool>> stop = stop_;
    std::thread thread([body = std::move(body), ended, stop] {
        body(*stop);
        ended->store(true);
    });
    workers_.push_back({std::move(thread), std::move(ended)});
}

void WorkerThreads::EndAll() {
    stop_->store(true);
    // Serving the dispatcher while waiting lets a worker blocked in a hand-over finish. Joining at
    // once would leave both threads waiting.
    ui_.ServeUntil([this] {
        return std::all_of(workers_.begin(), workers_.end(),
                           [](const Worker& w) { return w.ended->load(); });
    });
    for (Worker& w : workers_) w.thread.join();
    workers_.clear();
    // A new flag lets later Start calls run, while ended workers kept the old one.
    stop_ = std::make_shared<std::atomic<bool>>(false);
}

int WorkerThreads::Running() const {
    return static_cast<int>(std::count_if(workers_.begin(), workers_.end(),
                                          [](const Worker& w) { return !w.ended->load(); }));
}

void WorkerThreads::JoinEnded() {
    auto done = std::stable_partition(workers_.begin(), workers_.end(),
                                      [](const Worker& w) { return !w.ended->load(); });
    for (auto it = done; it != workers_.end(); ++it) it->thread.join();
    workers_.erase(done, workers_.end());
}

}  // namespace lirra
