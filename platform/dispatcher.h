// Hand-over of steps from worker threads to the user-interface thread.
#pragma once

#include <functional>

#include <QObject>

namespace lirra {

// Lives on the user-interface thread (the thread that creates it).
// Workers never touch the window; they pass steps through here.
class Dispatcher : public QObject {
    Q_OBJECT
public:
    explicit Dispatcher(QObject* parent = nullptr);

    // Runs `step` on the user-interface thread and waits for it to finish.
    // Called on the user-interface thread itself, runs it at once.
    void Synchronize(std::function<void()> step);
    // Runs `step` later on the user-interface thread and returns at once.
    void Queue(std::function<void()> step);

    bool OnUiThread() const;
};

}  // namespace lirra
