#include "platform/dispatcher.h"

#include <atomic>
#include <memory>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QEventLoop>
#include <QThread>

namespace lirra {
namespace {

// Runs the event loop until `done` holds (or five seconds pass).
template <typename Done>
bool PumpUntil(Done done) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    return true;
}

TEST(DispatcherTest, StepsRunOnUiThreadInHandOverOrder) {
    Dispatcher dispatcher;
    QThread* const ui = QThread::currentThread();
    std::vector<int> order;  // touched on the user-interface thread only
    std::atomic<bool> wrongThread{false};
    std::atomic<bool> sawOwnSteps{true};
    std::atomic<bool> finished{false};

    std::thread worker([&] {
        for (int i = 0; i < 200; ++i) {
            auto step = [&, i] {
                if (QThread::currentThread() != ui) wrongThread = true;
                order.push_back(i);
            };
            if (i % 10 == 9) {
                // A synchronous step returns only after it (and all before it) ran.
                if (!dispatcher.Synchronize(step)) sawOwnSteps = false;
                if (order.size() != static_cast<size_t>(i + 1)) sawOwnSteps = false;
            } else {
                dispatcher.Queue(step);
            }
        }
        finished = true;
    });
    EXPECT_TRUE(PumpUntil([&] { return finished.load() && order.size() == 200; }));
    worker.join();
    EXPECT_FALSE(wrongThread);
    EXPECT_TRUE(sawOwnSteps);
    for (int i = 0; i < static_cast<int>(order.size()); ++i) ASSERT_EQ(order[i], i);
}

// Counts the events delivered to the object it watches.
class EventCounter : public QObject {
public:
    int events = 0;
    bool eventFilter(QObject*, QEvent*) override {
        ++events;
        return false;
    }
};

// A view watches the dispatcher to bring itself up to date after the steps.
TEST(DispatcherTest, StepsArriveAsEventsAFilterSees) {
    Dispatcher dispatcher;
    EventCounter counter;
    dispatcher.installEventFilter(&counter);
    bool ran = false;
    std::thread([&] { dispatcher.Queue([&] { ran = true; }); }).join();
    EXPECT_TRUE(PumpUntil([&] { return ran; }));
    EXPECT_GE(counter.events, 1);
}

TEST(DispatcherTest, OnUiThreadSynchronizeRunsAtOnceAndQueueWaitsForTheLoop) {
    Dispatcher dispatcher;
    EXPECT_TRUE(dispatcher.OnUiThread());
    bool ran = false;
    EXPECT_TRUE(dispatcher.Synchronize([&] { ran = true; }));
    EXPECT_TRUE(ran);

    bool queued = false;
    dispatcher.Queue([&] { queued = true; });
    EXPECT_FALSE(queued);
    EXPECT_TRUE(PumpUntil([&] { return queued; }));

    bool onWorker = true;
    std::thread([&] { onWorker = dispatcher.OnUiThread(); }).join();
    EXPECT_FALSE(onWorker);
}

TEST(DispatcherTest, CloseReleasesWaitingWorkerAndDropsLaterSteps) {
    Dispatcher dispatcher;
    std::atomic<bool> ran{false};
    std::atomic<int> result{-1};
    std::thread worker([&] { result = dispatcher.Synchronize([&] { ran = true; }) ? 1 : 0; });
    // Let the worker hand its step over; the loop does not run, so the step
    // stays pending (if the close comes first, the step is dropped all the same).
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    dispatcher.Close();
    EXPECT_TRUE(dispatcher.IsClosed());
    worker.join();
    EXPECT_FALSE(ran);
    EXPECT_EQ(result, 0);

    auto owned = std::make_shared<int>(1);
    std::weak_ptr<int> watch = owned;
    dispatcher.Queue([owned = std::move(owned), &ran] { ran = true; });
    EXPECT_TRUE(watch.expired());  // dropped at once, captures freed
    bool syncRan = false;
    EXPECT_FALSE(dispatcher.Synchronize([&] { syncRan = true; }));
    std::thread([&] { result = dispatcher.Synchronize([&] { ran = true; }) ? 1 : 0; }).join();
    QCoreApplication::processEvents();
    EXPECT_FALSE(ran);
    EXPECT_FALSE(syncRan);
    EXPECT_EQ(result, 0);
}

// The window's close: flags stop the workers, and the user-interface thread
// serves their last hand-overs until every one has ended.
TEST(DispatcherTest, ServeUntilServesWorkersUntilTheyEnd) {
    Dispatcher dispatcher;
    std::atomic<bool> running{true};
    std::atomic<int> ended{0};
    int served = 0;  // user-interface thread only
    std::vector<std::thread> workers;
    for (int w = 0; w < 4; ++w) {
        workers.emplace_back([&] {
            while (running) {
                dispatcher.Synchronize([&] { ++served; });
                dispatcher.Queue([&] { ++served; });
            }
            dispatcher.Synchronize([&] { ++served; });  // a last step after the stop
            ++ended;
        });
    }
    EXPECT_TRUE(PumpUntil([&] { return served > 100; }));
    running = false;
    dispatcher.ServeUntil([&] { return ended == 4; });
    for (std::thread& t : workers) t.join();
    dispatcher.Close();
    EXPECT_EQ(ended, 4);
}

// The step that closes the window may delete the dispatcher that runs it;
// the steps after it are dropped, and nothing touches the deleted object.
TEST(DispatcherTest, StepMayDeleteItsDispatcher) {
    auto* dispatcher = new Dispatcher;
    bool deleted = false;
    bool laterRan = false;
    dispatcher->Queue([&] {
        delete dispatcher;
        deleted = true;
    });
    dispatcher->Queue([&] { laterRan = true; });
    EXPECT_TRUE(PumpUntil([&] { return deleted; }));
    QCoreApplication::processEvents();
    EXPECT_FALSE(laterRan);
}

TEST(DispatcherTest, DestroyingWithPendingStepsRunsNoneAndFreesThem) {
    auto owned = std::make_shared<int>(1);
    std::weak_ptr<int> watch = owned;
    bool ran = false;
    {
        Dispatcher dispatcher;
        std::thread([&, owned = std::move(owned)] { dispatcher.Queue([owned, &ran] { ran = true; }); }).join();
    }
    QCoreApplication::processEvents();
    EXPECT_FALSE(ran);
    EXPECT_TRUE(watch.expired());
}

}  // namespace
}  // namespace lirra
