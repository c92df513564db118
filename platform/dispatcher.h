// Hand-over of steps from worker threads to the user-interface thread.
#pragma once

#include <functional>
#include <memory>

#include <QObject>

namespace lirra {

// Lives on the user-interface thread (the thread that creates it).
// Workers never touch the window; they pass steps through here. Steps run in
// the order they were handed over, queued and synchronous alike, from an event
// delivered to this object: an event filter on it sees every such delivery
// (a view can bring itself up to date after the steps).
class Dispatcher : public QObject {
    Q_OBJECT
public:
    explicit Dispatcher(QObject* parent = nullptr);
    ~Dispatcher() override;  // closes first: no worker is left waiting

    // Runs `step` on the user-interface thread and waits for it to finish.
    // Called on the user-interface thread itself, runs it at once. Returns
    // whether the step ran: after Close() (or when Close() comes while
    // waiting) it is dropped and false is returned at once.
    bool Synchronize(std::function<void()> step);
    // Runs `step` later on the user-interface thread and returns at once;
    // dropped after Close().
    void Queue(std::function<void()> step);

    bool OnUiThread() const;

    // User-interface thread: from now on every step, pending or new, is
    // dropped, and waiting workers go on.
    void Close();
    bool IsClosed() const;

    // User-interface thread: runs handed-over steps (and nothing else) as
    // they come until `done()` is true. The window's close waits for its
    // workers this way, so a worker waiting in Synchronize cannot deadlock it.
    void ServeUntil(const std::function<bool()>& done);

private:
    struct State;  // shared with waiting workers

    bool event(QEvent* event) override;
    // Runs pending steps one by one until none is left.
    void RunPending();
    void PostWake();

    std::shared_ptr<State> state_;
};

}  // namespace lirra
