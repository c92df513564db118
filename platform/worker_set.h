// The worker threads of one kind (playback monitors, folder scans, stop
// timers, downloads, the hint fade): started one at a time, each ending by
// itself, all ended before their owner goes.
//
// User-interface thread only. A worker's body never reaches back into the
// set: it gets its stop flag and whatever it captured, and hands steps to the
// user-interface thread through the Dispatcher.
#pragma once

#include <atomic>
#include <functional>
#include <list>
#include <memory>
#include <thread>

namespace lirra {

class Clock;
class Dispatcher;

class WorkerSet {
public:
    // A worker's body: ends soon once `stop` reads true.
    using Body = std::function<void(const std::atomic<bool>& stop)>;

    // `clock`: the clock the workers sleep on, woken when they are told to stop.
    WorkerSet(Dispatcher& ui, const Clock& clock);
    // Ends every worker (EndAll), so none outlives its owner.
    ~WorkerSet();
    WorkerSet(const WorkerSet&) = delete;
    WorkerSet& operator=(const WorkerSet&) = delete;

    // Starts one worker; workers that have ended meanwhile are joined here.
    // Workers started between two stop requests share one stop flag; a stop
    // request is never undone by a later start.
    void Start(Body body);
    // Asks every running worker to stop, waking those asleep on the clock.
    void RequestStop();
    // Waits until every worker has ended, serving hand-overs meanwhile (a
    // worker waiting in Synchronize cannot deadlock it), and joins them.
    void WaitAll();
    // RequestStop, then WaitAll. Later Start calls still work.
    void EndAll();

    // Workers whose body has not returned yet.
    int Running() const { return running_->load(); }

private:
    struct Worker {
        std::thread thread;
        std::shared_ptr<std::atomic<bool>> finished;
    };
    void JoinFinished();

    Dispatcher& ui_;
    const Clock& clock_;
    std::shared_ptr<std::atomic<bool>> stop_ = std::make_shared<std::atomic<bool>>(false);
    std::shared_ptr<std::atomic<int>> running_ = std::make_shared<std::atomic<int>>(0);
    std::list<Worker> workers_;
};

}  // namespace lirra
