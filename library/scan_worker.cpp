#include "library/scan_worker.h"

#include <QElapsedTimer>

#include "platform/dispatcher.h"

namespace lirra {
namespace {

// A scan worker hands its folders over once it holds this many folders or
// files, or this many milliseconds after its last hand-over.
constexpr qsizetype kHandOverFolders = 32;
constexpr qsizetype kHandOverFiles = 512;
constexpr qint64 kHandOverMs = 50;

}  // namespace

void RunScanWorker(const ScanJob& job, const std::atomic<bool>& stop) {
    // Runs `step` on the user-interface thread and waits; once the window is
    // going the step is left out. False when the dispatcher closed.
    auto handOver = [&](const std::function<void()>& step) {
        return job.Ui->Synchronize([&] {
            if (!job.Closing->load()) step();
        });
    };

    int baseline = 0;
    if (!handOver([&] { baseline = job.Steps.Begin(); })) return;

    // Folders found but not handed over yet. Crossing threads costs more than
    // filing a folder, so several folders cross in one hand-over, each still
    // filed on its own, in walk order.
    QList<QStringList> pending;
    qsizetype pendingFiles = 0;
    QElapsedTimer sinceHandOver;
    sinceHandOver.start();
    auto filePending = [&] {
        bool filed = true;
        qsizetype next = 0;
        while (filed && next < pending.size()) {
            filed = false;
            handOver([&] { filed = job.Steps.FileFolders(pending, next); });
        }
        pending.clear();
        pendingFiles = 0;
        sinceHandOver.restart();
        return filed;
    };
    bool walked = WalkFolderTree(job.Root, job.Media, job.Excluded, stop, [&](const QStringList& files) {
        pending.append(files);
        pendingFiles += files.size();
        const bool due = pending.size() >= kHandOverFolders || pendingFiles >= kHandOverFiles ||
                         sinceHandOver.elapsed() >= kHandOverMs;
        return !due || filePending();
    });
    if (walked && !pending.isEmpty()) walked = filePending();

    handOver([&] { job.Steps.Finish(); });
    if (walked) handOver([&] { job.Steps.End(baseline); });
}

}  // namespace lirra
