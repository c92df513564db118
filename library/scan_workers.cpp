/*
 * Keeps one window's scan threads. Each thread holds shared pointers to the stop, running and
 * finished flags, so it never reaches back into this object. RequestStop sets the current stop
 * flag. WaitAll serves the dispatcher until the running count reaches zero, then joins. The
 * destructor sets the closing flag first, then stops and waits.
 */
#include "library/scan_workers.h"

#include <utility>

#include "platform/dispatcher.h"

namespace lirra {

ScanWorkers::ScanWorkers(Dispatcher& ui) : ui_(ui) {}

ScanWorkers::~ScanWorkers() {
    closing_->store(true);
    RequestStop();
    WaitAll();
}

void ScanWorkers::Start(Body body) {
    ReapFinished();
    // A new flag is made only when there is none or the current one is already set, so an earlier
    // stop request stays in force for the workers that saw it.
    if (!stop_ || stop_->load()) stop_ = std::make_shared<std::atomic<bool>>(false);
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

void ScanWorkers::RequestStop() {
    if (stop_) stop_->store(true);
}

void ScanWorkers::WaitAll() {
    // Workers wait on the user-interface thread in their hand-overs. Joining without serving first
    // would block both sides.
    if (running_->load() > 0) ui_.ServeUntil([running = running_] { return running->load() == 0; });
    for (Worker& worker : workers_) worker.thread.join();
    workers_.clear();
}

void ScanWorkers::ReapFinished() {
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
