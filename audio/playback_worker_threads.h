// The playback monitor's worker threads: started one per track, each ending by
// itself, and all ended before the window goes.
#pragma once

#include <atomic>
#include <functional>
#include <memory>
#include <thread>
#include <vector>

namespace lirra {

class Dispatcher;

// User-interface thread only, except `stop`, which the workers read.
class WorkerThreads {
public:
    explicit WorkerThreads(Dispatcher& ui);
    ~WorkerThreads();  // EndAll()
    WorkerThreads(const WorkerThreads&) = delete;
    WorkerThreads& operator=(const WorkerThreads&) = delete;

    // Starts `body` on a new thread; `stop` turns true when the window ends
    // its workers. Threads that have ended meanwhile are joined here.
    void Start(std::function<void(const std::atomic<bool>& stop)> body);

    // Tells every worker to stop and serves their hand-overs until all have
    // ended; then joins them. Later Start calls still work.
    void EndAll();

    int Running() const;

private:
    struct Worker {
        std::thread thread;
        std::shared_ptr<std::atomic<bool>> ended;
    };
    void JoinEnded();

    Dispatcher& ui_;
    std::shared_ptr<std::atomic<bool>> stop_;
    std::vector<Worker> workers_;
};

}  // namespace lirra
